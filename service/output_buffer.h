// Handing a text out into a caller's buffer: converted to the calling
// thread's code page, cut to fit at a character boundary, always terminated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kOutputBufferSize = 67072;

// How many bytes of an 8-bit text always give enough UTF-16 units to fill
// the buffer in any code page: a character takes at most 4 bytes and gives
// at least one output byte, so widening more of a large packet is waste.
inline constexpr std::size_t kOutputPrefixBytes = 4 * kOutputBufferSize;

// Writes `text` into `buffer` (kOutputBufferSize bytes); a null buffer is skipped.
void CopyToCallerBuffer(std::u16string_view text, char* buffer);

// The same for a zero-terminated text already in the calling thread's code
// page (a packet as the kit hands it out); a null text writes an empty one.
void CopyCodePageTextToCallerBuffer(const char* text, char* buffer);
