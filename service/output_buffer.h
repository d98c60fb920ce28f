// Handing a text out into a caller's buffer: converted to the calling
// thread's code page, cut to fit at a character boundary, always terminated.
#pragma once

#include <string>

inline constexpr std::size_t kOutputBufferSize = 67072;

// Writes `text` into `buffer` (kOutputBufferSize bytes); a null buffer is skipped.
void CopyToCallerBuffer(const std::u16string& text, char* buffer);
