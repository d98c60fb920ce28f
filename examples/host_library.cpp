// dlopen with RTLD_NOW, so that a library with unresolved symbols fails
// here and not in the middle of a send; the handle is closed on destruction.
#include "examples/host_library.h"

#include <dlfcn.h>

namespace host {

namespace {

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& problem) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    problem = std::string("the library does not export ") + name;
    return false;
  }
  fn = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace

VantrelLibrary::~VantrelLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool VantrelLibrary::Load(const std::string& path, std::string& problem) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    problem = "cannot load " + path + ": " + (why ? why : "unknown reason");
    return false;
  }
  return Resolve(handle_, "ClearMaterialInput", ClearMaterialInput, problem) &&
         Resolve(handle_, "AddMaterial", AddMaterial, problem) &&
         Resolve(handle_, "SendMaterial", SendMaterial, problem) &&
         Resolve(handle_, "ClearBOMInput", ClearBOMInput, problem) &&
         Resolve(handle_, "SetBOMMaterial", SetBOMMaterial, problem) &&
         Resolve(handle_, "AddBOMComponent", AddBOMComponent, problem) &&
         Resolve(handle_, "SendBOM", SendBOM, problem) &&
         Resolve(handle_, "BOM_GetResponsePackage", BOM_GetResponsePackage, problem);
}

}  // namespace host
