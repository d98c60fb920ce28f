// The frame of every input export: the library's module state is current
// while the service object is used and the earlier one is back afterwards,
// and an exception never leaves the export (the call's failure result, or 0
// for the calls that always return 0).
#include "platform/module_state.h"
#include "tests/input/service_fixture.h"
#include "vantrel.h"

namespace input_test {
namespace {

struct ExportCase {
  const char* name;
  int (*call)();
  int resultWhenThrown;
};

const ExportCase kExports[] = {
    {"ClearMaterialInput", [] { return ClearMaterialInput(); }, 0},
    {"AddMaterial", [] { return AddMaterial("K;M;C"); }, -1},
    {"ClearBOMInput", [] { return ClearBOMInput(); }, 0},
    {"SetBOMMaterial", [] { return SetBOMMaterial("M1;K1"); }, 0},
    {"AddBOMComponent", [] { return AddBOMComponent("L;10;C7;;;;;1;PC"); }, -1},
};

class ExportFrame : public ServiceTest {};

TEST_F(ExportFrame, LibraryStateIsCurrentDuringTheCallAndRestoredAfter) {
  platform::ModuleState host{"host"};
  platform::ModuleStateGuard hostFrame(host);
  for (const ExportCase& e : kExports) {
    Hook().moduleStateInCall = nullptr;
    EXPECT_EQ(e.call(), 0) << e.name;
    EXPECT_EQ(Hook().moduleStateInCall, &platform::LibraryModuleState()) << e.name;
    EXPECT_EQ(platform::CurrentModuleState(), &host) << e.name;
  }
}

TEST_F(ExportFrame, NoExceptionLeavesAnExport) {
  platform::ModuleState host{"host"};
  platform::ModuleStateGuard hostFrame(host);
  Hook().throwBadAlloc = true;
  for (const ExportCase& e : kExports) {
    EXPECT_EQ(e.call(), e.resultWhenThrown) << e.name;
    EXPECT_EQ(platform::CurrentModuleState(), &host) << e.name;
  }
}

}  // namespace
}  // namespace input_test
