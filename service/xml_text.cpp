// XML character-data escaping and locale-independent fixed-point numbers for
// the I_MATERIAL and I_BOM fragments. std::to_chars ignores the locale and
// rounds exactly as printf does.
#include "service/xml_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>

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

void AppendPositiveFixed(std::u16string& out, double value, int decimals) {
  if (!(value > 0)) return;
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
  // The usual field: nothing to escape, so the element is one block.
  const std::size_t at = out.size();
  out.resize(at + 2 * name.size() + text.size() + 5);
  char16_t* p = &out[at];
  *p++ = u'<';
  p = std::copy(name.begin(), name.end(), p);
  *p++ = u'>';
  p = std::copy(text.begin(), text.end(), p);
  *p++ = u'<';
  *p++ = u'/';
  p = std::copy(name.begin(), name.end(), p);
  *p = u'>';
}

void AppendNumberElement(std::u16string& out, std::u16string_view name, double value, int decimals) {
  AppendTag(out, name, false);
  AppendPositiveFixed(out, value, decimals);
  AppendTag(out, name, true);
}
