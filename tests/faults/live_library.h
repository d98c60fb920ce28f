// A fixture for fault tests: a raw-socket server, a temporary current
// directory whose wbs.txt points both services at it, and the library loaded
// from there with the test's kit limits in force (through the interposer).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/faults/fault_cases.h"
#include "tests/faults/kit_interposer.h"
#include "tests/faults/raw_server.h"
#include "tests/support/loaded_library.h"
#include "tests/support/temp_dir.h"

namespace faults {

inline constexpr std::size_t kBuf = 67072;
inline constexpr char kMaterialPath[] = "/sap/material";
inline constexpr char kBomPath[] = "/sap/bom";

// Whether a request went to the bill-of-material service.
bool IsBomRequest(const RawRequest& request);

class LiveLibraryTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Starts the server (before anything is loaded) and a fresh current directory.
  void StartServer(RawServer::Responder responder, std::size_t expectedRequests = 64);
  std::string DefaultWbs() const;
  // Writes wbs.txt and loads the library with these kit limits.
  void Load(const std::string& wbs, const KitLimits& limits);

  // One host round: clear, fill with a record whose MATNR is M<tag>, send.
  int SendMaterial(int tag);
  int SendBOM(int tag);
  std::string Line() const { return line_.data(); }
  std::string Packet() const { return packet_.data(); }

  std::unique_ptr<RawServer> server_;
  std::unique_ptr<testing_support::TempCurrentDir> dir_;
  std::unique_ptr<testing_support::LoadedLibrary> lib_;
  std::vector<char> packet_ = std::vector<char>(kBuf, '\x7f');
  std::vector<char> line_ = std::vector<char>(kBuf, '\x7f');
};

}  // namespace faults
