// Code-page conversions. UTF-8 and ISO-8859-1 (which covers the C and POSIX
// locales) are converted directly, since they are by far the most common and
// sit on every send's hot path; every other codeset goes through iconv.
#include "platform/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace platform {
namespace {

enum class Kind { Utf8, Latin1, Other };

// The calling thread's codeset. `name` is only meaningful for Kind::Other
// and stays valid until the thread's next CurrentCodeset call.
struct Codeset {
  Kind kind;
  const char* name;
};

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

Kind Classify(const char* cs) {
  if (EqualsIgnoreCase(cs, "UTF-8") || EqualsIgnoreCase(cs, "UTF8")) return Kind::Utf8;
  static const char* const kLatin1Names[] = {"ANSI_X3.4-1968", "ASCII",      "US-ASCII",  "646",
                                             "ISO-8859-1",     "ISO8859-1",  "ISO_8859-1", "LATIN1"};
  for (const char* name : kLatin1Names)
    if (EqualsIgnoreCase(cs, name)) return Kind::Latin1;
  return Kind::Other;
}

// The last codeset name seen on this thread and its kind, so that the many
// conversions of one send classify the name once. Plain data on purpose: a
// thread_local with a destructor would keep the library mapped after dlclose.
struct CodesetCache {
  char name[64];
  Kind kind;
  bool valid;
};
thread_local CodesetCache tCodeset{};

// The codeset text of the "C" locale. The locale object is made once and
// never freed, so this text never moves or goes: a codeset pointer equal to
// it is the C locale's (ISO-8859-1 here) without a compare. Under glibc the
// global "C" locale hands out this same text.
struct KnownCodeset {
  const char* text;
  Kind kind;
};

const KnownCodeset& CLocaleCodeset() {
  static const KnownCodeset known = [] {
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* text = c != static_cast<locale_t>(0) ? nl_langinfo_l(CODESET, c) : nullptr;
    return KnownCodeset{text, text != nullptr && *text != '\0' ? Classify(text) : Kind::Latin1};
  }();
  return known;
}

Codeset CurrentCodeset() {
  locale_t loc = uselocale(static_cast<locale_t>(0));
  const char* cs = (loc == LC_GLOBAL_LOCALE) ? nl_langinfo(CODESET) : nl_langinfo_l(CODESET, loc);
  if (cs == nullptr || *cs == '\0') return {Kind::Latin1, ""};
  // A host that never calls setlocale runs under "C": the usual case, and
  // one every conversion of a send asks about.
  const KnownCodeset& c = CLocaleCodeset();
  if (cs == c.text) return {c.kind, cs};
  CodesetCache& cache = tCodeset;
  if (cache.valid && std::strcmp(cache.name, cs) == 0) return {cache.kind, cache.name};
  const Kind kind = Classify(cs);
  const std::size_t len = std::strlen(cs);
  if (len >= sizeof cache.name) {
    cache.valid = false;
    return {kind, cs};
  }
  std::memcpy(cache.name, cs, len + 1);
  cache.kind = kind;
  cache.valid = true;
  return {kind, cache.name};
}

constexpr char32_t kReplacement = 0xFFFD;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

// Decodes one UTF-8 sequence at p; returns the code point and its length, or
// -1 with length 1 for a byte that starts no valid sequence (overlong forms,
// surrogates and values past U+10FFFF included).
int32_t DecodeUtf8(const unsigned char* p, const unsigned char* end, std::size_t& len) {
  len = 1;
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return b0;
  int n;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) { n = 1; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 2; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 3; cp = b0 & 0x07; min = 0x10000; }
  else return -1;
  if (end - p < n + 1) return -1;
  for (int i = 1; i <= n; ++i) {
    const unsigned char b = p[i];
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  len = static_cast<std::size_t>(n) + 1;
  return static_cast<int32_t>(cp);
}

// Decodes one code point of UTF-16 at text[i]; a lone surrogate gives -1.
int32_t DecodeUtf16(std::u16string_view text, std::size_t i, std::size_t& len) {
  len = 1;
  const char16_t u = text[i];
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (u <= 0xDBFF && i + 1 < text.size()) {
    const char16_t v = text[i + 1];
    if (v >= 0xDC00 && v <= 0xDFFF) {
      len = 2;
      return static_cast<int32_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
    }
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, EncodeUtf8(cp, buf));
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Copies the leading units below `limit` (0x80 or 0x100) to `out` as bytes,
// at most `room` of them; returns how many. Every text crossing a layer
// boundary goes through here, so blocks of 16 units are tested and packed
// at once (SSE2 on x86-64, word masks elsewhere).
std::size_t NarrowRun(std::u16string_view text, char* out, std::size_t room, char16_t limit) {
  const std::size_t n = text.size() < room ? text.size() : room;
  const char16_t* in = text.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(limit == 0x80 ? 0xFF80 : 0xFF00));
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    const __m128i over = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
  // Most texts are short: their last units go as one block of 8 and, over
  // it, a last block of 8 that ends with the text, rather than one by one.
  auto packEight = [&](std::size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(a, a));
    return true;
  };
  if (i + 8 <= n && i + 16 > n && packEight(i)) i += 8;
  if (i < n && n >= 8 && i + 8 > n && packEight(n - 8)) i = n;
#else
  const uint64_t mask = limit == 0x80 ? 0xFF80FF80FF80FF80ull : 0xFF00FF00FF00FF00ull;
  for (; i + 16 <= n; i += 16) {
    uint64_t w[4];
    std::memcpy(w, in + i, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & mask) break;
    for (std::size_t k = 0; k < 16; ++k) out[i + k] = static_cast<char>(in[i + k]);
  }
#endif
  for (; i < n && in[i] < limit; ++i) out[i] = static_cast<char>(in[i]);
  return i;
}

