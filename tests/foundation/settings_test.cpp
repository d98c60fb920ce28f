// The settings reader and the defaults over a table of settings files: what
// each line shape does to the seven settings after the defaults are applied.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "service/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// The default addresses are spelled out here instead of being taken from the code under test, so
// that a changed default fails these tests.
const std::u16string kMaterialUrl =
    u"http://sap-gateway:8000/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/"
    u"z_vqk_ws_material_binding";
const std::u16string kBomUrl =
    u"http://sap-gateway:8000/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/"
    u"z_vqk_ws_document";

// WS_USER and WS_PWD stay empty, since there is no default account.
Settings Defaults() {
  Settings s;
  s.WS_MATERIAL_URL = kMaterialUrl;
  s.WS_METHOD = u"Z_VQK_WS_MATERIAL";
  s.WS_METHOD_URI = u"urn:sap-com:document:sap:rfc:functions";
  s.WS_BOM_URL = kBomUrl;
  s.WS_BOM_METHOD = u"Z_VQK_WS_DOCUMENT";
  return s;
}

std::string Show(const Settings& s) {
  std::string out;
  auto add = [&](const char* key, const std::u16string& v) {
    out += std::string(key) + "=";
    for (char16_t c : v) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        // Large enough for the backslash, the u, four hex digits and the terminating NUL, 7 bytes
        // in all; a char16_t never needs more than four digits.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
        out += escaped;
      }
    }
    out += " (" + std::to_string(v.size()) + ")\n";
  };
  add("WS_MATERIAL_URL", s.WS_MATERIAL_URL);
  add("WS_USER", s.WS_USER);
  add("WS_PWD", s.WS_PWD);
  add("WS_METHOD", s.WS_METHOD);
  add("WS_METHOD_URI", s.WS_METHOD_URI);
  add("WS_BOM_URL", s.WS_BOM_URL);
  add("WS_BOM_METHOD", s.WS_BOM_METHOD);
  return out;
}

// Defaults are applied after reading because they fill whatever is still empty; this is how
// "WS_METHOD=" ends up as the default method.
Settings Read(const std::string& content) {
  Settings s;
  std::istringstream in(content);
  ReadSettings(in, s);
  ApplyDefaults(s);
  return s;
}

struct SettingsCase {
  const char* name;
  std::string content;
  // Applied to a fresh Defaults(), so a row states only its differences; an empty function means
  // that the file must leave every default in place.
  std::function<void(Settings&)> change;  // what the file changes from the defaults
};

// 5027 characters: 23 before the run of p, 5000 of them and 4 after. A reader with a fixed line
// buffer of a few thousand characters would cut it.
const std::string kLongUrl = "https://127.0.0.1:8443/" + std::string(5000, 'p') + "/end";

