// BuildMaterialParam: the I_MATERIAL value, its number forms, the routing
// items and their order, escaping that keeps the fragment well-formed, and
// nothing built for an empty record.
#include <array>
#include <limits>
#include <string>

#include "tests/input/comma_locale.h"
#include "tests/input/service_fixture.h"
#include "vantrel.h"

namespace input_test {
namespace {

// Tests here may write the record directly, which separates what BuildMaterialParam does from how
// a line is read. AddMaterial is used where the path from line to value matters.
class MaterialPayload : public ServiceTest {
 protected:
  vqkMaterial& material() { return service().m_material; }
  // Sets the three texts that a line must have. BuildMaterialParam queues nothing for an empty
  // record, so a test that skips this has to fill the members itself.
  void Fill() {
    material().IDCLA = u"K1";
    material().MATNR = u"M1";
    material().MAKTX_IT = u"Pump";
  }
  // The ROUTING content built from these eight times.
  std::u16string Routing(const std::array<std::u16string, 8>& times) {
    Fill();
    material().ZTEMPO = times;
    // Each call queues one more parameter, and LastValue reads the newest, so a test can call
    // Routing repeatedly without clearing in between.
    service().BuildMaterialParam();
    return ElementText(LastValue(), u"ROUTING");
  }
};

TEST_F(MaterialPayload, ExampleValue) {
  // The weight "2,5" is written as 2.500 and the price 0 as an empty element. Field 12 is the
  // fourth time and gives the COL item; the 0 in field 14, the sixth time, gives no item at all.
  ASSERT_EQ(AddMaterial("K1;M1;Pump;Pump;PC;2,5;0;;;;;1,5;;0"), 0);
  service().BuildMaterialParam();
  ASSERT_EQ(ParamCount(), 1u);
  EXPECT_EQ(service().m_params.GetTail().name, u"I_MATERIAL");
  EXPECT_EQ(LastValue(),
            u"<MATERIAL><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>M1</MATNR><MAKTX_IT>Pump</MAKTX_IT>"
            u"<MAKTX_EN>Pump</MAKTX_EN><MEINS>PC</MEINS><PESOKG>2.500</PESOKG><PRZPIAN></PRZPIAN></MATERIAL>"
            u"<VENDOR></VENDOR><ROUTING><item><ZFASE>COL</ZFASE><ZTEMPO>1.5</ZTEMPO></item></ROUTING>");
}

// A record that was never filled and one that was filled and cleared must behave alike.
TEST_F(MaterialPayload, EmptyRecordBuildsNothing) {
  service().BuildMaterialParam();
  EXPECT_EQ(ParamCount(), 0u) << "never filled";
  ASSERT_EQ(AddMaterial("K1;M1;Pump"), 0);
  ClearMaterialInput();
  service().BuildMaterialParam();
  EXPECT_EQ(ParamCount(), 0u) << "just cleared";
}

TEST_F(MaterialPayload, NumbersAreWrittenOnlyWhenGreaterThanZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The test is made on the value, not on its rounded text: 0.0001 is greater than zero and is
  // written as "0.000". NaN fails the comparison and leaves the element empty, while infinity
  // passes it and is written as "inf". The weight has three decimals and the price two.
  const struct {
    double value;
    std::u16string pesokg, przpian;
  } cases[] = {
      {12.3456, u"12.346", u"12.35"}, {0.0001, u"0.000", u"0.00"}, {0, u"", u""}, {-0.0, u"", u""},
      {-1, u"", u""},                 {nan, u"", u""},             {7, u"7.000", u"7.00"}, {inf, u"inf", u"inf"},
  };
  Fill();
  for (const auto& c : cases) {
    material().PESOKG = c.value;
    material().PRZPIAN = c.value;
    service().BuildMaterialParam();
    EXPECT_EQ(ElementText(LastValue(), u"PESOKG"), c.pesokg) << c.value;
    EXPECT_EQ(ElementText(LastValue(), u"PRZPIAN"), c.przpian) << c.value;
  }
}

std::u16string Item(const char16_t* phase, const std::u16string& time) {
  return u"<item><ZFASE>" + std::u16string(phase) + u"</ZFASE><ZTEMPO>" + time + u"</ZTEMPO></item>";
}

TEST_F(MaterialPayload, RoutingHasOneItemPerTimedPhaseInPhaseOrder) {
  EXPECT_EQ(Routing({}), u"");
  // The position in the array selects the phase: index 5 is FIN. The two entries missing from the
  // braces are empty strings, and an empty time gives no item rather than an empty one.
  EXPECT_EQ(Routing({u"", u"", u"", u"", u"", u"2"}), Item(u"FIN", u"2"));
  EXPECT_EQ(Routing({u"5", u"", u"", u"", u"", u"", u"", u"1"}), Item(u"TPR", u"5") + Item(u"CQE", u"1"));
  EXPECT_EQ(Routing({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}),
            Item(u"TPR", u"1") + Item(u"ASV", u"2") + Item(u"IME", u"3") + Item(u"COL", u"4") +
                Item(u"IMI", u"5") + Item(u"FIN", u"6") + Item(u"ASB", u"7") + Item(u"CQE", u"8"));
}

TEST_F(MaterialPayload, PhaseTimeIsSentAsStoredWhenItReadsAsNotZero) {
  // The time is read as a number only to decide whether it is sent. "00:30" stops at the colon,
  // reads as 0 and is dropped; "1:30" reads as 1 and goes out unchanged. Unlike the weight and the
  // price, a negative time and "nan" are sent, because the test is for not zero instead of greater
  // than zero.
  const struct {
    std::u16string time;
    bool sent;
  } cases[] = {
      {u"00:30", false}, {u"1:30", true}, {u"-3", true},   {u" 2 min", true}, {u"nan", true},
      {u"inf", true},    {u"abc", false}, {u"0.0", false}, {u"0e5", false},   {u"1.5", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Routing({u"", u"", u"", c.time}), c.sent ? Item(u"COL", c.time) : u"")
        << ::testing::PrintToString(c.time);
  }
}

TEST_F(MaterialPayload, CommaInAPhaseTimeArrivesAsAPoint) {
  // The point is already put in when the line is stored; the build sends the stored text as it is.
  ASSERT_EQ(AddMaterial("K;M;C;;;;;;1,5"), 0);
  service().BuildMaterialParam();
  EXPECT_EQ(ElementText(LastValue(), u"ROUTING"), Item(u"TPR", u"1.5"));
}

TEST_F(MaterialPayload, EveryTextIsEscapedAndTheFragmentStaysWellFormed) {
  const std::u16string nasty = u"Tom & Jerry <b>\"x\" 'y'</b> 100%";
  // These members are set without Fill, each to a text with characters that XML reserves. "]]>" is
  // among them because XML does not allow that sequence in plain character data.
  material().IDCLA = u"<K>";
  material().MATNR = u"M&1";
  material().MAKTX_IT = nasty;
  material().MAKTX_EN = u"]]>";
  material().MEINS = u"'";
  material().ZTEMPO[4] = u"2 <h>";
  service().BuildMaterialParam();
  const std::u16string& value = LastValue();
  // Looks at the raw entities first. The parsed texts further down then prove that a reader gets
  // back the very text that was stored.
  EXPECT_EQ(ElementText(value, u"MAKTX_IT"),
            u"Tom &amp; Jerry &lt;b&gt;&quot;x&quot; &apos;y&apos;&lt;/b&gt; 100%");
  std::string error;
  ASSERT_TRUE(IsWellFormed(value, error)) << error;
  EXPECT_EQ(ParsedText(value, "MAKTX_IT"), ToUtf8(nasty));
  EXPECT_EQ(ParsedText(value, "IDCLA"), "<K>");
  EXPECT_EQ(ParsedText(value, "MATNR"), "M&1");
  EXPECT_EQ(ParsedText(value, "MAKTX_EN"), "]]>");
  EXPECT_EQ(ParsedText(value, "MEINS"), "'");
  // ParsedText returns the first match. Only the fifth time is set, so this is the one ZTEMPO in
  // the value.
  EXPECT_EQ(ParsedText(value, "ZTEMPO"), "2 <h>");
}

TEST_F(MaterialPayload, VendorLinesAreWrittenWithTheirPairs) {
  // No call adds vendor lines, so VENDOR is empty in practice; this is the
  // form a line would take.
  Fill();
  vqkVendor v;
  v.LIFNR = u"V&1";
  // KBETR is written with two decimals and KSTBM with three. The sixth pair covers the edges:
  // 0.004 is above zero and gives "0.00", -1 gives an empty element. Pairs two to five are
  // untouched and still get their tags.
  v.KBETR1 = 2.5;
  v.KSTBM1 = 10;
  v.KBETR6 = 0.004;
  v.KSTBM6 = -1;
  service().m_vendors.AddTail(v);
  service().BuildMaterialParam();
  EXPECT_EQ(ElementText(LastValue(), u"VENDOR"),
            u"<item><LIFNR>V&amp;1</LIFNR><KBETR1>2.50</KBETR1><KSTBM1>10.000</KSTBM1><KBETR2></KBETR2>"
            u"<KSTBM2></KSTBM2><KBETR3></KBETR3><KSTBM3></KSTBM3><KBETR4></KBETR4><KSTBM4></KSTBM4>"
            u"<KBETR5></KBETR5><KSTBM5></KSTBM5><KBETR6>0.00</KBETR6><KSTBM6></KSTBM6></item>");
}

TEST_F(MaterialPayload, EachBuildAppendsOneMoreParameter) {
  Fill();
  service().BuildMaterialParam();
  material().MATNR = u"M2";
  service().BuildMaterialParam();
  ASSERT_EQ(ParamCount(), 2u);
  // The first value still holds M1 after the record has changed, so a queued parameter does not
  // follow later edits.
  EXPECT_EQ(ElementText(service().m_params.GetHead().value, u"MATNR"), u"M1");
  EXPECT_EQ(ElementText(service().m_params.GetTail().value, u"MATNR"), u"M2");
  EXPECT_EQ(material().MAKTX_IT, u"Pump") << "the record is only read";
}

TEST_F(MaterialPayload, ClearBomInputAfterASendLeavesOneMaterialForTheNextPackage) {
  ASSERT_EQ(AddMaterial("K1;M1;Pump"), 0);
  service().BuildMaterialParam();  // what a send leaves behind
  // Drops the queued parameters, the I_MATERIAL one included. Otherwise the second build would
  // bring the count to two.
  ClearBOMInput();
  EXPECT_EQ(material().MATNR, u"M1") << "the material record stays";
  service().BuildMaterialParam();
  EXPECT_EQ(ParamCount(), 1u);
}

TEST_F(MaterialPayload, SameValueUnderACommaLocale) {
  // Mixes points and commas. Number reading that followed a comma locale would stop at the point:
  // "2.5" would give 2, and the time "0.5" would read as 0 and lose its TPR item.
  const char line[] = "K1;M1;Pump;;PC;2.5;1,25;;0.5;;;1,5;;;;0,0";
  ASSERT_EQ(AddMaterial(line), 0);
  service().BuildMaterialParam();
  const std::u16string expected = LastValue();
  // Makes sure the reference itself is right before the second run is compared with it.
  ASSERT_EQ(ElementText(expected, u"PESOKG"), u"2.500");
  {
    CommaLocale german;
    // A host without a usable comma locale skips the rest, since the comparison would prove
    // nothing there.
    if (!german.active()) GTEST_SKIP() << german.why();
    ClearMaterialInput();
    ASSERT_EQ(AddMaterial(line), 0);
    EXPECT_DOUBLE_EQ(material().PESOKG, 2.5);
    EXPECT_DOUBLE_EQ(material().PRZPIAN, 1.25);
    service().BuildMaterialParam();
    EXPECT_EQ(LastValue(), expected);
  }
}

}  // namespace
}  // namespace input_test
