// Writing the payload fragments: field texts escaped as XML character data,
// and numbers in fixed-point form with a point whatever the host's locale.
// PayloadWriter puts a whole payload together through a raw cursor into a
// block on the stack, handed to its text a block at a time: linear in size,
// and few instructions per element.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/large_block.h"

// Appends `text` with & < > " and ' written as the predefined entities.
void AppendEscapedXml(std::u16string& out, std::u16string_view text);

// Appends `value` as "%.Nf" would write it under the "C" locale, but only
// when it is greater than 0 (not for 0, negatives or not-a-number).
void AppendPositiveFixed(std::u16string& out, double value, int decimals);

// Appends <name>escaped text</name>.
void AppendTextElement(std::u16string& out, std::u16string_view name, std::u16string_view text);

// Appends <name>number</name>, the number as AppendPositiveFixed writes it.
void AppendNumberElement(std::u16string& out, std::u16string_view name, double value, int decimals);

namespace detail {

// Copies n units; a call to memcpy only where n is not known when compiled
// (tags and markup are literals, so theirs become a few moves).
inline void CopyUnits(char16_t* out, const char16_t* in, std::size_t n) {
  if (n != 0) std::memcpy(out, in, n * sizeof(char16_t));
}

// Copies `text` to `out` if no unit of it may need an escape and returns
// the end of the copy; otherwise nullptr (and `out` holds some of it).
char16_t* CopyPlainText(char16_t* out, std::u16string_view text);

// The most units WriteShortFixed writes.
inline constexpr std::size_t kShortFixedRoom = 24;

// Writes what AppendPositiveFixed appends at `out` (room for
// kShortFixedRoom units) and returns the end where the number is a usual
// quantity or price (below 1e15, at most 3 decimals); nullptr otherwise.
char16_t* WriteShortFixed(char16_t* out, double value, int decimals);

// Writes <name> (end false) or </name> at `out`; returns the end.
inline char16_t* WriteTag(char16_t* out, std::u16string_view name, bool end) {
  *out++ = u'<';
  if (end) *out++ = u'/';
  CopyUnits(out, name.data(), name.size());
  out += name.size();
  *out++ = u'>';
  return out;
}

}  // namespace detail

// The most units WritePositiveFixed writes: the largest double has 309
// digits before the point.
inline constexpr std::size_t kFixedRoom = 400;

// Writes what AppendPositiveFixed appends at `out`, which has room for
// kFixedRoom units; returns the end.
char16_t* WritePositiveFixed(char16_t* out, double value, int decimals);

// One payload, written element by element and then taken whole. The same
// text as the Append functions above give for the same calls.
class PayloadWriter {
 public:
  // `expected`: the payload's likely length, reserved at once.
  explicit PayloadWriter(std::size_t expected = 0);
  PayloadWriter(const PayloadWriter&) = delete;
  PayloadWriter& operator=(const PayloadWriter&) = delete;

  // Markup that needs no escape, such as start and end tags.
  void Markup(std::u16string_view markup) {
    if (markup.size() > kBlock) return LongMarkup(markup);
    char16_t* p = Room(markup.size());
    detail::CopyUnits(p, markup.data(), markup.size());
    next_ = p + markup.size();
  }

  // <name>escaped text</name>.
  void TextElement(std::u16string_view name, std::u16string_view text) {
    const std::size_t need = 2 * name.size() + 5 + text.size();
    if (need > kBlock) return LongTextElement(name, text);
    char16_t* const p = detail::CopyPlainText(detail::WriteTag(Room(need), name, false), text);
    if (p == nullptr) return EscapedTextElement(name, text);
    next_ = detail::WriteTag(p, name, true);
  }

  // <name>number</name>, the number as AppendPositiveFixed writes it.
  void NumberElement(std::u16string_view name, double value, int decimals) {
    const std::size_t need = 2 * name.size() + 5 + detail::kShortFixedRoom;
    if (need <= kBlock) {
      char16_t* const p = detail::WriteShortFixed(detail::WriteTag(Room(need), name, false), value, decimals);
      if (p != nullptr) {
        next_ = detail::WriteTag(p, name, true);
        return;
      }
    }
    LongNumberElement(name, value, decimals);
  }

  // Everything written, as one text; the writer is left empty.
  platform::LargeU16String Take();

 private:
  static constexpr std::size_t kBlock = 2048;

  // A cursor with room for `units` (at most kBlock) more units.
  char16_t* Room(std::size_t units) {
    if (static_cast<std::size_t>(block_ + kBlock - next_) < units) Flush();
    return next_;
  }
  void Flush();
  void LongMarkup(std::u16string_view markup);
  void LongTextElement(std::u16string_view name, std::u16string_view text);
  void EscapedTextElement(std::u16string_view name, std::u16string_view text);
  void LongNumberElement(std::u16string_view name, double value, int decimals);

  platform::LargeU16String out_;
  char16_t* next_;
  char16_t block_[kBlock];
};
