// Module-state bookkeeping. The state is a plain pointer per thread, so that
// it needs no destructor at thread exit (which would pin the library in
// memory past dlclose).
#include "platform/module_state.h"

namespace platform {
namespace {
ModuleState g_libraryState{"vantrel"};
thread_local ModuleState* t_current = nullptr;
}  // namespace

ModuleState& LibraryModuleState() { return g_libraryState; }

ModuleState* CurrentModuleState() { return t_current; }

ModuleStateGuard::ModuleStateGuard(ModuleState& state) : previous_(t_current) { t_current = &state; }

ModuleStateGuard::~ModuleStateGuard() { t_current = previous_; }

}  // namespace platform
