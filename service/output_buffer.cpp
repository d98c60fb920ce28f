#include "service/output_buffer.h"

#include "platform/codepage.h"

void CopyToCallerBuffer(const std::u16string& text, char* buffer) {
  if (buffer == nullptr) return;
  platform::NarrowToCodePageBounded(text, buffer, kOutputBufferSize);
}
