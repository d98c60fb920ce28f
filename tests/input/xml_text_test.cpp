// Escaping of field texts and the fixed-point numbers of the payloads, which
// must match printf under the "C" locale whatever locale the host has set.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "service/xml_text.h"
#include "tests/input/comma_locale.h"
#include "tests/support/thread_locale.h"

namespace {

std::u16string Escaped(std::u16string_view text) {
  std::u16string out = u"[";
  AppendEscapedXml(out, text);
  return out;
}

TEST(AppendEscapedXml, WritesTheFivePredefinedEntities) {
  const struct {
    std::u16string text, expected;
  } cases[] = {
      {u"", u"["},
      {u"Pump", u"[Pump"},
      {u"&<>\"'", u"[&amp;&lt;&gt;&quot;&apos;"},
      {u"a&b&&c", u"[a&amp;b&amp;&amp;c"},
      {u"&amp;", u"[&amp;amp;"},  // a text is never taken for markup
      {u"100% %s %d", u"[100% %s %d"},
      {u"\u00B0 \u20AC \U0001F600 ]]>", u"[\u00B0 \u20AC \U0001F600 ]]&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.expected) << ::testing::PrintToString(c.text);
}

std::string Fixed(double value, int decimals) {
  std::u16string out;
  AppendPositiveFixed(out, value, decimals);
  return std::string(out.begin(), out.end());
}

TEST(AppendPositiveFixed, OnlyValuesGreaterThanZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {12.3456, 3, "12.346"}, {0.0001, 3, "0.000"}, {0.0004, 3, "0.000"},
      {2.5, 3, "2.500"},      {1000000, 3, "1000000.000"}, {7, 2, "7.00"},
      {0, 3, ""},             {-0.0, 3, ""},        {-1, 3, ""},
      {nan, 3, ""},           {-nan, 2, ""},        {std::numeric_limits<double>::infinity(), 3, "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.expected) << c.value << " %." << c.decimals;
}

// The same digits as printf, ties and extremes included.
const double kPrintfValues[] = {0.125, 0.375, 2.675, 1.0005, 0.0005, 0.0015, 1e-300, DBL_TRUE_MIN, 1e22,
                                9007199254740993.0, 123456789.987654321, DBL_MAX};

TEST(AppendPositiveFixed, WritesWhatPrintfWritesUnderTheCLocale) {
  ThreadLocale c("C");
  for (double value : kPrintfValues) {
    for (int decimals : {2, 3}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      EXPECT_EQ(Fixed(value, decimals), expected) << value;
    }
  }
}

// Quantities and prices of up to 15 digits take a shorter road than the
// general one: its digits must be printf's for every magnitude, at the ties
// (eighths are exact, so k/8 at two decimals ends in exactly 5) and at the
// edge where the short road ends.
TEST(AppendPositiveFixed, TheShortRoadWritesWhatPrintfWrites) {
  ThreadLocale c("C");
  std::vector<double> values = {1e15, std::nextafter(1e15, 0.0), 999999999999999.9, 0.5, 1.5, 2.5, 0.05, 0.005};
  for (int k = 1; k < 400; ++k) values.push_back(k / 8.0);
  // Where the exponent crosses the edges of the integer arithmetic: the
  // rest wider than 63 bits, and whole numbers from 2^52 on.
  for (int e : {-1074, -1022, -80, -65, -64, -63, -62, -12, -11, -10, -1, 0, 1, 49, 50, 51, 52}) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 3 * p})
      if (v > 0) values.push_back(v);  // below the least one there is only 0, which is never written
  }
  std::mt19937_64 random(20261227);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_int_distribution<int>(-8, 16)(random));
    values.push_back(std::uniform_real_distribution<double>(0, 1)(random) * magnitude);
    values.push_back(std::round(std::uniform_real_distribution<double>(0, 1e6)(random)) / 1000);
  }
  for (double value : values) {
    for (int decimals : {0, 2, 3}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      if (Fixed(value, decimals) != expected) {
        ADD_FAILURE() << std::hexfloat << value << " %." << decimals << "f: " << Fixed(value, decimals) << " vs "
                      << expected;
        return;
      }
    }
  }
}

