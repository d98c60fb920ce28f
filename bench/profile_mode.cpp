// The profile workloads, sized so that a run under callgrind takes well under
// a minute (fewer repetitions with --quick).
#include "bench/profile_mode.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/figures.h"
#include "bench/plain_client.h"
#include "bench/sap_packets.h"

namespace bench {

namespace {

void ProfileSends(Environment& env, int sends) {
  LibrarySender sender(*env.lib);
  for (int i = 0; i < sends; ++i) sender.SendMaterial(kMaterialLine);
}

// The floor of the send figure: one library send to learn the request, then
// plain libcurl posts of it.
void ProfilePlain(Environment& env, int posts) {
  // LastRequest has something to return only after a send, so this one must come before the client
  // is built. It adds one library send to the profile.
  LibrarySender(*env.lib).SendMaterial(kMaterialLine);
  PlainClient curl(env.http.Url(kMaterialPath), env.http.LastRequest());
  for (int i = 0; i < posts; ++i) curl.Post();
}

void ProfileLargeAnswer(Environment& env, int sends) {
  // The large answer, 10u << 20 = 10,485,760 bytes, is not taken back afterwards: RunProfile runs
  // one workload per Environment.
  env.http.SetAnswer(kMaterialPath, LargeAnswer(kMaterialAnswerElement, 10u << 20));
  ProfileSends(env, sends);
}

void ProfileBom(Environment& env, std::size_t components) {
  testing_support::LoadedLibrary& lib = *env.lib;
  lib.ClearBOMInput();
  lib.SetBOMMaterial("M-ASSEMBLY-0001;K1");
  for (std::size_t i = 0; i < components; ++i) lib.AddBOMComponent(BomLine(i).c_str());
  std::vector<char> packet(67072);
  lib.BOM_GetResponsePackage(packet.data());
  // A preview that worked starts with an XML declaration. Anything else ends the run as an error,
  // so a profile of a failed preview is not taken for a good one.
  if (std::strncmp(packet.data(), "<?xml", 5) != 0) throw BenchFailure("the preview gave no request");
  lib.ClearBOMInput();
}

// Measures the input calls alone: nothing is sent or previewed, and both inputs are cleared at the
// end. The component line is built once, before the loop, so that its formatting does not show in
// the profile.
void ProfileInput(Environment& env, int lines) {
  testing_support::LoadedLibrary& lib = *env.lib;
  const std::string bomLine = BomLine(0);
  for (int i = 0; i < lines; ++i) {
    lib.AddMaterial(kMaterialLine);
    lib.AddBOMComponent(bomLine.c_str());
  }
  lib.ClearBOMInput();
  lib.ClearMaterialInput();
}

}  // namespace

int RunProfile(const std::string& workload, const Options& options) {
  try {
    // Built inside the try block, so a setup that throws also ends in the message and exit code 1.
    Environment env(options);
    // A full run does five times the work of a quick one: 2000 sends instead of 400, 5 large
    // answers instead of 1. The bom workload ignores the scale and keeps its 100,000 components.
    const int scale = options.quick ? 1 : 5;
    if (workload == "send")
      ProfileSends(env, 400 * scale);
    else if (workload == "plain")
      ProfilePlain(env, 400 * scale);
    else if (workload == "answer")
      ProfileLargeAnswer(env, scale);
    else if (workload == "bom")
      ProfileBom(env, 100000);
    else if (workload == "input")
      ProfileInput(env, 20000 * scale);
    else
      throw BenchFailure("unknown profile workload \"" + workload + "\" (send, plain, answer, bom, input)");
    std::printf("profile workload %s done\n", workload.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrel_bench --profile: %s\n", e.what());
    return 1;
  }
}

}  // namespace bench
