// Input-line rules shared by AddMaterial, SetBOMMaterial and AddBOMComponent.
// Numbers are read under a "C" locale object so that a host's numeric locale
// (a German one would read "1.5" as 1) cannot corrupt what is sent to SAP.
#include "service/input_line.h"

#include <locale.h>
#include <stdlib.h>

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
  std::u16string text = platform::WidenFromCodePage(std::string_view(line, n));
  if (text.size() > n) return {};
  return text;
}

std::vector<std::u16string> SplitInputFields(std::u16string_view text, std::size_t count) {
  std::vector<std::u16string> fields(count);
  std::size_t p = 0;
  for (std::size_t k = 0; k < count && p < text.size(); ++k) {
    const std::size_t i = text.find(u';', p);
    if (i == std::u16string_view::npos) {
      fields[k].assign(text.substr(p));
      break;
    }
    fields[k].assign(text.substr(p, i - p));
    p = i + 1;
  }
  return fields;
}

void ApplyDecimalComma(std::u16string& field) {
  for (char16_t& c : field)
    if (c == u',') c = u'.';
}

double ReadNumber(std::u16string_view field) {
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
