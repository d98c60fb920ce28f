// XML character-data escaping and locale-independent fixed-point numbers for
// the I_MATERIAL and I_BOM fragments. std::to_chars ignores the locale and
// rounds exactly as printf does.
#include "service/xml_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Letters, digits and most punctuation need nothing: one test for them all.
constexpr bool MayNeedEscape(char16_t c) { return !(c > u'>' || (c >= u'(' && c <= u';') || c == u' '); }

// Whether no unit of `text` may need an escape: the test of every field of
// every payload, so eight units are tested at once where SSE2 is at hand.
bool IsPlainText(std::u16string_view text) {
  const char16_t* p = text.data();
  std::size_t n = text.size();
#if defined(__SSE2__)
  // Units are compared as signed 16-bit numbers: from 0x8000 on they read as
  // negative, and every one of them is plain, as is everything above '>'.
  const __m128i zero = _mm_setzero_si128();
  for (; n >= 8; p += 8, n -= 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_andnot_si128(_mm_cmplt_epi16(c, zero), _mm_cmplt_epi16(c, _mm_set1_epi16(u'>' + 1)));
    const __m128i punct = _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16(u'(' - 1)),
                                        _mm_cmplt_epi16(c, _mm_set1_epi16(u';' + 1)));
    const __m128i space = _mm_cmpeq_epi16(c, _mm_set1_epi16(u' '));
    if (_mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(punct, space), low)) != 0) return false;
  }
#endif
  // The short tail (and most fields are short): one look-up per unit.
  static constexpr struct Table {
    bool mayNeed[u'>' + 1] = {};
    constexpr Table() {
      for (char16_t c = 0; c <= u'>'; ++c) mayNeed[c] = MayNeedEscape(c);
    }
  } kTable;
  unsigned hit = 0;
  for (; n > 0; ++p, --n) hit |= *p <= u'>' && kTable.mayNeed[*p];
  return hit == 0;
}

// One append per tag: a payload holds thousands of them.
void AppendTag(std::u16string& out, std::u16string_view name, bool end) {
  char16_t tag[64];
  if (name.size() + 3 > sizeof tag / sizeof tag[0]) {
    out += end ? u"</" : u"<";
    out += name;
    out += u'>';
    return;
  }
  std::size_t n = 0;
  tag[n++] = u'<';
  if (end) tag[n++] = u'/';
  for (char16_t c : name) tag[n++] = c;
  tag[n++] = u'>';
  out.append(tag, n);
}

}  // namespace

void AppendEscapedXml(std::u16string& out, std::u16string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!MayNeedEscape(c)) continue;
    const char16_t* entity = nullptr;
    switch (c) {
      case u'&': entity = u"&amp;"; break;
      case u'<': entity = u"&lt;"; break;
      case u'>': entity = u"&gt;"; break;
      case u'"': entity = u"&quot;"; break;
      case u'\'': entity = u"&apos;"; break;
      // A raw carriage return would reach SAP as a line feed (XML end-of-line
      // handling); the character reference keeps it.
      case u'\r': entity = u"&#13;"; break;
      default: continue;
    }
    out.append(text.data() + start, i - start);
    out += entity;
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

namespace {

// The usual quantity or price, written without the general algorithm: with
// 64 bits of mantissa, value * 10^decimals is exact for a double below 2^50
// and 0 to 3 decimals, so rounding it half to even gives the digits printf
// gives. False where that does not hold; the caller then takes to_chars.
bool AppendSmallFixed(std::u16string& out, double value, int decimals) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return false;
  } else {
    if (decimals < 0 || decimals > 3 || !(value < 1e15)) return false;
    static constexpr long double kScale[] = {1, 10, 100, 1000};
    const long double scaled = static_cast<long double>(value) * kScale[decimals];
    const long double whole = std::floor(scaled);
    uint64_t n = static_cast<uint64_t>(whole);
    const long double rest = scaled - whole;
    if (rest > 0.5L || (rest == 0.5L && (n & 1) != 0)) ++n;
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0 || count <= decimals);  // at least one digit before the point
    char16_t text[32];
    std::size_t length = 0;
    for (int i = count - 1; i >= 0; --i) {
      if (i == decimals - 1) text[length++] = u'.';
      text[length++] = static_cast<char16_t>(digits[i]);
    }
    out.append(text, length);
    return true;
  }
}

}  // namespace

void AppendPositiveFixed(std::u16string& out, double value, int decimals) {
  if (!(value > 0)) return;
  if (AppendSmallFixed(out, value, decimals)) return;
  // The largest double in fixed form has 309 digits before the point.
  char buffer[400];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return;  // cannot happen with this room and these precisions
  out.append(buffer, r.ptr);
}

void AppendTextElement(std::u16string& out, std::u16string_view name, std::u16string_view text) {
  if (!IsPlainText(text)) {
    AppendTag(out, name, false);
    AppendEscapedXml(out, text);
    AppendTag(out, name, true);
    return;
  }
  // The usual field: nothing to escape, so the element is one block, put
  // together on the stack when short and appended at once.
  char16_t block[128];
  const std::size_t n = 2 * name.size() + text.size() + 5;
  char16_t* p = block;
  if (n > sizeof block / sizeof block[0]) {
    const std::size_t at = out.size();
    out.resize(at + n);
    p = &out[at];
  }
  char16_t* const start = p;
  *p++ = u'<';
  p = std::copy(name.begin(), name.end(), p);
  *p++ = u'>';
  p = std::copy(text.begin(), text.end(), p);
  *p++ = u'<';
  *p++ = u'/';
  p = std::copy(name.begin(), name.end(), p);
  *p = u'>';
  if (start == block) out.append(block, n);
}

void AppendNumberElement(std::u16string& out, std::u16string_view name, double value, int decimals) {
  AppendTag(out, name, false);
  AppendPositiveFixed(out, value, decimals);
  AppendTag(out, name, true);
}
