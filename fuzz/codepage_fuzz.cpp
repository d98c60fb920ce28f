// Fuzz target: the code-page conversions in both directions, under the C
// locale (ISO-8859-1) and C.UTF-8. Byte 0 picks the locale, the room of the
// bounded copy and a charset name; the rest is the text, read both as 8-bit
// text and as UTF-16 units. Results are checked against reference decoders.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_locale.h"
#include "fuzz/utf_oracle.h"
#include "platform/codepage.h"

namespace {

using fuzzcheck::Show;
using utforacle::CodePoints;
using utforacle::DecodeUtf8;
using utforacle::EncodeUtf8;

// Reads each byte as the code point of the same value, which is what ISO-8859-1 means. The
// unsigned loop variable matters: byte E9 must become U+00E9 and not a sign-extended number.
std::vector<char32_t> Bytes(const std::string& s) {
  std::vector<char32_t> cps;
  for (unsigned char c : s) cps.push_back(c);
  return cps;
}

// ISO-8859-1 of the code points, "?" for those it lacks.
std::string Latin1(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
  return out;
}

// Expects the first byte of a character in valid UTF-8: E2 gives 3. A continuation byte is not
// recognised as such and would give 2.
std::size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Checks widening to UTF-16 and the way back. In the 8-bit locale every byte is one unit of equal
// value, so the result is known exactly for all input; in UTF-8 the exact result is known only for
// valid text.
void Inward(const std::string& bytes, bool utf8) {
  const std::u16string wide = platform::WidenFromCodePage(bytes);
  if (!utf8) {
    FUZZ_CHECK(wide.size() == bytes.size(), Show(bytes));
    for (std::size_t i = 0; i < wide.size(); ++i)
      FUZZ_CHECK(wide[i] == static_cast<unsigned char>(bytes[i]), Show(bytes));
    FUZZ_CHECK(platform::NarrowToCodePage(wide) == bytes, Show(bytes));
    return;
  }
  std::vector<char32_t> cps;
  // 0xDFFF stands in for a lone surrogate. Being a surrogate itself, it cannot be a properly
  // decoded character, so finding it proves that the widening produced an unpaired unit.
  const std::vector<char32_t> got = CodePoints(wide, 0xDFFF);
  for (char32_t cp : got) FUZZ_CHECK(cp != 0xDFFF, "a lone surrogate from " + Show(bytes));
  if (DecodeUtf8(bytes, &cps)) {
    FUZZ_CHECK(got == cps, Show(bytes));
    FUZZ_CHECK(platform::NarrowToCodePage(wide) == bytes, Show(bytes));
  } else {
    // For malformed input no particular replacement is demanded, only that narrowing the result
    // gives valid UTF-8.
    FUZZ_CHECK(DecodeUtf8(platform::NarrowToCodePage(wide)), Show(bytes));
  }
}

// Checks narrowing against the reference encoders, then the bounded copy against the full result.
// The room must be at least 1, since the terminator needs a byte; the entry point provides 1 to
// 128.
void Outward(const std::u16string& units, bool utf8, std::size_t room) {
  const std::string narrow = platform::NarrowToCodePage(units);
  const std::vector<char32_t> cps = CodePoints(units, U'?');
  const std::string expected = utf8 ? EncodeUtf8(cps) : Latin1(cps);
  FUZZ_CHECK(narrow == expected, Show(narrow) + " instead of " + Show(expected));

  // The bounded copy: a prefix of the whole, cut at a character, terminated,
  // and nothing written past the room it was given.
  std::vector<char> buffer(room + 16, '\x55');
  // The 16 bytes after the room hold a fixed pattern, so a write just past the end shows as a
  // changed byte.
  const std::size_t n = platform::NarrowToCodePageBounded(units, buffer.data(), room);
  FUZZ_CHECK(n < room && buffer[n] == '\0', "room " + std::to_string(room) + ", wrote " + std::to_string(n));
  for (std::size_t i = room; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == '\x55', "written past the room");
  FUZZ_CHECK(std::memcmp(buffer.data(), narrow.data(), n) == 0, "not a prefix: " + Show(std::string(buffer.data(), n)));
  // A shorter copy is right only if the next character would not have fitted beside the
  // terminator. With "a" and a three-byte character, room 4 may stop at 1, as 1 + 3 > 3; room 5
  // may not, as 1 + 3 > 4 is false.
  if (n < narrow.size()) {
    const std::size_t next = utf8 ? Utf8Length(static_cast<unsigned char>(narrow[n])) : 1;
    FUZZ_CHECK(n + next > room - 1, "cut early at " + std::to_string(n) + " of room " + std::to_string(room));
  }
  FUZZ_CHECK(platform::NarrowToCodePageBounded(units, nullptr, room) == 0, "a null buffer");
}

// Checks the byte-to-byte conversions. The same bytes serve in turn as code-page text, as UTF-8
// and as text in the named charset, so each check depends on which of these readings is valid.
void Wire(const std::string& bytes, bool utf8, const char* charset) {
  std::vector<char32_t> cps;
  const bool valid = DecodeUtf8(bytes, &cps);

  const std::string toUtf8 = platform::CodePageToUtf8(bytes);
  FUZZ_CHECK(DecodeUtf8(toUtf8), Show(bytes) + " gave " + Show(toUtf8));
  if (!utf8) FUZZ_CHECK(toUtf8 == EncodeUtf8(Bytes(bytes)), Show(bytes));
  if (utf8 && valid) FUZZ_CHECK(toUtf8 == bytes, Show(bytes));

  const std::string fromUtf8 = platform::Utf8ToCodePage(bytes);
  if (valid) FUZZ_CHECK(fromUtf8 == (utf8 ? bytes : Latin1(cps)), Show(bytes) + " gave " + Show(fromUtf8));
  if (utf8) FUZZ_CHECK(DecodeUtf8(fromUtf8), Show(bytes) + " gave " + Show(fromUtf8));
  // Relies on toUtf8 from above: in the 8-bit locale every byte has a code point, so nothing may
  // be lost on the way there and back.
  if (!utf8) FUZZ_CHECK(platform::Utf8ToCodePage(toUtf8) == bytes, "no round trip for " + Show(bytes));

  // Filled beforehand, so that the unknown charset is seen to clear the output and not merely to
  // leave it alone.
  std::string out = "left over";
  const bool known = platform::CharsetToCodePage(bytes, charset, out);
  if (std::strcmp(charset, "no-such-charset") == 0) {
    FUZZ_CHECK(!known && out.empty(), charset);
  } else {
    FUZZ_CHECK(known, charset);
    if (utf8) FUZZ_CHECK(DecodeUtf8(out), std::string(charset) + ": " + Show(bytes) + " gave " + Show(out));
  }
  // ISO-8859-1 can be worked out here for any bytes, so its output is compared in full; the other
  // known charsets are held only to success and, in UTF-8, to valid output.
  if (std::strcmp(charset, "ISO-8859-1") == 0)
    FUZZ_CHECK(out == (utf8 ? EncodeUtf8(Bytes(bytes)) : bytes), Show(bytes) + " gave " + Show(out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kCharsets[] = {"UTF-8",    "ISO-8859-1", "ISO-8859-15", "windows-1252",   "UTF-16",
                                          "UTF-16LE", "UTF-16BE",   "SHIFT_JIS",   "no-such-charset"};
  const uint8_t mode = data[0];
  const bool utf8 = (mode & 1) != 0;
  // Room and charset come from the same seven bits, so they vary together: mode 7 means UTF-8,
  // room 4 and charset index 3, "windows-1252".
  const std::size_t room = 1 + (mode >> 1);
  const char* charset = kCharsets[(mode >> 1) % (sizeof kCharsets / sizeof kCharsets[0])];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Two bytes make a unit, low byte first: 41 00 is U+0041. An odd last byte is left out here but
  // remains in bytes.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));

  // Must stand before the first conversion, since the code page follows the thread's locale; its
  // destructor puts the former locale back.
  fuzzlocale::Scope scope(utf8);
  FUZZ_CHECK(platform::ThreadCodeset() == (utf8 ? "UTF-8" : "ISO-8859-1"), platform::ThreadCodeset());
  Inward(bytes, utf8);
  Outward(units, utf8, room);
  Wire(bytes, utf8, charset);
  return 0;
}