TEST(AppendPositiveFixed, KeepsThePointUnderACommaLocale) {
  input_test::CommaLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  char host[32];
  std::snprintf(host, sizeof host, "%.3f", 2.5);
  ASSERT_STREQ(host, "2,500") << "the host's own printf now writes a comma";
  EXPECT_EQ(Fixed(2.5, 3), "2.500");
  EXPECT_EQ(Fixed(12.3456, 3), "12.346");
  EXPECT_EQ(Fixed(7, 2), "7.00");
}

TEST(AppendTextElement, EscapesTheTextAndKeepsBothTags) {
  std::u16string out;
  AppendTextElement(out, u"MAKTX_IT", u"A&B");
  AppendTextElement(out, u"MEINS", u"");
  AppendNumberElement(out, u"PESOKG", 0, 3);
  AppendNumberElement(out, u"MENGE", 2.5, 3);
  EXPECT_EQ(out, u"<MAKTX_IT>A&amp;B</MAKTX_IT><MEINS></MEINS><PESOKG></PESOKG><MENGE>2.500</MENGE>");
}

// Fields are tested eight units at a time for anything to escape: every
// unit value, at every place in and after a block, must be seen.
TEST(AppendTextElement, EveryUnitValueAtEveryPositionIsEscapedAsAlone) {
  auto entity = [](char16_t c) -> std::u16string {
    switch (c) {
      case u'&': return u"&amp;";
      case u'<': return u"&lt;";
      case u'>': return u"&gt;";
      case u'"': return u"&quot;";
      case u'\'': return u"&apos;";
      case u'\r': return u"&#13;";
      default: return std::u16string(1, c);
    }
  };
  // Both ways of writing an element, and texts shorter than one block of
  // eight, exactly one, and across blocks with an overlapping last one.
  auto appended = [](std::u16string_view text) {
    std::u16string out;
    AppendTextElement(out, u"F", text);
    return out;
  };
  auto written = [](std::u16string_view text) {
    PayloadWriter out;
    out.TextElement(u"F", text);
    const platform::LargeU16String taken = out.Take();
    return std::u16string(taken.begin(), taken.end());
  };
  for (std::size_t length : {5, 8, 18}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::u16string text(length, u'x');
      for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t c = static_cast<char16_t>(unit);
        text[at] = c;
        const std::u16string expected =
            u"<F>" + std::u16string(at, u'x') + entity(c) + std::u16string(length - 1 - at, u'x') + u"</F>";
        if (appended(text) != expected || written(text) != expected) {
          ADD_FAILURE() << "unit " << unit << " at " << at << " of " << length;
          return;
        }
      }
    }
  }
}

// The writer fills a block on the stack and hands it on when full: elements
// that end on, straddle or exceed a block, with and without escapes, must
// give the very text the Append functions give.
TEST(PayloadWriter, SameTextAsTheAppendFunctionsAcrossBlocks) {
  const char16_t alphabet[] = u"ab<&>\"'\r\u00B0\u20AC;9 ";
  const int letters = static_cast<int>(sizeof alphabet / sizeof alphabet[0]) - 1;
  std::mt19937 random(7);
  auto pick = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
  for (int round = 0; round < 40; ++round) {
    PayloadWriter writer(round % 2 == 0 ? 0 : 5000);
    std::u16string expected;
    const bool escapes = round % 4 < 2;
    for (int op = 0; op < 60; ++op) {
      // Mostly short fields, now and then one longer than a whole block.
      const std::size_t length = static_cast<std::size_t>(pick(10) == 0 ? pick(5000) : pick(40));
      std::u16string text(length, u'p');
      for (char16_t& c : text) c = alphabet[pick(escapes ? letters : 2)];
      switch (pick(4)) {
        case 0:
          writer.Markup(text);
          expected += text;
          break;
        case 1: {
          const double value = pick(3) == 0 ? 1e300 : pick(100000) / 7.0;
          writer.NumberElement(u"MENGE", value, 3);
          AppendNumberElement(expected, u"MENGE", value, 3);
          break;
        }
        default:
          writer.TextElement(u"MAKTX_IT", text);
          AppendTextElement(expected, u"MAKTX_IT", text);
      }
    }
    const platform::LargeU16String taken = writer.Take();
    const std::u16string got(taken.begin(), taken.end());
    if (got != expected) {
      std::size_t at = 0;
      while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
      ADD_FAILURE() << "round " << round << ": the texts part at unit " << at << " of " << expected.size();
      return;
    }
  }
}

}  // namespace
