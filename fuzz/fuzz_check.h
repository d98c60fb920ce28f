// Oracle checks of the fuzz targets: a failed check prints what went wrong
// and aborts, which libFuzzer and the corpus replay both report as a crash
// together with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

// Bytes shown safely: printable ASCII as is, everything else as \xNN.
inline std::string Show(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(cond, detail)                                       \
  do {                                                                 \
    if (!(cond)) fuzzcheck::Fail(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)
