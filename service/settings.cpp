// Reading "wbs.txt". Lines are widened from the loading thread's code page;
// white space is trimmed at the ends of a line only, so blanks around the
// "=" stay part of the key or the value.
#include "service/settings.h"

#include <fstream>

#include "platform/codepage.h"

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// The range from b up to e shrinks from both sides. For a line of blanks only, b meets e and the
// result is empty.
std::u16string Trim(const std::u16string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Returns a pointer into `s` itself, so the caller writes straight to the member and must not keep
// the pointer longer than `s`. An unknown key gives nullptr.
std::u16string* SettingFor(Settings& s, const std::u16string& key) {
  struct Entry {
    const char16_t* key;
    std::u16string Settings::*member;
  };
  static const Entry kKeys[] = {
      {u"WS_MATERIAL_URL", &Settings::WS_MATERIAL_URL}, {u"WS_USER", &Settings::WS_USER},
      {u"WS_PWD", &Settings::WS_PWD},                   {u"WS_METHOD", &Settings::WS_METHOD},
      {u"WS_METHOD_URI", &Settings::WS_METHOD_URI},     {u"WS_BOM_URL", &Settings::WS_BOM_URL},
      {u"WS_BOM_METHOD", &Settings::WS_BOM_METHOD},
  };
  for (const Entry& e : kKeys)
    if (key == e.key) return &(s.*e.member);
  return nullptr;
}

}  // namespace

void ReadSettings(std::istream& in, Settings& settings) {
  std::string raw;
  while (std::getline(in, raw)) {
    // Trimming also drops the carriage return that getline leaves on a CRLF line ending.
    const std::u16string line = Trim(platform::WidenFromCodePage(raw));
    if (line.empty()) continue;
    // Only the first "=" splits the line, so "WS_USER=a=b" gives the value "a=b".
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) continue;  // no key
    // "WS_METHOD=" stores an empty value over an earlier one, and ApplyDefaults then fills it
    // again.
    if (std::u16string* setting = SettingFor(settings, line.substr(0, eq))) *setting = line.substr(eq + 1);
  }
}

void ReadSettingsFile(const char* path, Settings& settings) {
  std::ifstream in(path);
  if (!in) return;
  ReadSettings(in, settings);
}

// Must run after the file is read and before the constructor hands the URLs to the managers.
// WS_USER and WS_PWD have no default and may stay empty.
void ApplyDefaults(Settings& s) {
  const std::u16string host = kDefaultGatewayHost;
  auto fill = [](std::u16string& setting, const std::u16string& value) {
    if (setting.empty()) setting = value;
  };
  fill(s.WS_MATERIAL_URL,
       u"http://" + host +
           u"/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding");
  fill(s.WS_METHOD, u"Z_VQK_WS_MATERIAL");
  fill(s.WS_METHOD_URI, u"urn:sap-com:document:sap:rfc:functions");
  fill(s.WS_BOM_URL,
       u"http://" + host +
           u"/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/z_vqk_ws_document");
  fill(s.WS_BOM_METHOD, u"Z_VQK_WS_DOCUMENT");
}
