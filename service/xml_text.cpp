// XML character-data escaping and locale-independent fixed-point numbers for
// the I_MATERIAL and I_BOM fragments, and the payload writer built on them.
// std::to_chars ignores the locale and rounds exactly as printf does.
#include "service/xml_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <charconv>
#include <cstdint>

namespace {

// The units below '?' that may need an escape (controls, ! " # $ % & ' and
// < = >): letters, digits and most punctuation need nothing.
constexpr uint64_t kMayNeedEscape = 0x00000000FFFFFFFFull | (0x7Full << 33) | (0x7ull << 60);

constexpr bool MayNeedEscape(char16_t c) { return c < 64 && ((kMayNeedEscape >> c) & 1) != 0; }

#if defined(__SSE2__)
// The lanes of eight units that may need an escape, as a byte mask. Units
// are compared as signed 16-bit numbers: from 0x8000 on they read as
// negative, and every one of them is plain, as is everything above '>'.
int MayNeedEscapeMask(__m128i c) {
  const __m128i low = _mm_andnot_si128(_mm_cmplt_epi16(c, _mm_setzero_si128()),
                                       _mm_cmplt_epi16(c, _mm_set1_epi16(u'>' + 1)));
  const __m128i punct = _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16(u'(' - 1)),
                                      _mm_cmplt_epi16(c, _mm_set1_epi16(u';' + 1)));
  const __m128i space = _mm_cmpeq_epi16(c, _mm_set1_epi16(u' '));
  return _mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(punct, space), low));
}
#endif

// The entity for a unit that needs one, else nullptr.
const char16_t* EntityFor(char16_t c) {
  switch (c) {
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'"': return u"&quot;";
    case u'\'': return u"&apos;";
    // A raw carriage return would reach SAP as a line feed (XML end-of-line
    // handling); the character reference keeps it.
    case u'\r': return u"&#13;";
    default: return nullptr;
  }
}

// The length of `text` once escaped.
std::size_t EscapedLength(std::u16string_view text) {
  std::size_t n = text.size();
  for (char16_t c : text)
    if (MayNeedEscape(c))
      if (const char16_t* entity = EntityFor(c)) n += std::char_traits<char16_t>::length(entity) - 1;
  return n;
}

// Writes `text` escaped at `out`, which has room for EscapedLength(text).
char16_t* WriteEscaped(char16_t* out, std::u16string_view text) {
  for (char16_t c : text) {
    const char16_t* entity = MayNeedEscape(c) ? EntityFor(c) : nullptr;
    if (entity == nullptr) {
      *out++ = c;
      continue;
    }
    while (*entity != 0) *out++ = *entity++;
  }
  return out;
}

void AppendTag(std::u16string& out, std::u16string_view name, bool end) {
  const std::size_t at = out.size();
  out.resize(at + name.size() + (end ? 3 : 2));
  detail::WriteTag(&out[at], name, end);
}

// The usual quantity or price, written without the general algorithm: the
// double is m * 2^e exactly, and with m below 2^53 and at most 3 decimals
// m * 10^decimals fits in 64 bits, so the digits and the rest past them are
// exact integers and rounding half to even gives the digits printf gives.
// Nullptr where that does not hold (1e15 and more, not-a-number, more
// decimals); the caller then takes to_chars.
char16_t* WriteSmallFixed(char16_t* out, double value, int decimals) {
  if (decimals < 0 || decimals > 3 || !(value < 1e15)) return nullptr;
  static constexpr uint64_t kScale[] = {1, 10, 100, 1000};
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);  // the sign bit is 0: value > 0
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  uint64_t n;
  if (exponent >= 0) {
    n = (mantissa << exponent) * kScale[decimals];  // below 1e18: no overflow
  } else {
    const uint64_t scaled = mantissa * kScale[decimals];
    const int shift = -exponent;
    if (shift >= 64) {
      n = 0;  // below 2^-11 * 10^3: rounds to zero
    } else {
      n = scaled >> shift;
      const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
      const uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }
  }
  // Digits from the last, straight into place; at least one before the point.
  static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                         1000000000, 10000000000, 100000000000, 1000000000000,
                                         10000000000000, 100000000000000, 1000000000000000,
                                         10000000000000000, 100000000000000000, 1000000000000000000};
  int digits = 1;
  while (digits < 19 && n >= kPowers[digits]) ++digits;
  if (digits <= decimals) digits = decimals + 1;
  char16_t* const end = out + digits + (decimals > 0 ? 1 : 0);
  char16_t* p = end;
  for (int i = 0; i < digits; ++i) {
    if (i == decimals && decimals > 0) *--p = u'.';
    *--p = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  }
  return end;
}

}  // namespace

