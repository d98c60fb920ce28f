// The exported material input calls: ClearMaterialInput and AddMaterial,
// thin shims over the service object. Nothing escapes into the host: running
// out of memory refuses the line.
#include <string>
#include <string_view>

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
    // The fields stay views into the one widened line: the record takes its
    // own copies of what it keeps.
    std::u16string text = WidenInputLine(line);
    const InputFieldViews f = SplitInputFieldViews(text, 16);
    // Unit, weight, price and the eight phase times may come with a decimal comma.
    ApplyDecimalComma(text, f[4]);
    ApplyDecimalComma(text, f[5]);
    ApplyDecimalComma(text, f[6]);
    for (std::size_t i = 8; i < 16; ++i) ApplyDecimalComma(text, f[i]);
    const double pesokg = ReadNumber(f[5]);
    const double przpian = ReadNumber(f[6]);
    const std::u16string_view ztempo[8] = {f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15]};
    return TheService().SetMaterial(f[0], f[1], f[2], f[3], f[4], pesokg, przpian, f[7], ztempo) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}
