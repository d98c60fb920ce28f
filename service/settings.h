// The seven settings and the reader of the settings file "wbs.txt":
// KEY=VALUE lines, keys compared exactly, the last line of a key deciding.
#pragma once

#include <istream>
#include <string>

// Host of the two default endpoint URLs.
inline constexpr char16_t kDefaultGatewayHost[] = u"sap-gateway:8000";

struct Settings {
  std::u16string WS_MATERIAL_URL;
  std::u16string WS_USER;
  std::u16string WS_PWD;
  std::u16string WS_METHOD;
  std::u16string WS_METHOD_URI;
  std::u16string WS_BOM_URL;
  std::u16string WS_BOM_METHOD;
};

// Applies every line of the stream to `settings` (lines that set none of the
// seven keys change nothing).
void ReadSettings(std::istream& in, Settings& settings);

// Reads the file at `path` if it can be opened; a missing file is no error.
void ReadSettingsFile(const char* path, Settings& settings);

// Gives every empty setting that has a default its default.
void ApplyDefaults(Settings& settings);
