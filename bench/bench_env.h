// What every figure runs in: a temporary current directory with a wbs.txt
// that points both services at the benchmark's plain HTTP server, a TLS
// server with a throw-away certificate, and the library loaded with dlopen
// the way a host loads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/cpu_placement.h"
#include "bench/test_certificate.h"
#include "tests/support/loaded_library.h"
#include "tests/support/temp_dir.h"

namespace bench {

inline constexpr char kUser[] = "benchuser";
inline constexpr char kPassword[] = "bench-Pw-1";
inline constexpr char kMaterialPath[] = "/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/binding";
inline constexpr char kBomPath[] = "/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/binding";

struct Options {
  bool quick = false;
  bool sendOnly = false;  // --send: the figures over the wire alone
  bool pinned = true;     // --unpinned: threads left to the scheduler
};

// Path of the library under test: VANTREL_BENCH_LIB when set, else the build's.
std::string LibraryPath();

class Environment {
 public:
  explicit Environment(const Options& options);

  const CpuPlacement placement;  // first: the servers below start on their CPU
  const Options options;
  testing_support::TempCurrentDir dir;
  CertificateFiles certificate;
  BenchServer http;
  BenchServer https;
  std::unique_ptr<testing_support::LoadedLibrary> lib;
};

// The caller's side of the exported send: both buffers, the last result.
class LibrarySender {
 public:
  explicit LibrarySender(testing_support::LoadedLibrary& lib) : lib_(lib) {}

  // ClearMaterialInput + AddMaterial + SendMaterial; throws BenchFailure
  // unless the call succeeds with the benchmark's success line.
  void SendMaterial(const char* line);
  const char* packet() const { return packet_.data(); }

 private:
  testing_support::LoadedLibrary& lib_;
  std::vector<char> packet_ = std::vector<char>(67072);
  std::vector<char> result_ = std::vector<char>(67072);
};

}  // namespace bench
