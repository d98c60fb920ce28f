// Loads the built library the way a host does (dlopen, dlsym, dlclose) and
// exposes its exports as function pointers.
#pragma once

#include <string>

namespace testing_support {

class LoadedLibrary {
 public:
  using InputFn = int (*)(const char*);
  using ClearFn = int (*)();
  using SendFn = int (*)(char*, char*);
  using PreviewFn = int (*)(char*);

  explicit LoadedLibrary(const std::string& path);  // throws std::runtime_error
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Any symbol by name, or nullptr.
  void* Symbol(const char* name) const;
  void* handle() const { return handle_; }

  ClearFn ClearMaterialInput = nullptr;
  InputFn AddMaterial = nullptr;
  SendFn SendMaterial = nullptr;
  ClearFn ClearBOMInput = nullptr;
  InputFn SetBOMMaterial = nullptr;
  InputFn AddBOMComponent = nullptr;
  SendFn SendBOM = nullptr;
  PreviewFn BOM_GetResponsePackage = nullptr;

 private:
  void* handle_ = nullptr;
};

}  // namespace testing_support
