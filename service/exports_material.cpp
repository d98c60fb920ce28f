// The exported material input calls: ClearMaterialInput and AddMaterial,
// thin shims over the service object. Nothing escapes into the host: running
// out of memory refuses the line.
#include <string>
#include <utility>
#include <vector>

#include "platform/module_state.h"
#include "service/input_line.h"
#include "service/ws_zentravo.h"
#include "vantrel.h"

extern "C" VANTREL_API int ClearMaterialInput(void) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    TheService().ClearMaterial();
  } catch (...) {
  }
  return 0;
}

extern "C" VANTREL_API int AddMaterial(const char* line) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    std::vector<std::u16string> f = SplitInputFields(WidenInputLine(line), 16);
    // Unit, weight, price and the eight phase times may come with a decimal comma.
    ApplyDecimalComma(f[4]);
    ApplyDecimalComma(f[5]);
    ApplyDecimalComma(f[6]);
    for (std::size_t i = 8; i < 16; ++i) ApplyDecimalComma(f[i]);
    const double pesokg = ReadNumber(f[5]);
    const double przpian = ReadNumber(f[6]);
    std::u16string ztempo[8];
    for (std::size_t i = 0; i < 8; ++i) ztempo[i] = std::move(f[8 + i]);
    return TheService().SetMaterial(f[0], f[1], f[2], f[3], f[4], pesokg, przpian, f[7], ztempo) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}
