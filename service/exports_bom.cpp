// The exported bill-of-material input calls: ClearBOMInput, SetBOMMaterial
// and AddBOMComponent, thin shims over the service object. Nothing escapes
// into the host: running out of memory rejects the component.
#include <string>
#include <utility>
#include <vector>

#include "platform/module_state.h"
#include "service/input_line.h"
#include "service/ws_zentravo.h"
#include "vantrel.h"

extern "C" VANTREL_API int ClearBOMInput(void) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    CWS_Zentravo& service = TheService();
    service.m_bomComponents.RemoveAll();
    service.m_bomHead.MATNR.clear();
    service.m_bomHead.IDCLA.clear();
    // Shared by both services: an I_MATERIAL left by a send goes too.
    service.m_params.RemoveAll();
  } catch (...) {
  }
  return 0;
}

extern "C" VANTREL_API int SetBOMMaterial(const char* line) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    std::vector<std::u16string> f = SplitInputFields(WidenInputLine(line), 2);
    if (!f[0].empty()) {
      vqkBOMHead& head = TheService().m_bomHead;
      head.MATNR = std::move(f[0]);
      head.IDCLA = std::move(f[1]);
    }
  } catch (...) {
  }
  return 0;
}

extern "C" VANTREL_API int AddBOMComponent(const char* line) {
  platform::ModuleStateGuard guard(platform::LibraryModuleState());
  try {
    std::vector<std::u16string> f = SplitInputFields(WidenInputLine(line), 9);
    // The quantity and the unit may come with a decimal comma.
    ApplyDecimalComma(f[7]);
    ApplyDecimalComma(f[8]);
    const double menge = ReadNumber(f[7]);
    return TheService().AddComponent(f[0], f[1], f[2], f[3], f[4], std::move(f[5]), std::move(f[6]), menge,
                                     std::move(f[8]))
               ? 0
               : -1;
  } catch (...) {
    return -1;
  }
}
