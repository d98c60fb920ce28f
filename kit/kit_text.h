// Texts at the kit's boundary: reading a caller's text (zero-terminated or
// counted), handing UTF-8 texts out in the calling thread's code page, and
// the small checks the kit makes on texts that end up in HTTP headers.
#pragma once

#include <string>
#include <string_view>

namespace soapkit {

// A caller's text: zero-terminated when `length` is 0, else `length` bytes.
// False for a null text or a negative length.
bool ReadCallerText(const void* value, int length, std::string_view& out);

// True when the text holds a byte below 0x20 or DEL (CR, LF, TAB included).
bool HasControlChars(std::string_view text);

// A text kept in UTF-8 and handed out in the calling thread's code page. The
// converted copy is made on the first read and kept until the text changes
// or a read happens under another code page, so that a pointer handed out
// stays valid across repeated reads.
class OutText {
 public:
  // `charset` names the encoding of `text` (empty: UTF-8); `validUtf8` says
  // that a UTF-8 text is known to be well-formed, which lets a UTF-8 caller
  // read it in place without a copy. A document's leading byte-order mark is
  // not handed out; a plain text (`document` false) is handed out whole.
  void Assign(std::string text, std::string charset = {}, bool validUtf8 = false, bool document = true);
  // A copy of a UTF-8 text into the storage kept from the last one.
  void AssignUtf8Copy(std::string_view text, bool validUtf8, bool document);
  void Clear();
  // Hands the text's storage over (emptied) for reuse, so that a large
  // answer's buffer serves the next answer without new pages.
  std::string Release();
  bool empty() const { return text_.empty(); }
  const std::string& raw() const { return text_; }

  // The text in the calling thread's code page; `length` (may be null)
  // receives its byte count.
  char* InCodePage(int* length);

 private:
  bool IsAscii();  // of text_, found once per text

  std::string text_;
  std::string charset_;
  bool validUtf8_ = false;
  bool document_ = true;
  bool utf8Text_ = true;  // charset_ names UTF-8 (or is empty)
  enum class Ascii { Unknown, Yes, No } ascii_ = Ascii::Unknown;
  bool converted_ = false;
  std::string convertedFor_;
  std::string converted_text_;
};

}  // namespace soapkit
