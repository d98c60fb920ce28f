// Code-page conversion under the two locales every machine has: "C" (taken as
// ISO-8859-1, so every byte survives a round trip) and "C.UTF-8". The thread's
// own locale decides, so each test sets it on the test thread only.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "tests/support/thread_locale.h"

namespace {

using platform::IsAscii;
using platform::NarrowToCodePage;
using platform::NarrowToCodePageBounded;
using platform::WidenFromCodePage;

const std::u16string kReplacement(1, u'\uFFFD');
const std::u16string kGrinning = u"\U0001F600";  // outside the BMP: a surrogate pair

TEST(CodePageLatin1, EveryByteMapsAndSurvivesRoundTrip) {
  ThreadLocale c("C");
  EXPECT_EQ(platform::ThreadCodeset(), "ISO-8859-1");
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = WidenFromCodePage(all);
  ASSERT_EQ(wide.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(wide[b], static_cast<char16_t>(b)) << b;
  EXPECT_EQ(NarrowToCodePage(wide), all);
}

TEST(CodePageLatin1, CharactersTheCodePageLacksBecomeQuestionMarks) {
  ThreadLocale c("C");
  EXPECT_EQ(NarrowToCodePage(u"K\u00F6ln \u20AC\u0100"), "K\xF6ln ??");
  // One character outside the BMP is one "?", not one per surrogate.
  EXPECT_EQ(NarrowToCodePage(u"a" + kGrinning + u"b"), "a?b");
  // A lone surrogate is no character of any code page.
  EXPECT_EQ(NarrowToCodePage(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");
  EXPECT_EQ(NarrowToCodePage(std::u16string(1, char16_t(0xDC00))), "?");
}

// Texts are narrowed 16 units at a time, their last units 8 at a time in
// blocks that may overlap; a unit the block test must stop at can stand
// anywhere in or across a block, in a text of any length.
TEST(CodePage, AUnitOutsideTheFastRangeIsFoundAtEveryPositionOfEveryLength) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    ThreadLocale l(locale);
    const bool latin1 = std::strcmp(locale, "C") == 0;
    for (char16_t odd : {char16_t(0x00E4), char16_t(0x20AC)}) {
      const std::string oddBytes = odd == 0x00E4 ? (latin1 ? "\xE4" : "\xC3\xA4") : (latin1 ? "?" : "\xE2\x82\xAC");
      for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
          std::u16string text(length, u'x');
          text[at] = odd;
          std::string expected(length, 'x');
          expected.replace(at, 1, oddBytes);
          SCOPED_TRACE(std::string(locale) + " length " + std::to_string(length) + " at " + std::to_string(at));
          ASSERT_EQ(NarrowToCodePage(text), expected);
          char bounded[64];
          ASSERT_EQ(NarrowToCodePageBounded(text, bounded, sizeof bounded), expected.size());
          ASSERT_EQ(std::string(bounded), expected);
          // Cut one byte short of the whole: the odd unit must not be split or passed.
          const std::size_t cut = NarrowToCodePageBounded(text, bounded, expected.size());
          ASSERT_EQ(std::string(bounded, cut), at + 1 == length ? expected.substr(0, at) : expected.substr(0, cut));
        }
        const std::u16string plain(length, u'y');
        char bounded[64];
        ASSERT_EQ(NarrowToCodePage(plain), std::string(length, 'y'));
        ASSERT_EQ(NarrowToCodePageBounded(plain, bounded, sizeof bounded), length);
        ASSERT_EQ(std::string(bounded), std::string(length, 'y'));
      }
    }
  }
}

// The ASCII test looks at 64, then 16, then 8 bytes at a time: a high byte
// must be seen in every block, in every tail and at either end.
TEST(CodePage, IsAsciiFindsAHighByteAtEveryPositionOfEveryLength) {
  for (std::size_t size = 0; size <= 140; ++size) {
    std::string text(size, 'a');
    EXPECT_TRUE(IsAscii(text)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      text[at] = '\x80';
      EXPECT_FALSE(IsAscii(text)) << "size " << size << " at " << at;
      text[at] = '\xFF';
      EXPECT_FALSE(IsAscii({text.data() + at, size - at})) << "size " << size << " from " << at;
      text[at] = '\x7F';
    }
    EXPECT_TRUE(IsAscii(text)) << size;
  }
}

TEST(CodePageUtf8, ConvertsBothWaysIncludingNonBmp) {
  ThreadLocale utf8("C.UTF-8");
  EXPECT_EQ(platform::ThreadCodeset(), "UTF-8");
  const std::string bytes = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";
  const std::u16string text = u"Gr\u00FC\u00DFe \u20AC " + kGrinning;
  EXPECT_EQ(WidenFromCodePage(bytes), text);
  EXPECT_EQ(NarrowToCodePage(text), bytes);
  EXPECT_EQ(NarrowToCodePage(std::u16string(u"x") + char16_t(0xDBFF) + u"y"), "x?y");
}

