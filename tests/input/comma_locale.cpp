// Builds de_DE.UTF-8 with localedef once per process (removed at exit) and
// sets it on the calling thread with newlocale and uselocale.
#include "tests/input/comma_locale.h"

#include <langinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

// glibc's newlocale keeps the search path it builds from LOCPATH; that is the
// C library's own allocation, not the code under test.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace input_test {
namespace {

constexpr char kName[] = "de_DE.UTF-8";

struct BuiltLocale {
  std::string dir;
  std::string error;

  BuiltLocale() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-locale-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a folder for the locale";
      return;
    }
    dir = pattern;
    // -c: the Debian sources give warnings that are no errors here.
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + dir + "/" + kName + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(dir + "/" + kName + "/LC_NUMERIC"))
      error = "localedef could not build de_DE.UTF-8 (package locales, /usr/share/i18n/locales/de_DE)";
  }
  ~BuiltLocale() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

const BuiltLocale& Built() {
  static const BuiltLocale built;
  return built;
}

}  // namespace

CommaLocale::CommaLocale() {
  const BuiltLocale& built = Built();
  if (!built.error.empty()) {
    why_ = built.error;
    return;
  }
  // newlocale reads LOCPATH at each call; the loaded locale stays usable.
  setenv("LOCPATH", built.dir.c_str(), 1);
  locale_ = newlocale(LC_ALL_MASK, kName, static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  if (locale_ == static_cast<locale_t>(0)) {
    why_ = "newlocale refused the built de_DE.UTF-8";
    return;
  }
  if (*nl_langinfo_l(RADIXCHAR, locale_) != ',') {
    freelocale(locale_);
    locale_ = static_cast<locale_t>(0);
    why_ = "the built de_DE.UTF-8 has no decimal comma";
    return;
  }
  previous_ = uselocale(locale_);
}

CommaLocale::~CommaLocale() {
  if (!active()) return;
  uselocale(previous_);
  freelocale(locale_);
}

}  // namespace input_test
