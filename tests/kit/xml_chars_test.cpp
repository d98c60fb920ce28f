// The character test of request texts (namespace and method URIs, text
// values), which passes over blocks of 16 bytes: every byte value, at every
// place in and across a block, must be judged as alone.
#include <gtest/gtest.h>

#include <string>

#include "xml_text.h"

namespace {

bool Reference(const std::string& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
    if (c == 0xEF && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(t[i + 2]) == 0xBE || static_cast<unsigned char>(t[i + 2]) == 0xBF))
      return false;
  }
  return true;
}

TEST(HasOnlyXmlChars, EveryByteAtEveryPlace) {
  for (std::size_t size : {1u, 15u, 16u, 17u, 31u, 33u, 40u}) {
    for (std::size_t at = 0; at < size; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(size, 'u');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(soapkit::HasOnlyXmlChars(text), Reference(text)) << "size " << size << " byte " << byte << " at " << at;
      }
    }
  }
}

TEST(HasOnlyXmlChars, NonCharactersFoundAcrossBlocksAndCutAtTheEnd) {
  for (std::size_t at = 0; at < 40; ++at) {
    for (const char* nonChar : {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xBF\xBD"}) {
      std::string text(40, 'u');
      text.replace(at, 3, nonChar);
      text.resize(40);  // one placed at the end is cut short, and then no non-character
      ASSERT_EQ(soapkit::HasOnlyXmlChars(text), Reference(text)) << "at " << at;
    }
  }
  EXPECT_FALSE(soapkit::HasOnlyXmlChars(std::string(20, 'a') + "\xEF\xBF\xBF" + std::string(20, 'b')));
  EXPECT_TRUE(soapkit::HasOnlyXmlChars(std::string(20, 'a') + "\t\r\n\xC3\xA4\xEF\xBF\xBD"));
}

}  // namespace