// How many input bytes one bad character takes, for the iconv loop below.
enum class Source { Bytes, Utf16, Utf8 };

std::size_t BadInputLength(Source source, const char* in, std::size_t left) {
  switch (source) {
    case Source::Bytes:
      return 1;
    case Source::Utf16: {
      if (left < 2) return left;
      char16_t u;
      std::memcpy(&u, in, 2);
      if (u >= 0xD800 && u <= 0xDBFF && left >= 4) {
        char16_t v;
        std::memcpy(&v, in + 2, 2);
        if (v >= 0xDC00 && v <= 0xDFFF) return 4;
      }
      return 2;
    }
    case Source::Utf8: {
      std::size_t len;
      auto p = reinterpret_cast<const unsigned char*>(in);
      DecodeUtf8(p, p + left, len);
      return len;
    }
  }
  return 1;
}

// RAII over one iconv descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts all of in with iconv; every bad or unmappable input character is
// skipped and `replacement` (already in the target encoding) put in its place.
// With a bound, conversion stops before the output would pass it, at a
// character boundary. Returns false when the descriptor cannot be opened.
bool IconvConvert(const char* to, const char* from, Source source, std::string_view in,
                  std::string_view replacement, std::string& out,
                  std::size_t bound = std::string::npos) {
  Iconv cd(to, from);
  if (!cd.ok()) return false;
  out.clear();
  const bool bounded = bound != std::string::npos;
  out.resize(bounded ? bound : in.size() * 2 + 16);
  char* inp = const_cast<char*>(in.data());
  std::size_t inleft = in.size();
  char* outp = &out[0];
  std::size_t outleft = out.size();
  auto grow = [&]() {
    const std::size_t used = out.size() - outleft;
    out.resize(out.size() * 2 + 16);
    outp = &out[0] + used;
    outleft = out.size() - used;
  };
  while (inleft > 0) {
    const std::size_t r = iconv(cd.get(), &inp, &inleft, &outp, &outleft);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      if (bounded) break;
      grow();
      continue;
    }
    // EILSEQ (invalid or unmappable) or EINVAL (incomplete at the end).
    const std::size_t skip = errno == EINVAL ? inleft : BadInputLength(source, inp, inleft);
    if (outleft < replacement.size()) {
      if (bounded) break;
      grow();
    }
    std::memcpy(outp, replacement.data(), replacement.size());
    outp += replacement.size();
    outleft -= replacement.size();
    inp += skip;
    inleft -= skip;
  }
  // Return a stateful encoding to its initial shift state, when there is room.
  iconv(cd.get(), nullptr, nullptr, &outp, &outleft);
  out.resize(out.size() - outleft);
  return true;
}

