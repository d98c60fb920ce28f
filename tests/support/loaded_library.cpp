/*
 * Opens a shared library and resolves its entry points into typed function pointers once, in the
 * constructor; the pointers hold only while the object lives, since the destructor closes the
 * handle.
 */
#include "tests/support/loaded_library.h"

#include <dlfcn.h>
#include <stdexcept>

namespace testing_support {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  // RTLD_NOW makes an unresolved function fail here rather than at its first call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
  // A missing export leaves its pointer null and does not throw, so a test must check before
  // calling.
  ClearMaterialInput = reinterpret_cast<ClearFn>(Symbol("ClearMaterialInput"));
  AddMaterial = reinterpret_cast<InputFn>(Symbol("AddMaterial"));
  SendMaterial = reinterpret_cast<SendFn>(Symbol("SendMaterial"));
  ClearBOMInput = reinterpret_cast<ClearFn>(Symbol("ClearBOMInput"));
  SetBOMMaterial = reinterpret_cast<InputFn>(Symbol("SetBOMMaterial"));
  AddBOMComponent = reinterpret_cast<InputFn>(Symbol("AddBOMComponent"));
  SendBOM = reinterpret_cast<SendFn>(Symbol("SendBOM"));
  BOM_GetResponsePackage = reinterpret_cast<PreviewFn>(Symbol("BOM_GetResponsePackage"));
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* LoadedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace testing_support
