// AddMaterial and ClearMaterialInput over the test's own service object: the
// required fields, the cuts, the degree-sign rule, the decimal comma and the
// whole-record replacement, checked on the stored record.
#include <array>
#include <string>

#include "tests/input/service_fixture.h"
#include "tests/support/thread_locale.h"
#include "vantrel.h"

namespace input_test {
namespace {

using Times = std::array<std::u16string, 8>;

// Every member of the record, for comparing one record with another.
std::u16string Describe(const vqkMaterial& m) {
  // The bars keep neighbouring members apart: without them "AB" next to "C" and "A" next to "BC"
  // would describe two different records with the same text.
  std::u16string out = m.TPINT + u"|" + m.IDCLA + u"|" + m.MATNR + u"|" + m.MAKTX_IT + u"|" + m.MAKTX_EN + u"|" +
                       m.MEINS + u"|" + m.eighthField;
  // std::to_string writes six decimals, so weights or prices that differ only beyond the sixth
  // would compare as equal here. Tests that need the exact number compare the double itself. The
  // characters are single bytes, so appending them through iterators widens each one to a UTF-16
  // unit.
  const std::string numbers = "|" + std::to_string(m.PESOKG) + "|" + std::to_string(m.PRZPIAN);
  out.append(numbers.begin(), numbers.end());
  for (const std::u16string& t : m.ZTEMPO) out += u"|" + t;
  return out;
}

// Hands the stored record out as const, so that a test changes it through AddMaterial and
// ClearMaterialInput and only reads the outcome here.
class MaterialInput : public ServiceTest {
 protected:
  const vqkMaterial& material() { return service().m_material; }
};

// Sixteen fields: five texts, two numbers, one more text, then the eight times. Commas stand in a
// unit, a number and two times, so one line shows the comma rule in each kind of field.
constexpr char kFullLine[] = "K1;M1;Pump;Pompa;K,G;1,250;-5;eighth;0,5;b;c;0,75;e;2;g;9 min";

TEST_F(MaterialInput, FullLineFillsEveryMember) {
  ASSERT_EQ(AddMaterial(kFullLine), 0);
  const vqkMaterial& m = material();
  // No field of the line supplies TPINT; the first field already goes to IDCLA.
  EXPECT_EQ(m.TPINT, u"VQK");
  EXPECT_EQ(m.IDCLA, u"K1");
  EXPECT_EQ(m.MATNR, u"M1");
  EXPECT_EQ(m.MAKTX_IT, u"Pump");
  EXPECT_EQ(m.MAKTX_EN, u"Pompa");
  // The comma rule is not limited to numbers: the unit "K,G" is stored as "K.G".
  EXPECT_EQ(m.MEINS, u"K.G");
  EXPECT_DOUBLE_EQ(m.PESOKG, 1.25);
  EXPECT_DOUBLE_EQ(m.PRZPIAN, -5);
  EXPECT_EQ(m.eighthField, u"eighth");
  // Times stay text. "0,5" and "0,75" only get a point for their comma, and "9 min" keeps its unit
  // instead of being read as a number.
  EXPECT_EQ(m.ZTEMPO, (Times{u"0.5", u"b", u"c", u"0.75", u"e", u"2", u"g", u"9 min"}));
  // AddMaterial only stores. The parameter is queued later, by BuildMaterialParam.
  EXPECT_EQ(service().m_params.GetCount(), 0u) << "input builds no parameter";
}

TEST_F(MaterialInput, FieldsAfterTheSixteenthAreIgnored) {
  // The last three fields hold their own positions. The times start at field 9, so field 16 lands
  // in ZTEMPO[7], and 17 and 18 must leave no trace.
  ASSERT_EQ(AddMaterial("A;B;C;;;;;;;;;;;;;16;17;18"), 0);
  EXPECT_EQ(material().ZTEMPO[7], u"16");
}

TEST_F(MaterialInput, AcceptedShortLineReplacesTheWholeRecord) {
  ASSERT_EQ(AddMaterial(kFullLine), 0);
  ASSERT_EQ(AddMaterial("A;B;C"), 0);
  // Starts from a fresh record, so the members the short line does not name are expected at their
  // defaults. Comparing the whole description shows any leftover of the full line, such as the "9
  // min" in the last time.
  vqkMaterial expected;
  expected.IDCLA = u"A";
  expected.MATNR = u"B";
  expected.MAKTX_IT = u"C";
  EXPECT_EQ(Describe(material()), Describe(expected));
}

// The record's texts are overwritten in place, in storage the line before
// left behind: whatever came before, a line must give the same record.
TEST_F(MaterialInput, EveryLineGivesTheSameRecordWhateverLineCameBefore) {
  ThreadLocale c("C");  // "\xB0" is the degree sign
  // Overlong in the fields that are cut and long in the unit and the first time, so that short
  // texts later overwrite long ones and the reverse. The degree sign in the second description is
  // its 42nd character, behind the cut at 40.
  const std::string longLine = "ABCDEFG;" + std::string(20, 'M') + ";" + std::string(45, '\xB0') + ";" +
                               std::string(41, 'e') + "\xB0;" + std::string(30, 'u') + ";1;2;" + std::string(30, '8') +
                               ";" + std::string(100, '7') + ";12345678;1234567;;" + std::string(9, 't');
  const std::string lines[] = {kFullLine, "A;B;C", longLine, "K;M;\xB0x\xB0;;;;;;1234567;12345678;;;;;;9", "Z;Y;X;W"};
  for (const std::string& line : lines) {
    // The reference is taken from a cleared record. The inner loop then puts each of the five
    // lines, the line itself included, in front of it, which makes 25 ordered pairs.
    ClearMaterialInput();
    ASSERT_EQ(AddMaterial(line.c_str()), 0) << line;
    const std::u16string expected = Describe(material());
    for (const std::string& before : lines) {
      ClearMaterialInput();
      ASSERT_EQ(AddMaterial(before.c_str()), 0) << before;
      ASSERT_EQ(AddMaterial(line.c_str()), 0) << line;
      EXPECT_EQ(Describe(material()), expected) << "after " << before << "\nline " << line;
    }
  }
}

TEST_F(MaterialInput, RefusedLinesLeaveTheEarlierMaterialWhole) {
  ASSERT_EQ(AddMaterial(kFullLine), 0);
  const std::u16string before = Describe(material());
  // The first three fields are required: they are left empty or missing in turn, and a null line
  // is refused with the same -1. The last line lacks only its first field, so anything stored
  // before the check would show up as a changed member.
  const char* const refused[] = {"A;;C", ";B;C", "A;B", "A;B;", "", ";;;;;;;;;;;;;;;;", nullptr,
                                 ";B;C;D;E;1;2;8;1;1;1;1;1;1;1;1"};
  for (const char* line : refused) {
    EXPECT_EQ(AddMaterial(line), -1) << (line ? line : "(null)");
    // Checked after each refusal, not once at the end, so that the message names the line that
    // damaged the record.
    EXPECT_EQ(Describe(material()), before) << (line ? line : "(null)");
  }
}

// Only a field of length zero counts as missing. Blanks satisfy the required fields and are stored
// untrimmed.
TEST_F(MaterialInput, BlankFieldsAreNotEmpty) {
  ASSERT_EQ(AddMaterial(" ; ;  "), 0);
  EXPECT_EQ(material().IDCLA, u" ");
  EXPECT_EQ(material().MAKTX_IT, u"  ");
}

TEST_F(MaterialInput, CutsFiveTextsAndKeepsTheOthersWhole) {
  const std::string matnr20 = "ABCDEFGHIJKLMNOPQRST";
  // The tail behind the cut uses another letter than the part that is kept, so a cut that is one
  // too long or taken from the wrong end leaves a visible x.
  const std::string desc45 = std::string(40, 'd') + "xxxxx";
  const std::string eighth30 = std::string(22, 'e') + "yyyyyyyy";
  const std::string unit10 = "0123456789";
  const std::string time100(100, '7');
  // The two empty fields after the unit are the weight and the price, which keeps the eighth text
  // and the first time in their places.
  const std::string line = "ABCDEFG;" + matnr20 + ";" + desc45 + ";" + desc45 + ";" + unit10 + ";;;" + eighth30 +
                           ";" + time100;
  ASSERT_EQ(AddMaterial(line.c_str()), 0);
  const vqkMaterial& m = material();
  // The limits are 5, 18, 40, 40 and 22 characters. The unit with 10 and the time with 100 come
  // through whole.
  EXPECT_EQ(m.IDCLA, u"ABCDE");
  EXPECT_EQ(m.MATNR, u"ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(m.MAKTX_IT, std::u16string(40, u'd'));
  EXPECT_EQ(m.MAKTX_EN, std::u16string(40, u'd'));
  EXPECT_EQ(m.eighthField, std::u16string(22, u'e'));
  EXPECT_EQ(m.MEINS, u"0123456789");
  EXPECT_EQ(m.ZTEMPO[0], std::u16string(100, u'7'));
}

TEST_F(MaterialInput, CutsCountCharactersNotBytes) {
  ThreadLocale utf8("C.UTF-8");
  std::string matnr;
  for (int i = 0; i < 20; ++i) matnr += "\xC3\xA4";  // 20 x U+00E4, 40 bytes
  ASSERT_EQ(AddMaterial(("K;" + matnr + ";C").c_str()), 0);
  // Eighteen characters are 36 of the 40 bytes. A cut at 18 bytes would leave only nine letters.
  EXPECT_EQ(material().MATNR, std::u16string(18, u'\u00E4'));
}

// The degree sign, written as the host's code page writes it, becomes a
// blank in the two descriptions only.
struct DegreeCase {
  const char* locale;
  const char* degree;  // U+00B0 in that code page
};

TEST_F(MaterialInput, DegreeSignBecomesABlankInTheDescriptionsOnly) {
  for (const DegreeCase& c : {DegreeCase{"C", "\xB0"}, DegreeCase{"C.UTF-8", "\xC2\xB0"}}) {
    // The locale must be in force before AddMaterial, which decodes the bytes of the line by it:
    // the same sign is one byte in the first case and two in the second.
    ThreadLocale locale(c.locale);
    const std::string d = c.degree;
    // Puts the sign in both descriptions, the unit, the eighth field and the first time. Only the
    // descriptions change, so "5°C" is stored as "5 C" while the time keeps its sign.
    const std::string line = "K;M;" + d + ";5" + d + "C;" + d + ";;;" + d + ";1" + d;
    ASSERT_EQ(AddMaterial(line.c_str()), 0) << c.locale;
    const vqkMaterial& m = material();
    EXPECT_EQ(m.MAKTX_IT, u" ") << c.locale;
    EXPECT_EQ(m.MAKTX_EN, u"5 C") << c.locale;
    EXPECT_EQ(m.MEINS, u"\u00B0") << c.locale;
    EXPECT_EQ(m.eighthField, u"\u00B0") << c.locale;
    EXPECT_EQ(m.ZTEMPO[0], u"1\u00B0") << c.locale;
  }
}

TEST_F(MaterialInput, OnlyTheDegreeSignIsReplaced) {
  ThreadLocale utf8("C.UTF-8");
  // The masculine ordinal looks alike and stays; a lone 0xB0 byte is no
  // degree sign in UTF-8.
  ASSERT_EQ(AddMaterial("K;M;N\xC2\xBA 1;\xB0"), 0);
  EXPECT_EQ(material().MAKTX_IT, u"N\u00BA 1");
  // The lone byte is decoded to the replacement character, which shows that the degree rule looks
  // at decoded characters and not at bytes.
  EXPECT_EQ(material().MAKTX_EN, u"\uFFFD");
}

TEST_F(MaterialInput, DescriptionIsCutAfterTheDegreeRule) {
  ThreadLocale utf8("C.UTF-8");
  std::string desc;
  for (int i = 0; i < 45; ++i) desc += "\xC2\xB0";
  ASSERT_EQ(AddMaterial(("K;M;" + desc).c_str()), 0);
  // The 45 signs take 90 bytes, yet 40 blanks remain: each sign gives one blank and counts as one
  // character, and the blanks at the end are not trimmed.
  EXPECT_EQ(material().MAKTX_IT, std::u16string(40, u' '));
}

TEST_F(MaterialInput, NumbersAreReadAfterTheCommaRule) {
  // Reading stops at the first character that does not fit. "1.234,5" becomes "1.234.5" and gives
  // 1.234, not 1234.5, because a thousands point is not removed. "abc" and an empty field give 0
  // and the line is still accepted.
  const struct {
    const char* line;
    double pesokg, przpian;
  } cases[] = {
      {"K;M;C;;;1,250;-5", 1.25, -5},
      {"K;M;C;;;abc;", 0, 0},
      {"K;M;C;;;1.234,5;2,5,0", 1.234, 2.5},
      {"K;M;C;;; 2e3;.5", 2000, 0.5},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(AddMaterial(c.line), 0) << c.line;
    EXPECT_DOUBLE_EQ(material().PESOKG, c.pesokg) << c.line;
    EXPECT_DOUBLE_EQ(material().PRZPIAN, c.przpian) << c.line;
  }
}

TEST_F(MaterialInput, ClearEmptiesRecordVendorsAndParametersOnly) {
  ASSERT_EQ(AddMaterial(kFullLine), 0);
  service().m_vendors.AddTail(vqkVendor{});
  service().AddRfcNamespace();
  ASSERT_EQ(SetBOMMaterial("B1;K1"), 0);
  ASSERT_EQ(AddBOMComponent("L;10;C7;;;;;1;PC"), 0);
  // Queues one parameter of each kind, so the test can see that clearing the material input also
  // drops the queued BOM parameter.
  service().BuildMaterialParam();
  service().BuildBOMParam();
  ASSERT_EQ(ParamCount(), 2u);

  EXPECT_EQ(ClearMaterialInput(), 0);
  EXPECT_EQ(Describe(material()), Describe(vqkMaterial{}));
  EXPECT_EQ(service().m_vendors.GetCount(), 0u);
  EXPECT_EQ(ParamCount(), 0u);
  // The namespaces and the BOM input must survive; the BOM parameter can be built again from them.
  EXPECT_EQ(service().m_namespaces.GetCount(), 1u);
  EXPECT_EQ(service().m_bomHead.MATNR, u"B1");
  EXPECT_EQ(service().m_bomComponents.GetCount(), 1u);

  EXPECT_EQ(ClearMaterialInput(), 0) << "clearing an empty input";
  EXPECT_EQ(Describe(material()), Describe(vqkMaterial{}));
}

// BuildBOMParam appends to the queue. If ClearMaterialInput left the earlier parameter there, the
// next package would carry I_BOM twice.
TEST_F(MaterialInput, ClearAfterAPreviewLeavesOneBomForTheNextPackage) {
  ASSERT_EQ(SetBOMMaterial("B1;K1"), 0);
  service().BuildBOMParam();  // what a preview leaves behind
  ClearMaterialInput();
  service().BuildBOMParam();  // the next send
  ASSERT_EQ(ParamCount(), 1u);
  EXPECT_EQ(service().m_params.GetHead().name, u"I_BOM");
}

}  // namespace
}  // namespace input_test
