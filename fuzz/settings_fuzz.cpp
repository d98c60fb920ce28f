// Fuzz target: the reader of "wbs.txt". Byte 0 picks the locale the file is
// read under; the rest is the file. The seven settings must be what the
// file's rules give, worked out here line by line from the rules themselves:
// ends of a line trimmed, the key before the first "=", exact keys, the last
// line of a key deciding, everything else ignored. The defaults then fill
// exactly the empty settings that have one.
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_locale.h"
#include "platform/codepage.h"
#include "service/settings.h"

namespace {

using fuzzcheck::Show;

constexpr std::array<const char16_t*, 7> kKeys = {u"WS_MATERIAL_URL", u"WS_USER",    u"WS_PWD",       u"WS_METHOD",
                                                  u"WS_METHOD_URI",   u"WS_BOM_URL", u"WS_BOM_METHOD"};

std::array<std::u16string, 7> Values(const Settings& s) {
  return {s.WS_MATERIAL_URL, s.WS_USER, s.WS_PWD, s.WS_METHOD, s.WS_METHOD_URI, s.WS_BOM_URL, s.WS_BOM_METHOD};
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::array<std::u16string, 7> Expected(const std::string& file) {
  std::array<std::u16string, 7> values;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::u16string line = platform::WidenFromCodePage(std::string_view(file).substr(start, end - start));
    start = end + 1;
    std::size_t b = 0, e = line.size();
    while (b < e && IsBlank(line[b])) ++b;
    while (e > b && IsBlank(line[e - 1])) --e;
    line = line.substr(b, e - b);
    const std::size_t eq = line.find(u'=');
    if (line.empty() || eq == std::u16string::npos) continue;
    for (std::size_t k = 0; k < kKeys.size(); ++k)
      if (line.compare(0, eq, kKeys[k]) == 0 && std::char_traits<char16_t>::length(kKeys[k]) == eq)
        values[k] = line.substr(eq + 1);
  }
  return values;
}

std::string Narrow(const std::u16string& s) { return platform::NarrowToCodePage(s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzzlocale::Scope scope(utf8);

  Settings settings;
  std::istringstream in(file);
  ReadSettings(in, settings);
  const std::array<std::u16string, 7> got = Values(settings);
  const std::array<std::u16string, 7> want = Expected(file);
  for (std::size_t k = 0; k < kKeys.size(); ++k)
    FUZZ_CHECK(got[k] == want[k], Narrow(kKeys[k]) + " is " + Show(Narrow(got[k])) + ", not " + Show(Narrow(want[k])) +
                                      ", for the file " + Show(file));

  ApplyDefaults(settings);
  const std::array<std::u16string, 7> filled = Values(settings);
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    const bool hasDefault = k != 1 && k != 2;  // WS_USER and WS_PWD have none
    if (!want[k].empty() || !hasDefault)
      FUZZ_CHECK(filled[k] == want[k], Narrow(kKeys[k]) + " changed by the defaults");
    else
      FUZZ_CHECK(!filled[k].empty(), Narrow(kKeys[k]) + " has no default");
  }
  return 0;
}
