// The fault-test fixture: the server comes first and the library last, and
// they go in the reverse order, so that unloading closes the kit's
// connections while the server still stands.
#include "tests/faults/live_library.h"

namespace faults {

bool IsBomRequest(const RawRequest& request) {
  return request.head.find(std::string(" ") + kBomPath + " ") != std::string::npos;
}

void LiveLibraryTest::TearDown() {
  lib_.reset();  // unloading closes the kit's connections first
  server_.reset();
  dir_.reset();
  SetKitLimits({});
}

void LiveLibraryTest::StartServer(RawServer::Responder responder, std::size_t expectedRequests) {
  server_ = std::make_unique<RawServer>(std::move(responder), expectedRequests);
  dir_ = std::make_unique<testing_support::TempCurrentDir>();
}

std::string LiveLibraryTest::DefaultWbs() const {
  return "WS_MATERIAL_URL=" + server_->Url(kMaterialPath) + "\nWS_BOM_URL=" + server_->Url(kBomPath) +
         "\nWS_USER=" + kUser + "\nWS_PWD=" + kPassword + "\n";
}

void LiveLibraryTest::Load(const std::string& wbs, const KitLimits& limits) {
  dir_->WriteFile("wbs.txt", wbs);
  SetKitLimits(limits);
  ForgetCreatedKitObjects();
  lib_ = std::make_unique<testing_support::LoadedLibrary>(VANTREL_LIB);
}

int LiveLibraryTest::SendMaterial(int tag) {
  lib_->ClearMaterialInput();
  const std::string record = "K1;M" + std::to_string(tag) + ";Pump";
  if (lib_->AddMaterial(record.c_str()) != 0) ADD_FAILURE() << "AddMaterial refused " << record;
  return lib_->SendMaterial(packet_.data(), line_.data());
}

int LiveLibraryTest::SendBOM(int tag) {
  lib_->ClearBOMInput();
  const std::string head = "M" + std::to_string(tag) + ";K1";
  lib_->SetBOMMaterial(head.c_str());
  if (lib_->AddBOMComponent("L;10;C7;;;;;2,5;PC") != 0) ADD_FAILURE() << "AddBOMComponent refused";
  return lib_->SendBOM(packet_.data(), line_.data());
}

}  // namespace faults
