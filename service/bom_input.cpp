// AddComponent: checks one bill-of-material component against the rules of
// its category ("L" material item, "D" document item), gives a document item
// its defaults, cuts the texts and appends it to the component list.
#include <utility>

#include "service/ws_zentravo.h"

namespace {

// Keeps the first `limit` code units, in place.
std::u16string&& CutInPlace(std::u16string& text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return std::move(text);
}

}  // namespace

bool CWS_Zentravo::AddComponent(const std::u16string& postp, const std::u16string& posnr,
                                const std::u16string& idnrk, const std::u16string& doknr,
                                const std::u16string& dokar, std::u16string doktl, std::u16string dokvr,
                                double menge, std::u16string meins) {
  // Exact and case-sensitive: "l" or " L" is no category.
  const bool material = postp == u"L";
  const bool document = postp == u"D";
  if (!material && !document) return false;
  if (material && idnrk.empty()) return false;
  if (document && (doknr.empty() || dokar.empty())) return false;
  if (document && doktl.empty()) doktl = u"000";
  if (document && dokvr.empty()) dokvr = u"00";
  if (meins.empty()) {
    if (material) return false;
    meins = u"ZR";
  }

  using namespace bom_limits;
  vqkBOMComp comp;
  comp.POSTP = postp;
  comp.POSNR = posnr.substr(0, kPOSNR);
  comp.IDNRK = idnrk.substr(0, kIDNRK);
  comp.DOKNR = doknr.substr(0, kDOKNR);
  comp.DOKAR = dokar.substr(0, kDOKAR);
  comp.DOKTL = CutInPlace(doktl, kDOKTL);
  comp.DOKVR = CutInPlace(dokvr, kDOKVR);
  comp.MENGE = menge;
  comp.MEINS = CutInPlace(meins, kMEINS);
  m_bomComponents.AddTail(std::move(comp));
  return true;
}
