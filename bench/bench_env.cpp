// Setting up the benchmark's environment (certificate, servers, wbs.txt,
// the loaded library) and the host's side of one material send.
#include "bench/bench_env.h"

#include <cstdlib>
#include <cstring>

#include "bench/figures.h"
#include "bench/sap_packets.h"

namespace bench {

// A variable set to an empty string counts as unset, so the path built in as VANTREL_LIB is used.
std::string LibraryPath() {
  const char* path = std::getenv("VANTREL_BENCH_LIB");
  return path != nullptr && *path != '\0' ? path : VANTREL_LIB;
}

// Members are built in declaration order, and that order matters: `placement` pins this thread
// first, so the server threads started by `http` and `https` inherit the servers' CPU, and `dir`
// exists before the certificate is written into it. PinClient comes last and moves only this
// thread.
Environment::Environment(const Options& opts)
    : placement(opts.pinned), options(opts), certificate(MakeTestCertificate(dir.path())), https(certificate.cert, certificate.key) {
  http.SetAnswer(kMaterialPath, SuccessAnswer(kMaterialAnswerElement));
  http.SetAnswer(kBomPath, SuccessAnswer(kBomAnswerElement));
  https.SetAnswer(kMaterialPath, SuccessAnswer(kMaterialAnswerElement));
  // Both URLs name the plain server; the TLS server is given a material answer alone and does not
  // appear in wbs.txt.
  dir.WriteFile("wbs.txt", "WS_MATERIAL_URL=" + http.Url(kMaterialPath) + "\nWS_BOM_URL=" + http.Url(kBomPath) +
                               "\nWS_USER=" + kUser + "\nWS_PWD=" + kPassword + "\n");
  lib = std::make_unique<testing_support::LoadedLibrary>(LibraryPath());
  if (lib->SendMaterial == nullptr || lib->BOM_GetResponsePackage == nullptr)
    throw BenchFailure("the loaded library lacks its exports");
  placement.PinClient();
}

// Emptying the input first makes each send carry this one line, however often it is called. A
// return code of 0 is not enough: the result text must equal kSuccessLine, so a wrong answer ends
// the run instead of being timed.
void LibrarySender::SendMaterial(const char* line) {
  lib_.ClearMaterialInput();
  if (lib_.AddMaterial(line) != 0) throw BenchFailure("AddMaterial refused the benchmark's material line");
  const int rc = lib_.SendMaterial(packet_.data(), result_.data());
  if (rc != 0 || std::strcmp(result_.data(), kSuccessLine) != 0)
    throw BenchFailure("SendMaterial gave " + std::to_string(rc) + " and the result line \"" + result_.data() +
                       "\"");
}

}  // namespace bench