std::string_view AsBytes(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

constexpr std::string_view kUtf16Replacement{"\xFD\xFF", 2};  // U+FFFD, little endian
constexpr std::string_view kUtf8Replacement{"\xEF\xBF\xBD", 3};

}  // namespace

std::size_t EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

bool IsAscii(std::string_view bytes) {
  // Every packet and every text of a send passes here: 64 bytes are tested
  // at once, and only one test leaves the loop.
  const char* p = bytes.data();
  std::size_t n = bytes.size();
#if defined(__SSE2__)
  for (; n >= 64; p += 64, n -= 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) return false;
  }
  for (; n >= 16; p += 16, n -= 16)
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) != 0) return false;
#endif
  // The rest, and most property texts whole, are under 16 bytes: two words
  // that may overlap test them without a loop.
  uint64_t any = 0;
  for (; n >= 16; p += 16, n -= 16) {
    uint64_t w[2];
    std::memcpy(w, p, 16);
    any |= w[0] | w[1];
  }
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    any |= a | b;
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    any |= a | b;
  } else {
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  }
  return (any & 0x8080808080808080ull) == 0;
}

CodesetKind ThreadCodesetKind() {
  switch (CurrentCodeset().kind) {
    case Kind::Utf8: return CodesetKind::Utf8;
    case Kind::Latin1: return CodesetKind::Latin1;
    case Kind::Other: return CodesetKind::Other;
  }
  return CodesetKind::Other;
}

std::string ThreadCodeset() {
  const Codeset cs = CurrentCodeset();
  switch (cs.kind) {
    case Kind::Utf8: return "UTF-8";
    case Kind::Latin1: return "ISO-8859-1";
    case Kind::Other: return cs.name;
  }
  return cs.name;
}

std::u16string WidenFromCodePage(std::string_view bytes) {
  std::u16string out;
  // ASCII reads the same in every code page a locale can have, so the usual
  // text needs no look at the locale.
  const bool ascii = IsAscii(bytes);
  const Codeset cs = ascii ? Codeset{Kind::Latin1, ""} : CurrentCodeset();
  if (cs.kind == Kind::Latin1) {
    // Built from the bytes at once: no zero-filling pass before the copy.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return std::u16string(p, p + bytes.size());
  }
  if (cs.kind == Kind::Utf8) {
    out.reserve(bytes.size());
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
      std::size_t len;
      const int32_t cp = DecodeUtf8(p, end, len);
      AppendUtf16(out, cp < 0 ? kReplacement : static_cast<char32_t>(cp));
      p += len;
    }
    return out;
  }
  std::string raw;
  std::string_view replacement = kUtf16Replacement;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  replacement = std::string_view{"\xFF\xFD", 2};
#endif
  if (!IconvConvert(kUtf16, cs.name, Source::Bytes, bytes, replacement, raw)) return out;
  out.resize(raw.size() / 2);
  std::memcpy(&out[0], raw.data(), out.size() * 2);
  return out;
}

std::string NarrowToCodePage(std::u16string_view text) {
  // The ASCII run at the start (in practice the whole text) is narrowed in
  // place, the same in every code page; only what follows it depends on the
  // locale and is decoded character by character.
  std::string out(text.size(), '\0');
  std::size_t i = NarrowRun(text, &out[0], text.size(), 0x80);
  if (i == text.size()) return out;
  const Codeset cs = CurrentCodeset();
  if (cs.kind == Kind::Other) {
    IconvConvert(cs.name, kUtf16, Source::Utf16, AsBytes(text), "?", out);
    return out;
  }
  if (cs.kind == Kind::Latin1) i += NarrowRun(text.substr(i), &out[i], text.size() - i, 0x100);
  if (i == text.size()) return out;
  out.resize(i);
  out.reserve(text.size() + text.size() / 2);
  while (i < text.size()) {
    std::size_t len;
    const int32_t cp = DecodeUtf16(text, i, len);
    i += len;
    if (cs.kind == Kind::Latin1)
      out.push_back(cp >= 0 && cp <= 0xFF ? static_cast<char>(cp) : '?');
    else if (cp < 0)
      out.push_back('?');
    else
      AppendUtf8(out, static_cast<char32_t>(cp));
  }
  return out;
}

