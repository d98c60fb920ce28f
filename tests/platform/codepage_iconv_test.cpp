// Code-page conversion under a code page that is neither UTF-8 nor
// ISO-8859-1 (Windows-1252, which has the euro sign at 0x80 and five bytes
// with no character), which goes through iconv. The locale is built into a
// folder of the test's own; the test is skipped where localedef is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "tests/support/thread_locale.h"
#include "tests/support/temp_dir.h"

// glibc's newlocale keeps the search path it builds from LOCPATH; that is the
// C library's own allocation, not the code under test.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace {

using platform::NarrowToCodePage;
using platform::NarrowToCodePageBounded;
using platform::WidenFromCodePage;

class CodePageIconv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing_support::TempCurrentDir();
    const std::string command =
        "localedef -c -i de_DE -f CP1252 '" + dir_->path() + "/de_DE.CP1252' >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    if (!built_) GTEST_SKIP() << "localedef could not build de_DE.CP1252";
    // newlocale reads LOCPATH at each call; the locale stays usable once made.
    setenv("LOCPATH", dir_->path().c_str(), 1);
    locale_ = new ThreadLocale("de_DE.CP1252");
    unsetenv("LOCPATH");
  }
  void TearDown() override {
    delete locale_;
    locale_ = nullptr;
  }

  static testing_support::TempCurrentDir* dir_;
  static bool built_;
  ThreadLocale* locale_ = nullptr;
};

testing_support::TempCurrentDir* CodePageIconv::dir_ = nullptr;
bool CodePageIconv::built_ = false;

TEST_F(CodePageIconv, ConvertsBothWays) {
  EXPECT_EQ(platform::ThreadCodeset(), "CP1252");
  EXPECT_EQ(WidenFromCodePage("\x80 K\xF6ln \x9C"), u"\u20AC K\u00F6ln \u0153");
  EXPECT_EQ(NarrowToCodePage(u"\u20AC K\u00F6ln \u0153"), "\x80 K\xF6ln \x9C");
}

TEST_F(CodePageIconv, UnmappedInputAndMissingCharacters) {
  // 0x81 has no character in Windows-1252.
  EXPECT_EQ(WidenFromCodePage("a\x81z"), u"a\uFFFDz");
  EXPECT_EQ(NarrowToCodePage(u"\u03A9 \U0001F600 x"), "? ? x");
  EXPECT_EQ(NarrowToCodePage(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
}

TEST_F(CodePageIconv, LongTextIsConvertedWhole) {
  std::u16string text;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    text += u"\u20AC\u03A9a";
    expected += "\x80?a";
  }
  EXPECT_EQ(NarrowToCodePage(text), expected);
  EXPECT_EQ(WidenFromCodePage(expected).size(), text.size());
}

TEST_F(CodePageIconv, BoundedCutsAndTerminates) {
  char buffer[16];
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(NarrowToCodePageBounded(u"\u20AC\u03A9abc", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "\x80?a");
  EXPECT_EQ(buffer[4], 'X');
  // A character the code page lacks, met when the room is used up, is not written.
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(NarrowToCodePageBounded(u"\u20ACa\u03A9", buffer, 3), 2u);
  EXPECT_STREQ(buffer, "\x80" "a");
  EXPECT_EQ(buffer[3], 'X');
  EXPECT_EQ(NarrowToCodePageBounded(u"abc", buffer, 1), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
