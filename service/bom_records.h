// The bill-of-material head and one component.
#pragma once

#include <string>

struct vqkBOMHead {
  std::u16string TPINT = u"VQK";
  std::u16string MATNR;
  std::u16string IDCLA;
};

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
