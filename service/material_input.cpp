// The material record's input operations: SetMaterial checks the three
// required fields, cuts and cleans the texts and replaces the whole record;
// ClearMaterial empties the record, the vendor lines and the parameter list.
#include <string_view>

#include "service/ws_zentravo.h"

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';

// The first `limit` code units of `text`, into `out`'s storage.
void AssignCut(std::u16string& out, std::u16string_view text, std::size_t limit) {
  out.assign(text.substr(0, limit));
}

// A description: cut, then every degree sign turned into a blank (the
// replacement keeps the length, so the order does not matter).
void AssignDescription(std::u16string& out, std::u16string_view text) {
  AssignCut(out, text, 40);
  for (char16_t& c : out)
    if (c == kDegreeSign) c = u' ';
}

}  // namespace

bool CWS_Zentravo::SetMaterial(std::u16string_view idcla, std::u16string_view matnr, std::u16string_view maktxIt,
                               std::u16string_view maktxEn, std::u16string_view meins, double pesokg,
                               double przpian, std::u16string_view eighthField,
                               const std::u16string_view (&ztempo)[8]) {
  if (idcla.empty() || matnr.empty() || maktxIt.empty()) return false;

  // Everything is made first and then swapped in, so that running out of
  // memory half-way leaves the earlier material whole.
  vqkMaterial& next = m_nextMaterial;
  AssignCut(next.IDCLA, idcla, 5);
  AssignCut(next.MATNR, matnr, 18);
  AssignDescription(next.MAKTX_IT, maktxIt);
  AssignDescription(next.MAKTX_EN, maktxEn);
  next.MEINS.assign(meins);
  AssignCut(next.eighthField, eighthField, 22);
  for (std::size_t i = 0; i < next.ZTEMPO.size(); ++i) next.ZTEMPO[i].assign(ztempo[i]);

  vqkMaterial& m = m_material;
  m.IDCLA.swap(next.IDCLA);
  m.MATNR.swap(next.MATNR);
  m.MAKTX_IT.swap(next.MAKTX_IT);
  m.MAKTX_EN.swap(next.MAKTX_EN);
  m.MEINS.swap(next.MEINS);
  m.PESOKG = pesokg;
  m.PRZPIAN = przpian;
  m.eighthField.swap(next.eighthField);
  m.ZTEMPO.swap(next.ZTEMPO);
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
