// Input-line rules shared by AddMaterial, SetBOMMaterial and AddBOMComponent.
// Numbers are read under a "C" locale object so that a host's numeric locale
// (a German one would read "1.5" as 1) cannot corrupt what is sent to SAP.
#include "service/input_line.h"

#include <locale.h>
#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

namespace {

// A line of this many bytes or more reads as empty: with its terminator it
// would not fit the conversion's limit.
constexpr std::size_t kTooLongLine = 1073741823;

locale_t CLocale() {
  // Made once and kept for the life of the process: glibc hands out its
  // built-in object for "C", so nothing is allocated that could leak.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

bool FitsInputLine(std::size_t byteCount) { return byteCount < kTooLongLine; }

std::u16string WidenInputLine(const char* line) {
  if (line == nullptr) return {};
  const std::size_t n = std::strlen(line);
  if (!FitsInputLine(n)) return {};
  // The room is one UTF-16 unit per byte, terminator included; the code
  // pages in use never need more, but a result that did reads as empty.
  std::u16string text = platform::WidenFromCodePage({line, n});
  if (text.size() > n) return {};
  return text;
}

InputFieldViews SplitInputFieldViews(std::u16string_view text, std::size_t count) {
  InputFieldViews fields{};
  if (count > kMaxInputFields) count = kMaxInputFields;
  // Field k is what stands between the k-th and the (k+1)-th ";".
  const char16_t* const p = text.data();
  const std::size_t n = text.size();
  std::size_t k = 0;
  std::size_t start = 0;
  auto cut = [&](std::size_t at) {
    fields[k++] = std::u16string_view(p + start, at - start);
    start = at + 1;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen units at a time, then eight: the mask has one bit for each ";".
  const __m128i semicolon = _mm_set1_epi16(u';');
  auto semicolons = [&](std::size_t at) {
    return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), semicolon);
  };
  auto cutAll = [&](unsigned mask) {
    for (; mask != 0 && k < count; mask &= mask - 1) cut(i + static_cast<std::size_t>(__builtin_ctz(mask)));
  };
  for (; i + 16 <= n && k < count; i += 16)
    cutAll(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(semicolons(i), semicolons(i + 8)))));
  if (i + 8 <= n && k < count) {
    cutAll(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(semicolons(i), _mm_setzero_si128()))));
    i += 8;
  }
#endif
  for (; i < n && k < count; ++i)
    if (p[i] == u';') cut(i);
  if (k < count) fields[k] = std::u16string_view(p + start, n - start);
  return fields;
}

std::vector<std::u16string> SplitInputFields(std::u16string_view text, std::size_t count) {
  const InputFieldViews views = SplitInputFieldViews(text, count);
  std::vector<std::u16string> fields(count);
  for (std::size_t k = 0; k < count && k < kMaxInputFields; ++k) fields[k].assign(views[k]);
  return fields;
}

void ApplyDecimalComma(std::u16string& field) {
  for (char16_t& c : field)
    if (c == u',') c = u'.';
}

namespace {

// Plain decimals of up to 15 digits ("12", "2.500", ".5"), which is what the
// host sends, are exact in a double, and so is 10^k for k <= 22: one
// correctly rounded division gives strtod's result without its cost.
bool ReadPlainDecimal(std::u16string_view field, double& value) {
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const std::size_t n = field.size();
  if (n == 0 || n > 16) return false;
  int64_t digits = 0;
  std::size_t point = n;  // the place of the point, n for none
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned digit = static_cast<unsigned>(field[i]) - u'0';
    if (digit < 10) {
      digits = digits * 10 + digit;
    } else if (field[i] == u'.' && point == n) {
      point = i;
    } else {
      return false;
    }
  }
  const std::size_t count = point == n ? n : n - 1;
  if (count == 0 || count > 15) return false;
  value = static_cast<double>(digits) / kPowers[point == n ? 0 : n - 1 - point];
  return true;
}

// Every other number, read by strtod: kept apart so that the usual plain
// decimal needs no stack frame for its buffers.
__attribute__((noinline)) double ReadWithStrtod(std::u16string_view field) {
  // Every character a number can hold is ASCII, so the leading ASCII run
  // holds the longest leading numeric part; strtod reads it from there.
  std::size_t n = 0;
  while (n < field.size() && field[n] != 0 && field[n] < 0x80) ++n;
  char small[128];
  std::string large;
  char* text = small;
  if (n >= sizeof small) {
    large.resize(n + 1);
    text = &large[0];
  }
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(field[i]);
  text[n] = '\0';
  const locale_t c = CLocale();
  return c != static_cast<locale_t>(0) ? strtod_l(text, nullptr, c) : strtod(text, nullptr);
}

}  // namespace

double ReadNumber(std::u16string_view field) {
  double plain = 0;
  return ReadPlainDecimal(field, plain) ? plain : ReadWithStrtod(field);
}
