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

// The routing phases, in the order of the record's ZTEMPO texts.
constexpr const char16_t* kPhases[8] = {u"TPR", u"ASV", u"IME", u"COL", u"IMI", u"FIN", u"ASB", u"CQE"};

void AppendVendor(std::u16string& out, const vqkVendor& v) {
  out += u"<item>"sv;
  AppendTextElement(out, u"LIFNR", v.LIFNR);
  const double pairs[6][2] = {{v.KBETR1, v.KSTBM1}, {v.KBETR2, v.KSTBM2}, {v.KBETR3, v.KSTBM3},
                              {v.KBETR4, v.KSTBM4}, {v.KBETR5, v.KSTBM5}, {v.KBETR6, v.KSTBM6}};
  char16_t kbetr[] = u"KBETR1";
  char16_t kstbm[] = u"KSTBM1";
  for (int i = 0; i < 6; ++i) {
    kbetr[5] = kstbm[5] = static_cast<char16_t>(u'1' + i);
    AppendNumberElement(out, kbetr, pairs[i][0], 2);
    AppendNumberElement(out, kstbm, pairs[i][1], 3);
  }
  out += u"</item>"sv;
}

}  // namespace

void CWS_Zentravo::BuildMaterialParam() {
  const vqkMaterial& m = m_material;
  if (m.MATNR.empty()) return;

  // Sized once for the usual case (nothing to escape): tags and numbers of
  // the fixed part, of a vendor line and of a routing item, plus the texts.
  std::size_t size = 320 + m.TPINT.size() + m.IDCLA.size() + m.MATNR.size() + m.MAKTX_IT.size() +
                     m.MAKTX_EN.size() + m.MEINS.size();
  for (const vqkVendor& vendor : m_vendors) size += 400 + vendor.LIFNR.size();
  for (const std::u16string& time : m.ZTEMPO) size += 48 + time.size();
  std::u16string value;
  value.reserve(size);
  value += u"<MATERIAL>"sv;
  AppendTextElement(value, u"TPINT", m.TPINT);
  AppendTextElement(value, u"IDCLA", m.IDCLA);
  AppendTextElement(value, u"MATNR", m.MATNR);
  AppendTextElement(value, u"MAKTX_IT", m.MAKTX_IT);
  AppendTextElement(value, u"MAKTX_EN", m.MAKTX_EN);
  AppendTextElement(value, u"MEINS", m.MEINS);
  AppendNumberElement(value, u"PESOKG", m.PESOKG, 3);
  AppendNumberElement(value, u"PRZPIAN", m.PRZPIAN, 2);
  value += u"</MATERIAL><VENDOR>"sv;
  for (const vqkVendor& vendor : m_vendors) AppendVendor(value, vendor);
  value += u"</VENDOR><ROUTING>"sv;
  for (std::size_t i = 0; i < m.ZTEMPO.size(); ++i) {
    // The time is sent as the host wrote it; the number only decides
    // whether the phase is sent at all (not-a-number is sent).
    if (ReadNumber(m.ZTEMPO[i]) == 0) continue;
    value += u"<item>"sv;
    AppendTextElement(value, u"ZFASE", kPhases[i]);
    AppendTextElement(value, u"ZTEMPO", m.ZTEMPO[i]);
    value += u"</item>"sv;
  }
  value += u"</ROUTING>"sv;
  m_params.AddTail(_param{u"I_MATERIAL", std::move(value)});
}