TEST(SettingsFile, EachLineShapeGivesTheExpectedSettings) {
  const SettingsCase cases[] = {
      {"empty file", "", [](Settings&) {}},
      {"blank lines, lines without '=' and lines with an empty key",
       "\n   \n\t\r\nWS_USER\njust words\n=alice\n  =x\n", [](Settings&) {}},
      {"every key set",
       "WS_MATERIAL_URL=http://m\nWS_USER=alice\nWS_PWD=pw\nWS_METHOD=ZM\nWS_METHOD_URI=urn:u\n"
       "WS_BOM_URL=http://b\nWS_BOM_METHOD=ZB\n",
       [](Settings& s) {
         // Replaces all seven settings by position, so the values must follow the order of the
         // members in Settings.
         s = Settings{u"http://m", u"alice", u"pw", u"ZM", u"urn:u", u"http://b", u"ZB"};
       }},
      {"empty value keeps the default, and the user empty", "WS_METHOD=\nWS_USER=\nWS_BOM_URL=\n",
       [](Settings&) {}},
      {"last line of a key wins", "WS_USER=first\nWS_METHOD=ZX\nWS_USER=second\n",
       [](Settings& s) {
         s.WS_USER = u"second";
         s.WS_METHOD = u"ZX";
       }},
      {"a later empty value wins too, then the default applies", "WS_METHOD=ZX\nWS_PWD=pw\nWS_METHOD=\nWS_PWD=\n",
       [](Settings&) {}},
      {"key in other letter case is ignored", "ws_user=a\nWs_Pwd=b\nWS_METHOd=c\n", [](Settings&) {}},
      {"blank before '=' belongs to the key", "WS_USER =alice\nWS_PWD\t=pw\n", [](Settings&) {}},
      {"blank after '=' belongs to the value", "WS_USER= alice\nWS_PWD=\tpw\n",
       [](Settings& s) {
         // The blank survives because only the ends of the whole line are trimmed, and here it
         // stands inside the line, right after the '='.
         s.WS_USER = u" alice";
         s.WS_PWD = u"\tpw";
       }},
      {"blanks at the ends of a line are dropped", "   WS_USER=alice  \t\n\tWS_PWD=p w \n",
       [](Settings& s) {
         s.WS_USER = u"alice";
         s.WS_PWD = u"p w";
       }},
      {"'=' inside a value is kept; only the first splits", "WS_PWD=a=b==c\nWS_METHOD_URI==urn\n",
       [](Settings& s) {
         // The value is everything after the first '=', so "WS_METHOD_URI==urn" gives "=urn".
         s.WS_PWD = u"a=b==c";
         s.WS_METHOD_URI = u"=urn";
       }},
      {"CR LF line ends, last line without line end", "WS_USER=alice\r\nWS_PWD=pw\r\nWS_METHOD=ZM",
       [](Settings& s) {
         // The CR must not become part of a value: with it, the user would show as 6 characters
         // instead of 5.
         s.WS_USER = u"alice";
         s.WS_PWD = u"pw";
         s.WS_METHOD = u"ZM";
       }},
      {"unknown keys change nothing", "WS_USERS=a\nWS=b\nWS_PWD_OLD=c\nX=d\n", [](Settings&) {}},
      {"a long line is read whole", "WS_MATERIAL_URL=" + kLongUrl + "\r\nWS_USER=alice\n",
       [](Settings& s) {
         // Widening character by character is enough because the address is pure ASCII.
         s.WS_MATERIAL_URL = std::u16string(kLongUrl.begin(), kLongUrl.end());
         s.WS_USER = u"alice";
       }},
      // The test thread runs under the C locale: bytes above 127 are ISO-8859-1.
      {"bytes above 127", "WS_PWD=p\xE4ss\xFF\n", [](Settings& s) { s.WS_PWD = u"p\u00E4ss\u00FF"; }},
  };
  // Both sides go through Show, so one comparison covers all seven settings, including those the
  // row does not mention; the row's name identifies a failure.
  for (const SettingsCase& c : cases) {
    Settings expected = Defaults();
    c.change(expected);
    EXPECT_EQ(Show(Read(c.content)), Show(expected)) << c.name;
  }
}

// Puts the same relative name through three states in turn: absent, a directory and a regular
// file. Each state starts with a new Settings object, so nothing carries over from the one before.
TEST(SettingsFile, ReadsTheFileByItsRelativeNameAndToleratesItsAbsence) {
  testing_support::TempCurrentDir dir;
  Settings missing;
  ReadSettingsFile("wbs.txt", missing);
  ApplyDefaults(missing);
  EXPECT_EQ(Show(missing), Show(Defaults()));

  // A directory of that name cannot be read as a file: no settings, no failure.
  std::filesystem::create_directory("wbs.txt");
  Settings unreadable;
  ReadSettingsFile("wbs.txt", unreadable);
  ApplyDefaults(unreadable);
  EXPECT_EQ(Show(unreadable), Show(Defaults()));
  // The directory has to go before a regular file of the same name can be written.
  std::filesystem::remove("wbs.txt");

  dir.WriteFile("wbs.txt", "WS_USER=alice\r\nWS_PWD=pw\r\n");
  Settings present;
  ReadSettingsFile("wbs.txt", present);
  ApplyDefaults(present);
  Settings expected = Defaults();
  expected.WS_USER = u"alice";
  expected.WS_PWD = u"pw";
  EXPECT_EQ(Show(present), Show(expected));
}

TEST(SettingsFile, DefaultsFillOnlyEmptySettings) {
  // The values are given by position: the first, fifth and seventh are set and must be kept. Of
  // the four empty ones, WS_METHOD and WS_BOM_URL receive defaults, while WS_USER and WS_PWD stay
  // empty.
  Settings s{u"http://mine", u"", u"", u"", u"urn:mine", u"", u"ZB"};
  ApplyDefaults(s);
  Settings expected = Defaults();
  expected.WS_MATERIAL_URL = u"http://mine";
  expected.WS_METHOD_URI = u"urn:mine";
  expected.WS_BOM_METHOD = u"ZB";
  EXPECT_EQ(Show(s), Show(expected));
}

}  // namespace
