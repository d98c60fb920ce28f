// The bill-of-material head and one component.
#pragma once

#include <cstddef>
#include <string>

struct vqkBOMHead {
  std::u16string TPINT = u"VQK";
  std::u16string MATNR;
  std::u16string IDCLA;
};

// The most code units AddComponent keeps of each component text; a longer
// text is cut. POSTP is "L" or "D".
namespace bom_limits {
inline constexpr std::size_t kPOSNR = 4, kIDNRK = 18, kDOKNR = 25, kDOKAR = 3, kDOKTL = 3, kDOKVR = 3, kMEINS = 3;
inline constexpr std::size_t kComponentText = 1 + kPOSNR + kIDNRK + kDOKNR + kDOKAR + kDOKTL + kDOKVR + kMEINS;
}  // namespace bom_limits

struct vqkBOMComp {
  std::u16string POSTP;  // "L" material item or "D" document item
  std::u16string POSNR;
  std::u16string IDNRK;
  std::u16string DOKNR;
  std::u16string DOKAR;
  std::u16string DOKTL;
  std::u16string DOKVR;
  double MENGE = 0;
  std::u16string MEINS;
};
