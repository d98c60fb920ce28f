// Conversion between 8-bit text in the calling thread's code page and the
// library's UTF-16 text (and UTF-8, which the kit speaks on the wire).
//
// The "code page" is the codeset of the calling thread's LC_CTYPE locale (as
// uselocale reports it), with ISO-8859-1 in place of plain ASCII so that every
// byte of a host running under the C locale maps and survives a round trip.
// Like the platform calls without flags, nothing here fails: inward, a byte
// sequence with no mapping becomes U+FFFD; outward, a character that the code
// page lacks becomes "?".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The codeset name used for the calling thread, e.g. "UTF-8" or "ISO-8859-1".
std::string ThreadCodeset();

// The same in brief, for hot paths that need no name: UTF-8, ISO-8859-1 (the
// C and POSIX locales included) or any other codeset.
enum class CodesetKind { Utf8, Latin1, Other };
CodesetKind ThreadCodesetKind();

// Writes the UTF-8 form of `cp` (at most U+10FFFF) into out[0..4); returns
// its length.
std::size_t EncodeUtf8(char32_t cp, char* out);

// Whether every byte is below 0x80 (checked a word at a time).
bool IsAscii(std::string_view bytes);

// 8-bit text in the thread's code page -> UTF-16.
std::u16string WidenFromCodePage(std::string_view bytes);

// UTF-16 -> 8-bit text in the thread's code page.
std::string NarrowToCodePage(std::u16string_view text);

// UTF-16 -> code page, written into out[0..capacity). Writes at most
// capacity - 1 bytes, cut at a character boundary of the code page, and always
// a terminating zero byte (capacity must be at least 1). Returns the number of
// bytes written before the terminator.
std::size_t NarrowToCodePageBounded(std::u16string_view text, char* out, std::size_t capacity);

// 8-bit text in the thread's code page -> UTF-8 (invalid bytes become U+FFFD).
std::string CodePageToUtf8(std::string_view bytes);

// UTF-8 -> 8-bit text in the thread's code page (characters it lacks become
// "?", invalid UTF-8 becomes "?" too).
std::string Utf8ToCodePage(std::string_view utf8);

// Text in a named charset (as an answer's XML declaration names it) -> code
// page. Unknown charset names give an empty result and false.
bool CharsetToCodePage(std::string_view bytes, const char* charset, std::string& out);

}  // namespace platform
