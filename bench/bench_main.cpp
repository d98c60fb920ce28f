// vantrel_bench [--quick] [--send] [--unpinned] [--benchmark_...] | --profile WORKLOAD: measures
// the library against the limits of the wire and of plain copies and prints
// one line per figure with its goal. Exits 0 when every figure was measured,
// met or not; 1 when the benchmark itself could not run (scripts/bench.sh).
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "bench/bench_env.h"
#include "bench/bom_scaling_figure.h"
#include "bench/figures.h"
#include "bench/inprocess_figures.h"
#include "bench/memory_figure.h"
#include "bench/profile_mode.h"
#include "bench/send_figures.h"

int main(int argc, char** argv) {
  bench::Options options;
  const char* profile = nullptr;
  // Repetitions of the in-process benchmarks run in random order, so that a
  // slow spell of a shared machine does not fall on one benchmark alone.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> rest{argv[0], interleave};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], bench::kMemoryProbeFlag) == 0) return bench::RunMemoryProbe();
    if (std::strcmp(argv[i], "--quick") == 0)
      options.quick = true;
    else if (std::strcmp(argv[i], "--send") == 0)
      options.sendOnly = true;
    else if (std::strcmp(argv[i], "--unpinned") == 0)
      options.pinned = false;
    else if (std::strcmp(argv[i], bench::kProfileFlag) == 0 && i + 1 < argc)
      profile = argv[++i];
    else
      rest.push_back(argv[i]);
  }
  if (profile != nullptr) return bench::RunProfile(profile, options);
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);

  try {
    const double start = bench::Now();
    bench::Environment env(options);
    bench::Report report;
    std::printf("== vantrel benchmark (%s mode), library %s; %s\n", options.quick ? "quick" : "full",
                bench::LibraryPath().c_str(), env.placement.Describe().c_str());
    std::fflush(stdout);
    bench::RunSendFigures(env, report);
    if (!options.sendOnly) {
      bench::RunLargeAnswerFigures(env, report);
      bench::RunInProcessFigures(env, report, &restCount, rest.data());
      bench::RunBomScalingFigure(env, report);
      bench::RunMemoryFigure(env, report);
    }
    report.Print(stdout);
    std::printf("== finished in %.1f s\n", bench::Now() - start);
    return 0;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "vantrel_bench: the benchmark could not run: %s\n", e.what());
    return 1;
  }
}
