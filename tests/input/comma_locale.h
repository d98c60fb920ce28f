// A German locale (decimal comma, UTF-8) on the calling thread for the life
// of the object, the way a host's thread would set it. It is built once per
// process with localedef into a folder of the test's own; where that cannot
// be done, active() is false and why() says so (the test then skips).
#pragma once

#include <locale.h>

#include <string>

namespace input_test {

class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return locale_ != static_cast<locale_t>(0); }
  const std::string& why() const { return why_; }

 private:
  locale_t locale_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
  std::string why_;
};

}  // namespace input_test
