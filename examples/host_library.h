// The library as a host sees it: loaded at run time with dlopen and its
// eight exports resolved by name, typed after include/vantrel.h.
#pragma once

#include <string>

#include "vantrel.h"

namespace host {

class VantrelLibrary {
 public:
  VantrelLibrary() = default;
  ~VantrelLibrary();
  VantrelLibrary(const VantrelLibrary&) = delete;
  VantrelLibrary& operator=(const VantrelLibrary&) = delete;

  // Loads the library and resolves every export; false with `problem` set
  // when the file cannot be loaded or an export is missing.
  bool Load(const std::string& path, std::string& problem);

  decltype(&::ClearMaterialInput) ClearMaterialInput = nullptr;
  decltype(&::AddMaterial) AddMaterial = nullptr;
  decltype(&::SendMaterial) SendMaterial = nullptr;
  decltype(&::ClearBOMInput) ClearBOMInput = nullptr;
  decltype(&::SetBOMMaterial) SetBOMMaterial = nullptr;
  decltype(&::AddBOMComponent) AddBOMComponent = nullptr;
  decltype(&::SendBOM) SendBOM = nullptr;
  decltype(&::BOM_GetResponsePackage) BOM_GetResponsePackage = nullptr;

 private:
  void* handle_ = nullptr;
};

}  // namespace host
