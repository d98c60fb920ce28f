// The exported-call frame: every export makes the library's own module state
// current on the calling thread and restores the previous one on every way
// out, exceptions included. The module state is the library's identity on a
// thread (which library is running); it holds nothing else here.
#pragma once

namespace platform {

struct ModuleState {
  const char* name;
};

// The library's own module state (one per loaded library).
ModuleState& LibraryModuleState();

// The module state current on the calling thread, or nullptr.
ModuleState* CurrentModuleState();

class ModuleStateGuard {
 public:
  explicit ModuleStateGuard(ModuleState& state);
  ~ModuleStateGuard();
  ModuleStateGuard(const ModuleStateGuard&) = delete;
  ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;

 private:
  ModuleState* previous_;
};

}  // namespace platform
