// The material record (one material, replaced whole by each accepted
// AddMaterial) and the vendor line of the material payload.
#pragma once

#include <array>
#include <string>

struct vqkMaterial {
  std::u16string TPINT = u"VQK";
  std::u16string IDCLA;
  std::u16string MATNR;
  std::u16string MAKTX_IT;
  std::u16string MAKTX_EN;
  std::u16string MEINS;
  double PESOKG = 0;
  double PRZPIAN = 0;
  std::u16string eighthField;  // field 8; no request carries it
  // Times of the routing phases TPR, ASV, IME, COL, IMI, FIN, ASB, CQE.
  std::array<std::u16string, 8> ZTEMPO;
};

struct vqkVendor {
  std::u16string LIFNR;
  double KBETR1 = 0, KSTBM1 = 0;
  double KBETR2 = 0, KSTBM2 = 0;
  double KBETR3 = 0, KSTBM3 = 0;
  double KBETR4 = 0, KSTBM4 = 0;
  double KBETR5 = 0, KSTBM5 = 0;
  double KBETR6 = 0, KSTBM6 = 0;
};
