// How the input calls read their one line of text: widened from the calling
// thread's code page, cut at every ";" into a fixed number of fields, commas
// turned into points where a field carries a number or a unit, and numbers
// read with "." whatever locale the host has set.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// False for a line of 1,073,741,823 bytes or more, which reads as empty.
bool FitsInputLine(std::size_t byteCount);

// The line in UTF-16; a null, over-long or unconvertible line is empty.
std::u16string WidenInputLine(const char* line);

// Exactly `count` fields cut at every ";", nothing trimmed; missing fields
// are empty and text after the last expected field is ignored.
std::vector<std::u16string> SplitInputFields(std::u16string_view text, std::size_t count);

// The same as views into `text` (which must outlive them), for at most
// kMaxInputFields fields; the ones past `count` are empty.
inline constexpr std::size_t kMaxInputFields = 16;
using InputFieldViews = std::array<std::u16string_view, kMaxInputFields>;
InputFieldViews SplitInputFieldViews(std::u16string_view text, std::size_t count);

// Replaces every "," by ".".
void ApplyDecimalComma(std::u16string& field);

// The same within `field`, a view into `text` (as SplitInputFieldViews gives).
// Inline: eleven short fields of every material line.
inline void ApplyDecimalComma(std::u16string& text, std::u16string_view field) {
  if (field.empty()) return;  // a missing field's view points nowhere in `text`
  char16_t* const c = text.data() + (field.data() - text.data());
  for (std::size_t i = 0; i < field.size(); ++i)
    if (c[i] == u',') c[i] = u'.';
}

// The number at the start of the field (after white space), read like the C
// runtime's strtod under the "C" locale; 0 when there is none.
double ReadNumber(std::u16string_view field);