std::size_t NarrowToCodePageBounded(std::u16string_view text, char* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  const std::size_t room = capacity - 1;
  // ASCII is the same in every code page: a text that is ASCII throughout
  // (the usual one) needs no look at the locale.
  std::size_t used = NarrowRun(text, out, room, 0x80);
  if (used == text.size() || used == room) {
    out[used] = '\0';
    return used;
  }
  const Codeset cs = CurrentCodeset();
  if (cs.kind == Kind::Other) {
    std::string converted;
    IconvConvert(cs.name, kUtf16, Source::Utf16, AsBytes(text), "?", converted, room);
    used = converted.size() < room ? converted.size() : room;
    std::memcpy(out, converted.data(), used);
  } else {
    std::size_t i = used;
    char one[4];
    while (i < text.size()) {
      std::size_t len;
      const int32_t cp = DecodeUtf16(text, i, len);
      std::size_t n = 1;
      if (cs.kind == Kind::Latin1) {
        one[0] = cp >= 0 && cp <= 0xFF ? static_cast<char>(cp) : '?';
      } else if (cp < 0) {
        one[0] = '?';
      } else {
        n = EncodeUtf8(static_cast<char32_t>(cp), one);
      }
      if (used + n > room) break;
      std::memcpy(out + used, one, n);
      used += n;
      i += len;
    }
  }
  out[used] = '\0';
  return used;
}

std::string CodePageToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  const Codeset cs = CurrentCodeset();
  std::string out;
  if (cs.kind == Kind::Other) {
    IconvConvert("UTF-8", cs.name, Source::Bytes, bytes, kUtf8Replacement, out);
    return out;
  }
  out.reserve(bytes.size() + bytes.size() / 2);
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p < end) {
    if (cs.kind == Kind::Latin1) {
      AppendUtf8(out, *p++);
      continue;
    }
    std::size_t len;
    const int32_t cp = DecodeUtf8(p, end, len);
    if (cp < 0)
      out.append(kUtf8Replacement);
    else
      out.append(reinterpret_cast<const char*>(p), len);
    p += len;
  }
  return out;
}

std::string Utf8ToCodePage(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const Codeset cs = CurrentCodeset();
  std::string out;
  if (cs.kind == Kind::Other) {
    IconvConvert(cs.name, "UTF-8", Source::Utf8, utf8, "?", out);
    return out;
  }
  out.reserve(utf8.size());
  auto p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto end = p + utf8.size();
  while (p < end) {
    std::size_t len;
    const int32_t cp = DecodeUtf8(p, end, len);
    if (cs.kind == Kind::Latin1)
      out.push_back(cp >= 0 && cp <= 0xFF ? static_cast<char>(cp) : '?');
    else if (cp < 0)
      out.push_back('?');
    else
      out.append(reinterpret_cast<const char*>(p), len);
    p += len;
  }
  return out;
}

bool CharsetToCodePage(std::string_view bytes, const char* charset, std::string& out) {
  out.clear();
  if (charset == nullptr || EqualsIgnoreCase(charset, "UTF-8") || EqualsIgnoreCase(charset, "UTF8")) {
    out = Utf8ToCodePage(bytes);
    return true;
  }
  // Through UTF-8, so that the code page's own rules for missing characters apply.
  std::string utf8;
  if (!IconvConvert("UTF-8", charset, Source::Bytes, bytes, kUtf8Replacement, utf8)) return false;
  out = Utf8ToCodePage(utf8);
  return true;
}

}  // namespace platform
