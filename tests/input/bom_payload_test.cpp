// BuildBOMParam: the I_BOM value, MENGE forms, escaping that keeps the
// fragment well-formed, component order, repeated builds, nothing built for
// an empty head, and a bill of 100,000 components.
#include <limits>
#include <string>

#include "tests/input/comma_locale.h"
#include "tests/input/service_fixture.h"
#include "vantrel.h"

namespace input_test {
namespace {

// Each test fills the head and the components through the exports, calls BuildBOMParam on the same
// service object and examines the pair it appended. The head needs a material number first, since
// nothing is built without one.
class BomPayload : public ServiceTest {};

// The fragment has its own order: IDCLA comes before MATNR although the input line gives them the
// other way round. Fields without a value stay as empty elements instead of being left out, and
// the quantity 2,5 comes out as 2.500, with a point and three decimals.
TEST_F(BomPayload, ExampleValue) {
  ASSERT_EQ(SetBOMMaterial("M1;K1"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C7;;;;;2,5;PC"), 0);
  service().BuildBOMParam();
  ASSERT_EQ(ParamCount(), 1u);
  EXPECT_EQ(service().m_params.GetTail().name, u"I_BOM");
  EXPECT_EQ(LastValue(),
            u"<HEAD><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>M1</MATNR></HEAD><COMP><item><POSTP>L</POSTP>"
            u"<POSNR>10</POSNR><IDNRK>C7</IDNRK><DOKNR></DOKNR><DOKAR></DOKAR><DOKTL></DOKTL><DOKVR></DOKVR>"
            u"<MENGE>2.500</MENGE><MEINS>PC</MEINS></item></COMP>");
}

TEST_F(BomPayload, DocumentItemCarriesItsDefaults) {
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  // Only five of the nine fields are given. The missing ones count as empty, so DOKTL, DOKVR and
  // MEINS get their defaults, while the quantity is 0 and its element stays empty.
  ASSERT_EQ(AddBOMComponent("D;20;;DOC-1;DRW"), 0);
  service().BuildBOMParam();
  EXPECT_EQ(LastValue(),
            u"<HEAD><TPINT>VQK</TPINT><IDCLA></IDCLA><MATNR>M1</MATNR></HEAD><COMP><item><POSTP>D</POSTP>"
            u"<POSNR>20</POSNR><IDNRK></IDNRK><DOKNR>DOC-1</DOKNR><DOKAR>DRW</DOKAR><DOKTL>000</DOKTL>"
            u"<DOKVR>00</DOKVR><MENGE></MENGE><MEINS>ZR</MEINS></item></COMP>");
}

TEST_F(BomPayload, HeadWithoutComponentsHasAnEmptyComp) {
  // The test for an empty head goes by length, not by visible characters, so two blanks pass and
  // are written unchanged.
  ASSERT_EQ(SetBOMMaterial("  ;K1"), 0);  // blanks are a material number
  service().BuildBOMParam();
  EXPECT_EQ(LastValue(), u"<HEAD><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>  </MATNR></HEAD><COMP></COMP>");
}

TEST_F(BomPayload, EmptyHeadBuildsNothingEvenWithComponents) {
  ASSERT_EQ(AddBOMComponent("L;10;C7;;;;;1;PC"), 0);
  service().BuildBOMParam();
  EXPECT_EQ(ParamCount(), 0u) << "head never set";
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  ClearBOMInput();
  // ClearBOMInput has removed the components as well, so one is added again to keep this a case of
  // components without a head.
  ASSERT_EQ(AddBOMComponent("L;10;C7;;;;;1;PC"), 0);
  service().BuildBOMParam();
  EXPECT_EQ(ParamCount(), 0u) << "head just cleared";
}

// The comparison with zero uses the value before rounding: 0,0004 is greater than zero and is
// written, though three decimals show it as 0.000. A nan is not greater than anything and -0
// equals zero, so both give an empty element, while inf passes the comparison and is printed as
// text.
TEST_F(BomPayload, MengeIsWrittenOnlyWhenGreaterThanZero) {
  const struct {
    const char* field;
    std::u16string menge;
  } cases[] = {
      {"2,5", u"2.500"},     {"12.3456", u"12.346"}, {"0,0004", u"0.000"}, {"1000000", u"1000000.000"},
      {"0", u""},            {"-3", u""},            {"nan", u""},         {"-0", u""},
      {"abc", u""},          {"inf", u"inf"},
  };
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  for (const auto& c : cases) {
    // Leaves a single item in the fragment, so the MENGE found below belongs to this case. The
    // parameters of earlier rounds stay in the list, which is why the newest value is read.
    service().m_bomComponents.RemoveAll();
    ASSERT_EQ(AddBOMComponent((std::string("L;10;C7;;;;;") + c.field + ";PC").c_str()), 0) << c.field;
    service().BuildBOMParam();
    EXPECT_EQ(ElementText(LastValue(), u"MENGE"), c.menge) << c.field;
  }
}

// ElementText shows the raw escaped text and ParsedText what an XML reader gets back. Together
// they catch a missing escape as well as one applied twice, which would still be well-formed.
TEST_F(BomPayload, EveryTextIsEscapedAndTheFragmentStaysWellFormed) {
  ASSERT_EQ(SetBOMMaterial("M<1>;K&\"'"), 0);
  // No text here can hold a semicolon, as it would split the line. Those in the escapes do no
  // harm, because they appear only when the fragment is built, after the split.
  ASSERT_EQ(AddBOMComponent("L;&<>;C'7\";D&<;\"'>;<&>;'\";100%;a&b"), 0);
  service().BuildBOMParam();
  const std::u16string& value = LastValue();
  EXPECT_EQ(ElementText(value, u"IDCLA"), u"K&amp;&quot;&apos;");
  EXPECT_EQ(ElementText(value, u"MATNR"), u"M&lt;1&gt;");
  EXPECT_EQ(ElementText(value, u"POSNR"), u"&amp;&lt;&gt;");
  EXPECT_EQ(ElementText(value, u"IDNRK"), u"C&apos;7&quot;");
  EXPECT_EQ(ElementText(value, u"DOKVR"), u"&apos;&quot;");
  std::string error;
  ASSERT_TRUE(IsWellFormed(value, error)) << error;
  EXPECT_EQ(ParsedText(value, "POSNR"), "&<>");
  EXPECT_EQ(ParsedText(value, "IDNRK"), "C'7\"");
  EXPECT_EQ(ParsedText(value, "DOKNR"), "D&<");
  EXPECT_EQ(ParsedText(value, "DOKAR"), "\"'>");
  EXPECT_EQ(ParsedText(value, "DOKTL"), "<&>");
  EXPECT_EQ(ParsedText(value, "DOKVR"), "'\"");
  EXPECT_EQ(ParsedText(value, "MEINS"), "a&b");
  EXPECT_EQ(ParsedText(value, "MATNR"), "M<1>");
  EXPECT_EQ(ElementText(value, u"MENGE"), u"100.000") << "a percent sign is no format";
}

// Guards against input ending up as a printf format, where %s would fetch an argument nobody
// passed and %n would write through one.
TEST_F(BomPayload, PercentSignInATextIsWrittenUnchanged) {
  ASSERT_EQ(SetBOMMaterial("M%s%n;K%d"), 0);
  ASSERT_EQ(AddBOMComponent("L;%;C%s%s;;;;;1;%n"), 0);
  service().BuildBOMParam();
  EXPECT_EQ(ElementText(LastValue(), u"MATNR"), u"M%s%n");
  EXPECT_EQ(ElementText(LastValue(), u"IDNRK"), u"C%s%s");
  EXPECT_EQ(ElementText(LastValue(), u"MEINS"), u"%n");
}

TEST_F(BomPayload, ItemsFollowTheOrderOfAcceptance) {
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  // The item numbers 30, 10, 20 are neither rising nor falling, so sorting in either direction
  // would break the expected order.
  ASSERT_EQ(AddBOMComponent("L;30;C3;;;;;1;PC"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;1;PC"), 0);
  ASSERT_EQ(AddBOMComponent("L;20;C2;;;;;1;PC"), 0);
  service().BuildBOMParam();
  const std::u16string& value = LastValue();
  const std::size_t c3 = value.find(u"C3"), c1 = value.find(u"C1"), c2 = value.find(u"C2");
  // Only C2 needs this check. npos is larger than any position, so a missing C3 or C1 fails the
  // comparisons below, but a missing C2 would pass them.
  ASSERT_NE(c2, std::u16string::npos);
  EXPECT_LT(c3, c1);
  EXPECT_LT(c1, c2);
}

// A build appends and never replaces, and the older pair keeps the text it had when it was built,
// even after the head has changed.
TEST_F(BomPayload, TwoBuildsLeaveTwoPairsTheOlderFirst) {
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  service().BuildBOMParam();
  ASSERT_EQ(SetBOMMaterial("M2"), 0);
  service().BuildBOMParam();
  ASSERT_EQ(ParamCount(), 2u);
  EXPECT_EQ(ElementText(service().m_params.GetHead().value, u"MATNR"), u"M1");
  EXPECT_EQ(ElementText(service().m_params.GetTail().value, u"MATNR"), u"M2");
  EXPECT_EQ(service().m_params.GetHead().name, u"I_BOM");
}

TEST_F(BomPayload, SameValueUnderACommaLocale) {
  ASSERT_EQ(SetBOMMaterial("M1;K1"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;2.5;PC"), 0);
  ASSERT_EQ(AddBOMComponent("L;20;C2;;;;;1,25;PC"), 0);
  service().BuildBOMParam();
  // A copy, not a reference as in other tests, because ClearBOMInput below removes the pair that
  // holds this text.
  const std::u16string expected = LastValue();
  ASSERT_EQ(ElementText(expected, u"MENGE"), u"2.500");
  // Set only after the reference value exists. From here on the C library's own number functions
  // expect a comma: strtod would read 2.5 as 2, and printf would write 2,500.
  CommaLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  ClearBOMInput();
  ASSERT_EQ(SetBOMMaterial("M1;K1"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;2.5;PC"), 0);
  ASSERT_EQ(AddBOMComponent("L;20;C2;;;;;1,25;PC"), 0);
  service().BuildBOMParam();
  EXPECT_EQ(LastValue(), expected);
}

TEST_F(BomPayload, LargeBillIsBuiltWhole) {
  // 100,000 components; a build that copied the list or the growing text
  // per component would take hours here instead of a moment.
  constexpr int kCount = 100000;
  ASSERT_EQ(SetBOMMaterial("M1"), 0);
  for (int i = 0; i < kCount; ++i) {
    // The remainder keeps POSNR within its four characters, so each number occurs ten times, while
    // the running number in IDNRK makes every component distinct.
    const std::string line = "L;" + std::to_string(i % 10000) + ";C" + std::to_string(i) + ";;;;;1,5;PC";
    ASSERT_EQ(AddBOMComponent(line.c_str()), 0);
  }
  service().BuildBOMParam();
  const std::u16string& value = LastValue();
  std::size_t items = 0;
  for (std::size_t p = value.find(u"<item>"); p != std::u16string::npos; p = value.find(u"<item>", p + 1)) ++items;
  EXPECT_EQ(items, static_cast<std::size_t>(kCount));
  EXPECT_NE(value.find(u"<IDNRK>C99999</IDNRK>"), std::u16string::npos);
  // The two closing tags have seven characters each, so the last 14 show that the text was not cut
  // off at its end.
  EXPECT_EQ(value.substr(value.size() - 14), u"</item></COMP>");
}

}  // namespace
}  // namespace input_test
