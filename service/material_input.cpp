// The material record's input operations: SetMaterial checks the three
// required fields, cuts and cleans the texts and replaces the whole record;
// ClearMaterial empties the record, the vendor lines and the parameter list.
#include <utility>

#include "service/ws_zentravo.h"

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';

// The first `limit` code units of `text`.
std::u16string Cut(const std::u16string& text, std::size_t limit) { return text.substr(0, limit); }

// A description: cut, then every degree sign turned into a blank (the
// replacement keeps the length, so the order does not matter).
std::u16string Description(const std::u16string& text) {
  std::u16string out = Cut(text, 40);
  for (char16_t& c : out)
    if (c == kDegreeSign) c = u' ';
  return out;
}

}  // namespace

bool CWS_Zentravo::SetMaterial(const std::u16string& idcla, const std::u16string& matnr,
                               const std::u16string& maktxIt, const std::u16string& maktxEn,
                               const std::u16string& meins, double pesokg, double przpian,
                               const std::u16string& eighthField, const std::u16string (&ztempo)[8]) {
  if (idcla.empty() || matnr.empty() || maktxIt.empty()) return false;

  // Everything is made first and then moved in, so that running out of
  // memory half-way leaves the earlier material whole.
  vqkMaterial next;
  next.IDCLA = Cut(idcla, 5);
  next.MATNR = Cut(matnr, 18);
  next.MAKTX_IT = Description(maktxIt);
  next.MAKTX_EN = Description(maktxEn);
  next.MEINS = meins;
  next.eighthField = Cut(eighthField, 22);
  for (std::size_t i = 0; i < next.ZTEMPO.size(); ++i) next.ZTEMPO[i] = ztempo[i];

  m_material.IDCLA = std::move(next.IDCLA);
  m_material.MATNR = std::move(next.MATNR);
  m_material.MAKTX_IT = std::move(next.MAKTX_IT);
  m_material.MAKTX_EN = std::move(next.MAKTX_EN);
  m_material.MEINS = std::move(next.MEINS);
  m_material.PESOKG = pesokg;
  m_material.PRZPIAN = przpian;
  m_material.eighthField = std::move(next.eighthField);
  m_material.ZTEMPO = std::move(next.ZTEMPO);
  return true;
}

void CWS_Zentravo::ClearMaterial() {
  m_vendors.RemoveAll();
  vqkMaterial& m = m_material;
  m.IDCLA.clear();
  m.MATNR.clear();
  m.MAKTX_IT.clear();
  m.MAKTX_EN.clear();
  m.MEINS.clear();
  m.PESOKG = 0;
  m.PRZPIAN = 0;
  m.eighthField.clear();
  for (std::u16string& time : m.ZTEMPO) time.clear();
  // The parameter list is shared by both services: whatever earlier sends
  // or previews left in it goes too.
  m_params.RemoveAll();
}
