// Builds I_MATERIAL, the one parameter of the material request, from the
// material record: MATERIAL, VENDOR and ROUTING, one routing item for each
// phase whose time reads as a number other than 0.
#include <string_view>
#include <utility>

#include "service/input_line.h"
#include "service/ws_zentravo.h"
#include "service/xml_text.h"

namespace {

using namespace std::string_view_literals;  // tags of known length: no length count at run time

// The start of each routing item, in the order of the record's ZTEMPO texts:
// the phases TPR, ASV, IME, COL, IMI, FIN, ASB and CQE. All of one length, so
// that each is written as a block of known size.
constexpr std::size_t kPhaseItemLength = 24;
constexpr char16_t kPhaseItems[8][kPhaseItemLength + 1] = {
    u"<item><ZFASE>TPR</ZFASE>", u"<item><ZFASE>ASV</ZFASE>", u"<item><ZFASE>IME</ZFASE>",
    u"<item><ZFASE>COL</ZFASE>", u"<item><ZFASE>IMI</ZFASE>", u"<item><ZFASE>FIN</ZFASE>",
    u"<item><ZFASE>ASB</ZFASE>", u"<item><ZFASE>CQE</ZFASE>"};

void WriteVendor(PayloadWriter& out, const vqkVendor& v) {
  static constexpr std::u16string_view kKbetr[6] = {u"KBETR1", u"KBETR2", u"KBETR3", u"KBETR4", u"KBETR5", u"KBETR6"};
  static constexpr std::u16string_view kKstbm[6] = {u"KSTBM1", u"KSTBM2", u"KSTBM3", u"KSTBM4", u"KSTBM5", u"KSTBM6"};
  const double pairs[6][2] = {{v.KBETR1, v.KSTBM1}, {v.KBETR2, v.KSTBM2}, {v.KBETR3, v.KSTBM3},
                              {v.KBETR4, v.KSTBM4}, {v.KBETR5, v.KSTBM5}, {v.KBETR6, v.KSTBM6}};
  out.Markup(u"<item>"sv);
  out.TextElement(u"LIFNR"sv, v.LIFNR);
  for (int i = 0; i < 6; ++i) {
    out.NumberElement(kKbetr[i], pairs[i][0], 2);
    out.NumberElement(kKstbm[i], pairs[i][1], 3);
  }
  out.Markup(u"</item>"sv);
}

}  // namespace

void CWS_Zentravo::BuildMaterialParam() {
  const vqkMaterial& m = m_material;
  if (m.MATNR.empty()) return;

  PayloadWriter value;
  value.Markup(u"<MATERIAL>"sv);
  value.TextElement(u"TPINT"sv, m.TPINT);
  value.TextElement(u"IDCLA"sv, m.IDCLA);
  value.TextElement(u"MATNR"sv, m.MATNR);
  value.TextElement(u"MAKTX_IT"sv, m.MAKTX_IT);
  value.TextElement(u"MAKTX_EN"sv, m.MAKTX_EN);
  value.TextElement(u"MEINS"sv, m.MEINS);
  value.NumberElement(u"PESOKG"sv, m.PESOKG, 3);
  value.NumberElement(u"PRZPIAN"sv, m.PRZPIAN, 2);
  value.Markup(u"</MATERIAL><VENDOR>"sv);
  for (const vqkVendor& vendor : m_vendors) WriteVendor(value, vendor);
  value.Markup(u"</VENDOR><ROUTING>"sv);
  for (std::size_t i = 0; i < m.ZTEMPO.size(); ++i) {
    // The time is sent as the host wrote it; the number only decides
    // whether the phase is sent at all (not-a-number is sent).
    if (ReadNumber(m.ZTEMPO[i]) == 0) continue;
    value.Markup(std::u16string_view(kPhaseItems[i], kPhaseItemLength));
    value.TextElement(u"ZTEMPO"sv, m.ZTEMPO[i]);
    value.Markup(u"</item>"sv);
  }
  value.Markup(u"</ROUTING>"sv);
  m_params.AddTail(_param{u"I_MATERIAL", value.Take()});
}
