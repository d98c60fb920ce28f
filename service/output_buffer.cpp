#include "service/output_buffer.h"

#include <cstring>

#include "platform/codepage.h"

void CopyToCallerBuffer(std::u16string_view text, char* buffer) {
  if (buffer == nullptr) return;
  platform::NarrowToCodePageBounded(text, buffer, kOutputBufferSize);
}

void CopyCodePageTextToCallerBuffer(const char* text, char* buffer) {
  if (buffer == nullptr) return;
  if (text == nullptr) {
    buffer[0] = '\0';
    return;
  }
  // The usual answer is plain ASCII, which every code page keeps byte for
  // byte: it is copied as it stands, without the round trip through UTF-16.
  const std::size_t n = strnlen(text, kOutputBufferSize - 1);
  if (platform::IsAscii({text, n})) {
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return;
  }
  CopyToCallerBuffer(platform::WidenFromCodePage({text, strnlen(text, kOutputPrefixBytes)}), buffer);
}
