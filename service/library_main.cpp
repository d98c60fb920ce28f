// The library's static objects, in load order: the application object, the
// service object, then the entry that runs InitInstance once both exist. They
// are destroyed in reverse: ExitInstance, the service object, the application.
#include "platform/module_state.h"
#include "service/vantrel_app.h"
#include "service/ws_zentravo.h"

namespace {

CVantrelApp theApp;
CWS_Zentravo theService;

struct DllEntry {
  DllEntry() {
    platform::ModuleStateGuard guard(platform::LibraryModuleState());
    theApp.InitInstance();
  }
  ~DllEntry() {
    platform::ModuleStateGuard guard(platform::LibraryModuleState());
    theApp.ExitInstance();
  }
};
DllEntry theEntry;

}  // namespace

CWS_Zentravo& TheService() { return theService; }
