// Profile mode: runs one figure's library workload alone, without its
// floor and without timing, for a profiler to look at, e.g.
//   valgrind --tool=callgrind --toggle-collect=SendMaterial vantrel_bench --profile send
// Workloads: send (material sends), plain (the plain libcurl posts of the
// same request), answer (sends with a 10 MB answer),
// bom (a 100,000-component preview), input (the two input calls).
#pragma once

#include <string>

#include "bench/bench_env.h"

namespace bench {

inline constexpr char kProfileFlag[] = "--profile";

// Returns the process's exit code; an unknown workload is an error.
int RunProfile(const std::string& workload, const Options& options);

}  // namespace bench