TEST(CodePageUtf8, InvalidInputBecomesReplacementWithoutLosingNeighbours) {
  ThreadLocale utf8("C.UTF-8");
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"stray continuation byte", "a\x80z", u"a" + kReplacement + u"z"},
      {"byte that starts nothing", "a\xFFz", u"a" + kReplacement + u"z"},
      {"sequence cut at the end", "ab\xE2\x82", u"ab" + kReplacement + kReplacement},
      {"lead byte before an ASCII byte", "\xC3z", kReplacement + u"z"},
      {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
      {"encoded surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
  };
  for (const Case& c : cases) EXPECT_EQ(WidenFromCodePage(c.bytes), c.expected) << c.name;
}

TEST(CodePage, EmptyTextAndEmbeddedZeroBytes) {
  for (const char* name : {"C", "C.UTF-8"}) {
    ThreadLocale locale(name);
    EXPECT_EQ(WidenFromCodePage(""), u"") << name;
    EXPECT_EQ(NarrowToCodePage(u""), "") << name;
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(WidenFromCodePage(withZero), std::u16string(u"a\0b", 3)) << name;
    EXPECT_EQ(NarrowToCodePage(std::u16string(u"a\0b", 3)), withZero) << name;
  }
}

TEST(CodePage, LocaleOfTheCallingThreadDecides) {
  ThreadLocale utf8("C.UTF-8");
  std::string other;
  // A thread that set no locale of its own runs under the global "C" locale.
  std::thread([&] { other = NarrowToCodePage(u"\u00E9"); }).join();
  EXPECT_EQ(other, "\xE9");
  EXPECT_EQ(NarrowToCodePage(u"\u00E9"), "\xC3\xA9");
}

// The bounded variant writes into a caller's buffer: never past capacity - 1
// bytes, never half a character, always a terminating zero.
struct BoundedCase {
  const char* name;
  const char* locale;
  std::u16string text;
  std::size_t capacity;
  std::string expected;
};

void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name; }

class CodePageBounded : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(CodePageBounded, CutsAtCharacterBoundaryAndTerminates) {
  const BoundedCase& c = GetParam();
  ThreadLocale locale(c.locale);
  char buffer[32];
  std::memset(buffer, 'X', sizeof buffer);
  const std::size_t written = NarrowToCodePageBounded(c.text, buffer, c.capacity);
  EXPECT_EQ(written, c.expected.size());
  EXPECT_EQ(std::string(buffer, written), c.expected);
  EXPECT_EQ(buffer[written], '\0');
  for (std::size_t i = c.capacity; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'X') << "wrote past capacity at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageBounded,
    ::testing::Values(BoundedCase{"Latin1RoomForNothing", "C", u"abcd", 1, ""},
                      BoundedCase{"Latin1Cut", "C", u"abcd", 3, "ab"},
                      BoundedCase{"Latin1ExactFit", "C", u"abcd", 5, "abcd"},
                      BoundedCase{"Latin1Roomy", "C", u"abcd", 9, "abcd"},
                      BoundedCase{"Latin1NonBmpIsOneByte", "C", u"a" + kGrinning + u"b", 3, "a?"},
                      // "€" takes three bytes: two bytes of room are not enough for it.
                      BoundedCase{"Utf8CutBeforeThreeByteChar", "C.UTF-8", u"ab\u20AC", 5, "ab"},
                      BoundedCase{"Utf8ThreeByteCharFits", "C.UTF-8", u"ab\u20AC", 6, "ab\xE2\x82\xAC"},
                      BoundedCase{"Utf8CutBeforeTwoByteChar", "C.UTF-8", u"\u00E9\u00E9", 4, "\xC3\xA9"},
                      BoundedCase{"Utf8CutBeforeNonBmp", "C.UTF-8", u"a" + kGrinning, 5, "a"},
                      BoundedCase{"Utf8NonBmpFits", "C.UTF-8", u"a" + kGrinning, 6, "a\xF0\x9F\x98\x80"},
                      BoundedCase{"Utf8Empty", "C.UTF-8", u"", 4, ""}),
    [](const ::testing::TestParamInfo<BoundedCase>& info) { return std::string(info.param.name); });

TEST(CodePageBoundedEdges, NullBufferOrZeroCapacityWritesNothing) {
  char buffer[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(NarrowToCodePageBounded(u"abc", nullptr, 10), 0u);
  EXPECT_EQ(NarrowToCodePageBounded(u"abc", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], 'X');
}

// The UTF-8 side that the kit uses towards the wire.
TEST(CodePageUtf8Bridge, ConvertsBetweenCodePageAndUtf8) {
  {
    ThreadLocale c("C");
    EXPECT_EQ(platform::CodePageToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(platform::Utf8ToCodePage("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), "caf\xE9 ? ?");
    std::string out;
    EXPECT_TRUE(platform::CharsetToCodePage("\xE9t\xE9", "ISO-8859-1", out));
    EXPECT_EQ(out, "\xE9t\xE9");
    EXPECT_FALSE(platform::CharsetToCodePage("abc", "NO-SUCH-CHARSET", out));
    EXPECT_EQ(out, "");
  }
  {
    ThreadLocale utf8("C.UTF-8");
    EXPECT_EQ(platform::CodePageToUtf8("a\xFFz"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(platform::Utf8ToCodePage("a\xFFz"), "a?z");
    std::string out;
    EXPECT_TRUE(platform::CharsetToCodePage("\xE9", "ISO-8859-1", out));
    EXPECT_EQ(out, "\xC3\xA9");
  }
}

}  // namespace
