// AddBOMComponent, SetBOMMaterial and ClearBOMInput over the test's own
// service object: the category rules in their order, the document defaults,
// the cuts, the decimal comma, and rejected lines leaving no trace.
#include <string>
#include <vector>

#include "tests/input/service_fixture.h"
#include "tests/support/thread_locale.h"
#include "vantrel.h"

namespace input_test {
namespace {

// A component as "POSTP|POSNR|IDNRK|DOKNR|DOKAR|DOKTL|DOKVR|MENGE|MEINS".
std::u16string Describe(const vqkBOMComp& c) {
  // std::to_string prints six decimals, so a quantity of 2.5 shows as 2.500000 and an empty one as
  // 0.000000. The result is plain ASCII, so widening it character by character loses nothing.
  const std::string menge = std::to_string(c.MENGE);
  return c.POSTP + u"|" + c.POSNR + u"|" + c.IDNRK + u"|" + c.DOKNR + u"|" + c.DOKAR + u"|" + c.DOKTL + u"|" +
         c.DOKVR + u"|" + std::u16string(menge.begin(), menge.end()) + u"|" + c.MEINS;
}

class BomInput : public ServiceTest {
 protected:
  // Builds fresh text from the list on each call, in list order. An earlier result is therefore a
  // snapshot that later calls cannot change, which the test of rejected lines needs for its
  // comparison.
  std::vector<std::u16string> Components() {
    std::vector<std::u16string> out;
    for (const vqkBOMComp& c : service().m_bomComponents) out.push_back(Describe(c));
    return out;
  }
};

// The defaults 000, 00 and ZR fill only the empty DOKTL, DOKVR and MEINS of a document item. The
// cuts apply to both categories: POSNR keeps 4 characters, so 00010 becomes 0001, IDNRK keeps 18,
// and DOKAR, DOKTL, DOKVR and MEINS keep 3. The comma rule runs before the number is read: 1.234,5
// turns into 1.234.5, and reading stops at the second point with 1.234.
TEST_F(BomInput, AcceptedComponentsAreStoredCutAndDefaulted) {
  const std::string doknr30(30, 'N');
  const struct {
    std::string line;
    std::u16string stored;
  } cases[] = {
      {"L;0010;C7;;;;;2,5;ST", u"L|0010|C7|||||2.500000|ST"},
      {"D;;;DOC1;DRW;;;;", u"D|||DOC1|DRW|000|00|0.000000|ZR"},
      {"D;1;X;DOC;DRW;1;2;3;KG", u"D|1|X|DOC|DRW|1|2|3.000000|KG"},  // given values are kept
      {"L;00010;ABCDEFGHIJKLMNOPQRST;" + doknr30 + ";ABCD;ABCD;ABCD;1.234,5;ABCD",
       u"L|0001|ABCDEFGHIJKLMNOPQR|NNNNNNNNNNNNNNNNNNNNNNNNN|ABC|ABC|ABC|1.234000|ABC"},
      {"L;10;C;;;;;abc;,", u"L|10|C|||||0.000000|."},  // a lone comma is a unit "."
      {"L;10;C;;;;;-3;PC;tenth;eleventh", u"L|10|C|||||-3.000000|PC"},
      {"L;;C; ;x;;;0;PC", u"L||C| |x|||0.000000|PC"},  // a material item keeps document fields, undefaulted
      {"D;;;DOC;DRW;;;2,5,0;K,G", u"D|||DOC|DRW|000|00|2.500000|K.G"},
  };
  for (const auto& c : cases) {
    // Without this the components of earlier rounds would pile up, and index 0 would show the
    // first case again.
    service().m_bomComponents.RemoveAll();
    ASSERT_EQ(AddBOMComponent(c.line.c_str()), 0) << c.line;
    ASSERT_EQ(Components().size(), 1u);
    EXPECT_EQ(Components()[0], c.stored) << c.line;
  }
}

TEST_F(BomInput, CutsCountCharactersNotBytes) {
  // Has to be in force before the call, because the line is widened in the code page of the
  // calling thread. Under the C locale each byte would become a character of its own.
  ThreadLocale utf8("C.UTF-8");
  // Five two-byte letters for POSNR and four two-byte signs for MEINS. A cut after four bytes
  // would leave only two letters, and one after three bytes would split a sign.
  ASSERT_EQ(AddBOMComponent("L;\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4;C;;;;;1;\xC2\xB0\xC2\xB0\xC2\xB0\xC2\xB0"), 0);
  EXPECT_EQ(service().m_bomComponents.GetTail().POSNR, u"\u00E4\u00E4\u00E4\u00E4");
  EXPECT_EQ(service().m_bomComponents.GetTail().MEINS, u"\u00B0\u00B0\u00B0");
}

TEST_F(BomInput, RejectedLinesLeaveTheListAsItWas) {
  ASSERT_EQ(AddBOMComponent("L;10;C7;;;;;1;PC"), 0);
  // The list starts with one component, so a rejected line that added an entry, changed this one
  // or emptied the list would show in the comparison.
  const std::vector<std::u16string> before = Components();
  const char* const rejected[] = {
      "l;10;C7;;;;;1;PC",   // lower case
      " L;10;C7;;;;;1;PC",  // blank before
      "L ;10;C7;;;;;1;PC",  // blank after
      "X;10;C7;;;;;1;PC",   "LD;10;C7;;;;;1;PC", ";10;C7;;;;;1;PC",
      "L;10;;DOC;DRW;;;1;PC",  // material item without IDNRK
      "L;10;C7;;;;;1;",        // material item without MEINS
      "D;10;C7;;DRW;;;1;PC",   // document item without DOKNR
      "D;10;C7;DOC;;;;1;PC",   // document item without DOKAR
      "L;10;C7",               // short: MEINS missing
      "D;10",                  // short: DOKNR missing
      "",
      nullptr,
  };
  for (const char* line : rejected) {
    EXPECT_EQ(AddBOMComponent(line), -1) << (line ? line : "(null)");
    EXPECT_EQ(Components(), before) << (line ? line : "(null)");
  }
  // Storing components never creates a parameter; that is left to BuildBOMParam.
  EXPECT_EQ(ParamCount(), 0u);
}

// A refused call between accepted ones leaves no gap, and a repeated POSNR neither replaces nor
// merges with the earlier component.
TEST_F(BomInput, ComponentsKeepTheOrderOfAcceptedCalls) {
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;1;PC"), 0);
  ASSERT_EQ(AddBOMComponent("L;20;;;;;;1;PC"), -1);
  ASSERT_EQ(AddBOMComponent("D;20;;DOC;DRW"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C3;;;;;1;PC"), 0);  // the same item number again
  const std::vector<std::u16string> stored = Components();
  ASSERT_EQ(stored.size(), 3u);
  // Eight characters reach just past IDNRK for the material items, and into DOKNR for the document
  // item, whose IDNRK is empty.
  EXPECT_EQ(stored[0].substr(0, 8), u"L|10|C1|");
  EXPECT_EQ(stored[1].substr(0, 8), u"D|20||DO");
  EXPECT_EQ(stored[2].substr(0, 8), u"L|10|C3|");
}

// The cases share one service object and build on each other, so their order matters: ";K9"
// expects M1 with an empty IDCLA because that is what the line before it left. IDCLA is replaced
// only together with a MATNR that is not empty.
TEST_F(BomInput, SetBomMaterialReplacesTheHeadWhenGivenAMaterial) {
  const std::u16string matnr30 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const struct {
    const char* line;
    std::u16string matnr, idcla;
  } cases[] = {
      {"M0;K0", u"M0", u"K0"},
      {"M1", u"M1", u""},  // one field empties IDCLA
      {";K9", u"M1", u""},  // an empty MATNR changes nothing
      {"", u"M1", u""},
      {nullptr, u"M1", u""},
      {"M2;K2;third", u"M2", u"K2"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123;K", matnr30, u"K"},  // no cut
      {"1,5;a,b", u"1,5", u"a,b"},                            // no comma rule
      {" M ; K ", u" M ", u" K "},
  };
  for (const auto& c : cases) {
    // The result is 0 even for a line that changes nothing, so only the head fields below tell an
    // applied line from an ignored one.
    EXPECT_EQ(SetBOMMaterial(c.line), 0);
    EXPECT_EQ(service().m_bomHead.MATNR, c.matnr) << (c.line ? c.line : "(null)");
    EXPECT_EQ(service().m_bomHead.IDCLA, c.idcla) << (c.line ? c.line : "(null)");
    EXPECT_EQ(service().m_bomHead.TPINT, u"VQK");
  }
}

TEST_F(BomInput, SetBomMaterialTouchesNeitherComponentsNorParameters) {
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;1;PC"), 0);
  ASSERT_EQ(SetBOMMaterial("M1;K1"), 0);
  service().BuildBOMParam();
  // Changing the head after a build must not drop the finished parameter or add another, hence the
  // count of one below.
  ASSERT_EQ(SetBOMMaterial("M2;K2"), 0);
  EXPECT_EQ(service().m_bomComponents.GetCount(), 1u);
  EXPECT_EQ(ParamCount(), 1u);
}

// Both services put their parameters into the same m_params list, so clearing the bill also
// discards the one built for the material. The material record and the namespaces are kept apart
// from that list and survive.
TEST_F(BomInput, ClearEmptiesTheBillAndTheParametersOnly) {
  ASSERT_EQ(AddMaterial("K1;M1;Pump"), 0);
  service().AddRfcNamespace();
  ASSERT_EQ(SetBOMMaterial("B1;K1"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C1;;;;;1;PC"), 0);
  ASSERT_EQ(AddBOMComponent("D;20;;DOC;DRW"), 0);
  service().BuildMaterialParam();
  service().BuildBOMParam();

  EXPECT_EQ(ClearBOMInput(), 0);
  EXPECT_EQ(service().m_bomComponents.GetCount(), 0u);
  EXPECT_EQ(service().m_bomHead.MATNR, u"");
  EXPECT_EQ(service().m_bomHead.IDCLA, u"");
  // TPINT is a constant part of the head, not input, so clearing must leave it at VQK rather than
  // empty.
  EXPECT_EQ(service().m_bomHead.TPINT, u"VQK");
  EXPECT_EQ(ParamCount(), 0u) << "the I_MATERIAL of the other service goes too";
  EXPECT_EQ(service().m_material.MATNR, u"M1");
  EXPECT_EQ(service().m_namespaces.GetCount(), 1u);

  EXPECT_EQ(ClearBOMInput(), 0) << "clearing an empty bill";
  EXPECT_EQ(service().m_bomHead.TPINT, u"VQK");
  // The build looks at MATNR, which is empty after the clear, and so appends nothing.
  service().BuildBOMParam();
  EXPECT_EQ(ParamCount(), 0u) << "a cleared head builds nothing";
}

}  // namespace
}  // namespace input_test
