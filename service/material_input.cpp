// The material record's input operations: SetMaterial checks the three
// required fields, cuts and cleans the texts and replaces the whole record;
// ClearMaterial empties the record, the vendor lines and the parameter list.
#include <string_view>

#include "service/ws_zentravo.h"

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';

// The record's texts that SetMaterial replaces: all but TPINT.
constexpr std::size_t kTexts = 14;

// `field` replaced by `text`. The room is there already, so nothing is
// allocated and nothing can throw.
void Overwrite(std::u16string& field, std::u16string_view text) {
  field.clear();
  field.append(text.data(), text.size());
}

// Every degree sign of a description turned into a blank. Every unit is
// stored, changed or not, so the loop goes eight units at a time.
void BlankDegreeSigns(std::u16string& text) {
  for (char16_t& c : text) c = c == kDegreeSign ? u' ' : c;
}

}  // namespace

bool CWS_Zentravo::SetMaterial(std::u16string_view idcla, std::u16string_view matnr, std::u16string_view maktxIt,
                               std::u16string_view maktxEn, std::u16string_view meins, double pesokg,
                               double przpian, std::u16string_view eighthField,
                               const std::u16string_view (&ztempo)[8]) {
  if (idcla.empty() || matnr.empty() || maktxIt.empty()) return false;

  vqkMaterial& m = m_material;
  std::u16string* const fields[kTexts] = {&m.IDCLA,     &m.MATNR,     &m.MAKTX_IT,  &m.MAKTX_EN,  &m.MEINS,
                                          &m.eighthField, &m.ZTEMPO[0], &m.ZTEMPO[1], &m.ZTEMPO[2], &m.ZTEMPO[3],
                                          &m.ZTEMPO[4], &m.ZTEMPO[5], &m.ZTEMPO[6], &m.ZTEMPO[7]};
  // The texts as kept: cut, and a description's degree signs blanked below
  // (which keeps the length, so the order does not matter).
  const std::u16string_view texts[kTexts] = {idcla.substr(0, 5),   matnr.substr(0, 18), maktxIt.substr(0, 40),
                                             maktxEn.substr(0, 40), meins,              eighthField.substr(0, 22),
                                             ztempo[0], ztempo[1], ztempo[2], ztempo[3], ztempo[4], ztempo[5],
                                             ztempo[6], ztempo[7]};
  // Room for every text first: running out of memory here leaves the
  // earlier material whole, and after it nothing can fail.
  for (std::size_t i = 0; i < kTexts; ++i)
    if (fields[i]->capacity() < texts[i].size()) fields[i]->reserve(texts[i].size());
  for (std::size_t i = 0; i < kTexts; ++i) Overwrite(*fields[i], texts[i]);
  BlankDegreeSigns(m.MAKTX_IT);
  BlankDegreeSigns(m.MAKTX_EN);
  m.PESOKG = pesokg;
  m.PRZPIAN = przpian;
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
