// The input-line rules: widening in the thread's code page, the length bound,
// splitting at ";" into a fixed number of fields, the decimal-comma rule and
// reading numbers with a point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "service/input_line.h"
#include "tests/input/comma_locale.h"
#include "tests/support/thread_locale.h"

namespace {

struct SplitCase {
  std::u16string line;
  std::size_t count;
  std::vector<std::u16string> fields;
};

TEST(SplitInputFields, CutsAtEverySemicolonIntoExactlyNFields) {
  const SplitCase cases[] = {
      {u"a;;c", 3, {u"a", u"", u"c"}},
      {u"a;b;", 3, {u"a", u"b", u""}},
      {u";", 3, {u"", u"", u""}},
      {u"", 3, {u"", u"", u""}},
      {u"abc", 3, {u"abc", u"", u""}},
      {u"1;2;3;4", 2, {u"1", u"2"}},
      {u"x;y", 2, {u"x", u"y"}},
      {u" 12 ;", 2, {u" 12 ", u""}},
      {u"a;b\r\n", 2, {u"a", u"b\r\n"}},  // a line end belongs to the last field
      {u"a,b;c\td", 2, {u"a,b", u"c\td"}},   // only ";" separates
      {u"only;one", 1, {u"only"}},
      {u"\U0001F600;x", 2, {u"\U0001F600", u"x"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitInputFields(c.line, c.count), c.fields) << "line \"" << ::testing::PrintToString(c.line) << "\"";
  }
}

// A line is searched for ";" eight units at a time: a separator at any
// place in or across a block, and a count that ends inside a block.
TEST(SplitInputFields, SeparatorsAtEveryPlaceOfALongLine) {
  for (std::size_t fieldsInLine = 1; fieldsInLine < 12; ++fieldsInLine) {
    for (std::size_t width = 0; width < 10; ++width) {
      std::u16string line;
      std::vector<std::u16string> all;
      for (std::size_t f = 0; f < fieldsInLine; ++f) {
        all.push_back(std::u16string((width + f) % 9, static_cast<char16_t>(u'a' + f)));
        line += (f == 0 ? u"" : u";") + all.back();
      }
      for (std::size_t count = 1; count <= 16; ++count) {
        std::vector<std::u16string> expected(count);
        for (std::size_t f = 0; f < count && f < all.size(); ++f) expected[f] = all[f];
        EXPECT_EQ(SplitInputFields(line, count), expected) << ::testing::PrintToString(line) << " count " << count;
      }
    }
  }
}

TEST(WidenInputLine, NullAndEmptyLinesAreEmpty) {
  EXPECT_EQ(WidenInputLine(nullptr), u"");
  EXPECT_EQ(WidenInputLine(""), u"");
}

TEST(WidenInputLine, BoundOfOneGigabyteLessOne) {
  EXPECT_TRUE(FitsInputLine(0));
  EXPECT_TRUE(FitsInputLine(1073741822));
  EXPECT_FALSE(FitsInputLine(1073741823));
  EXPECT_FALSE(FitsInputLine(std::numeric_limits<std::size_t>::max()));
}

TEST(WidenInputLine, ReadsBytesInTheThreadsCodePage) {
  {
    ThreadLocale c("C");  // ISO-8859-1: every byte is one character
    EXPECT_EQ(WidenInputLine("A\xB0\xE4;"), u"A\u00B0\u00E4;");
  }
  {
    ThreadLocale utf8("C.UTF-8");
    const std::u16string text = WidenInputLine("\xC3\xA4\xC2\xB0;\xF0\x9F\x98\x80;\xB0");
    EXPECT_EQ(text, u"\u00E4\u00B0;\U0001F600;\uFFFD");
    const std::vector<std::u16string> fields = SplitInputFields(text, 3);
    EXPECT_EQ(fields[0].size(), 2u) << "two bytes, one code unit each character";
    EXPECT_EQ(fields[1].size(), 2u) << "a character beyond the BMP counts as two code units";
  }
}

TEST(ApplyDecimalComma, ReplacesEveryCommaAndNothingElse) {
  std::u16string unit = u"K,G";
  ApplyDecimalComma(unit);
  EXPECT_EQ(unit, u"K.G");
  std::u16string many = u",1,2;3 ,";
  ApplyDecimalComma(many);
  EXPECT_EQ(many, u".1.2;3 .");
}

// The input calls apply the rule to views of a split line; a field the line
// did not have is an empty view that points nowhere in it.
TEST(ApplyDecimalComma, WorksOnTheFieldsOfASplitLineIncludingMissingOnes) {
  std::u16string line = u"1,5;a,b";
  const InputFieldViews fields = SplitInputFieldViews(line, 4);
  for (std::size_t i = 0; i < 4; ++i) ApplyDecimalComma(line, fields[i]);
  EXPECT_EQ(line, u"1.5;a.b");
}

struct NumberCase {
  std::u16string field;  // as the host gave it, before the comma rule
  double value;
};

// Each field goes through the comma rule and then ReadNumber, as the input
// calls do.
double Read(std::u16string field) {
  ApplyDecimalComma(field);
  return ReadNumber(field);
}

const NumberCase kNumberCases[] = {
    {u"1,5", 1.5},
    {u"1.5", 1.5},
    {u"1.234,5", 1.234},  // becomes 1.234.5; reading stops at the second point
    {u"2,5,0", 2.5},
    {u"1.5abc", 1.5},
    {u"", 0},
    {u"abc", 0},
    {u" 2", 2},
    {u"\t\n 7", 7},
    {u"-3", -3},
    {u"+4", 4},
    {u".5", 0.5},
    {u"5.", 5},
    {u"2e3", 2000},
    {u"2E-2", 0.02},
    {u"1e", 1},   // an exponent without digits is not part of the number
    {u"-", 0},
    {u"e5", 0},
    {u"- 1", 0},
    {u"0x1A", 26},  // hexadecimal, as strtod reads it
    {u"12\u00B0", 12},
    {u"\u0661", 0},  // a digit of another script is no digit here
    {u"00:30", 0},
    {u"1:30", 1},
    {std::u16string(300, u'0') + u"1,25", 1.25},  // longer than any small buffer
};

TEST(ReadNumber, ReadsTheLongestLeadingNumber) {
  for (const NumberCase& c : kNumberCases)
    EXPECT_DOUBLE_EQ(Read(c.field), c.value) << ::testing::PrintToString(c.field);
}

// Plain decimals take a shortcut past strtod; it must give the very same
// double, to the last bit, including where rounding is at stake.
TEST(ReadNumber, PlainDecimalsReadBitForBitAsStrtodReadsThem) {
  const char* const texts[] = {"0", "7", "0.1", "2.675", "1.005", "0.3", "123456789012345", "12345678901234.5",
                               ".000000000000001", "999999999999999", "4503599627370497", "9007199254740993",
                               "5.", ".5", "00000000000000001", "3.14159265358979", "0.000000000000000000001",
                               // at the edges of the shortcut: no digit, 16 digits, a second point
                               ".", "1234567890123456", "123456789012345.", "9999999999999999", "1.2.3"};
  for (const char* text : texts) {
    const std::u16string field(text, text + std::strlen(text));
    EXPECT_EQ(Read(field), std::strtod(text, nullptr)) << text;
  }
}

TEST(ReadNumber, InfinityAndNotANumberAsStrtodReadsThem) {
  EXPECT_EQ(Read(u"inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Read(u"-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Read(u"1e999"), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(Read(u"nan")));
  EXPECT_TRUE(std::isnan(Read(u" NaN(1)x")));
}

TEST(ReadNumber, KeepsThePointUnderACommaLocale) {
  input_test::CommaLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  ASSERT_EQ(strtod("1.5", nullptr), 1) << "the host's own runtime now stops at the point";
  for (const NumberCase& c : kNumberCases)
    EXPECT_DOUBLE_EQ(Read(c.field), c.value) << ::testing::PrintToString(c.field);
}

}  // namespace