namespace detail {

char16_t* CopyPlainText(char16_t* out, std::u16string_view text) {
  const char16_t* in = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // Eight units tested and copied at once; the last block ends with the
  // text and may overlap the one before it.
  if (n >= 8) {
    std::size_t i = 0;
    for (;; i += 8) {
      if (i + 8 > n) i = n - 8;
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (MayNeedEscapeMask(c) != 0) return nullptr;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), c);
      if (i + 8 == n) return out + n;
    }
  }
#endif
  // The short field (and most are short): one bit test per unit.
  bool hit = false;
  for (std::size_t i = 0; i < n; ++i) {
    hit |= MayNeedEscape(in[i]);
    out[i] = in[i];
  }
  return hit ? nullptr : out + n;
}

char16_t* WriteShortFixed(char16_t* out, double value, int decimals) {
  if (!(value > 0)) return out;
  return WriteSmallFixed(out, value, decimals);
}

}  // namespace detail

void AppendEscapedXml(std::u16string& out, std::u16string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!MayNeedEscape(c)) continue;
    const char16_t* entity = EntityFor(c);
    if (entity == nullptr) continue;
    out.append(text.data() + start, i - start);
    out += entity;
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

char16_t* WritePositiveFixed(char16_t* out, double value, int decimals) {
  if (!(value > 0)) return out;
  if (char16_t* end = WriteSmallFixed(out, value, decimals)) return end;
  char buffer[kFixedRoom];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return out;  // cannot happen with this room and these precisions
  for (const char* c = buffer; c != r.ptr; ++c) *out++ = static_cast<char16_t>(*c);
  return out;
}

void AppendPositiveFixed(std::u16string& out, double value, int decimals) {
  char16_t text[kFixedRoom];
  out.append(text, WritePositiveFixed(text, value, decimals));
}

void AppendTextElement(std::u16string& out, std::u16string_view name, std::u16string_view text) {
  // The usual field: nothing to escape, so the element is written in one
  // block of the length it will have.
  const std::size_t at = out.size();
  out.resize(at + 2 * name.size() + 5 + text.size());
  char16_t* const p = detail::CopyPlainText(detail::WriteTag(&out[at], name, false), text);
  if (p != nullptr) {
    detail::WriteTag(p, name, true);
    return;
  }
  out.resize(at);
  AppendTag(out, name, false);
  AppendEscapedXml(out, text);
  AppendTag(out, name, true);
}

void AppendNumberElement(std::u16string& out, std::u16string_view name, double value, int decimals) {
  AppendTag(out, name, false);
  AppendPositiveFixed(out, value, decimals);
  AppendTag(out, name, true);
}

PayloadWriter::PayloadWriter(std::size_t expected) : next_(block_) {
  if (expected > kBlock) out_.reserve(expected);
}

void PayloadWriter::Flush() {
  out_.append(block_, static_cast<std::size_t>(next_ - block_));
  next_ = block_;
}

platform::LargeU16String PayloadWriter::Take() {
  Flush();
  return std::move(out_);
}

void PayloadWriter::LongMarkup(std::u16string_view markup) {
  Flush();
  out_.append(markup);
}

void PayloadWriter::LongTextElement(std::u16string_view name, std::u16string_view text) {
  Flush();
  std::u16string element;
  AppendTextElement(element, name, text);
  out_.append(element);
}

void PayloadWriter::EscapedTextElement(std::u16string_view name, std::u16string_view text) {
  const std::size_t need = 2 * name.size() + 5 + EscapedLength(text);
  if (need > kBlock) return LongTextElement(name, text);
  char16_t* const p = WriteEscaped(detail::WriteTag(Room(need), name, false), text);
  next_ = detail::WriteTag(p, name, true);
}

void PayloadWriter::LongNumberElement(std::u16string_view name, double value, int decimals) {
  char16_t number[kFixedRoom];
  const std::size_t length = static_cast<std::size_t>(WritePositiveFixed(number, value, decimals) - number);
  const std::size_t need = 2 * name.size() + 5 + length;
  if (need > kBlock) {
    Flush();
    std::u16string element;
    AppendNumberElement(element, name, value, decimals);
    out_.append(element);
    return;
  }
  char16_t* p = detail::WriteTag(Room(need), name, false);
  for (std::size_t i = 0; i < length; ++i) *p++ = number[i];
  next_ = detail::WriteTag(p, name, true);
}
