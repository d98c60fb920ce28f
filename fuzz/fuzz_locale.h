// The two locales the fuzz targets run their inputs under, set on the calling
// thread alone for one input: "C" (the library's code page is ISO-8859-1
// there) and "C.UTF-8".
#pragma once

#include <locale.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzlocale {

inline locale_t Make(const char* name) {
  locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) {
    std::fprintf(stderr, "the locale %s is missing\n", name);
    std::abort();
  }
  return loc;
}

// Made once and kept for the life of the process.
inline locale_t Get(bool utf8) {
  static const locale_t c = Make("C");
  static const locale_t u = Make("C.UTF-8");
  return utf8 ? u : c;
}

class Scope {
 public:
  explicit Scope(bool utf8) : previous_(uselocale(Get(utf8))) {}
  ~Scope() { uselocale(previous_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace fuzzlocale
