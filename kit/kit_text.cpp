// Boundary texts of the kit; the code-page conversions themselves are the
// platform layer's.
#include "kit_text.h"

#include <limits>

#include "platform/codepage.h"

namespace soapkit {

namespace {

// Caller texts come in as views on the caller's memory, and kept texts go out as pointers in the
// thread's code page. OutText stores a text with its encoding; Assign and Clear reset what is
// known about it, and InCodePage works that out again on demand, returning the stored bytes or a
// cached conversion.
constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};

bool IsUtf8Name(const std::string& charset) {
  if (charset.empty()) return true;
  std::string upper;
  for (char c : charset) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  return upper == "UTF-8" || upper == "UTF8";
}

int ClampLength(std::size_t n) {
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(n);
}

}  // namespace

bool ReadCallerText(const void* value, int length, std::string_view& out) {
  if (value == nullptr || length < 0) return false;
  const char* text = static_cast<const char*>(value);
  out = length == 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
  return true;
}

bool HasControlChars(std::string_view text) {
  // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative and
  // count as control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

void OutText::Assign(std::string text, std::string charset, bool validUtf8, bool document) {
  text_ = std::move(text);
  document_ = document;
  // Must come before the move below, which empties charset.
  utf8Text_ = IsUtf8Name(charset);
  charset_ = std::move(charset);
  validUtf8_ = validUtf8 && utf8Text_;
  converted_ = false;
  ascii_ = Ascii::Unknown;
}

// The view must not point into this object's own text, which Clear empties before the copy.
void OutText::AssignUtf8Copy(std::string_view text, bool validUtf8, bool document) {
  Clear();
  text_.assign(text.data(), text.size());
  document_ = document;
  validUtf8_ = validUtf8;
}

bool OutText::IsAscii() {
  if (ascii_ == Ascii::Unknown) ascii_ = platform::IsAscii(text_) ? Ascii::Yes : Ascii::No;
  return ascii_ == Ascii::Yes;
}

void OutText::Clear() {
  // Called before every query: a short text's storage is kept for the next.
  if (text_.capacity() > 4096)
    std::string().swap(text_);
  else
    text_.clear();
  charset_.clear();
  document_ = true;
  utf8Text_ = true;
  validUtf8_ = false;
  converted_ = false;
  ascii_ = Ascii::Unknown;
}

std::string OutText::Release() {
  // The moved string keeps its capacity when cleared, which is what the next answer reuses.
  std::string storage = std::move(text_);
  storage.clear();
  Clear();
  return storage;
}

char* OutText::InCodePage(int* length) {
  const bool utf8Text = utf8Text_;
  std::string_view body = text_;
  // Only the front is trimmed, so the view still ends at the terminator of text_.
  if (document_ && utf8Text && body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());

  // A pure ASCII text reads the same in every code page, and a well-formed
  // UTF-8 one is what a UTF-8 caller reads: neither needs a copy.
  if (utf8Text && (IsAscii() || (validUtf8_ && platform::ThreadCodesetKind() == platform::CodesetKind::Utf8))) {
    if (length != nullptr) *length = ClampLength(body.size());
    return const_cast<char*>(body.data());
  }
  const std::string codeset = platform::ThreadCodeset();
  if (!converted_ || convertedFor_ != codeset) {
    // A foreign charset is tried first; if that conversion fails, the bytes are read as UTF-8.
    if (utf8Text || !platform::CharsetToCodePage(body, charset_.c_str(), converted_text_))
      converted_text_ = platform::Utf8ToCodePage(body);
    convertedFor_ = codeset;
    converted_ = true;
  }
  if (length != nullptr) *length = ClampLength(converted_text_.size());
  return &converted_text_[0];
}

}  // namespace soapkit
