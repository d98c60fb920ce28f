// Sets a locale on the calling thread alone (newlocale + uselocale) for the
// life of the object, which is how a host's thread picks its code page.
#pragma once

#include <locale.h>

#include <stdexcept>
#include <string>

class ThreadLocale {
 public:
  explicit ThreadLocale(const char* name) : locale_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {
    if (locale_ == static_cast<locale_t>(0)) throw std::runtime_error(std::string("no locale ") + name);
    previous_ = uselocale(locale_);
  }
  ~ThreadLocale() {
    uselocale(previous_);
    freelocale(locale_);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(0);
};
