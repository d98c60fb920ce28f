// Profile mode: one figure's workload alone, untimed, for a profiler, e.g.
//   valgrind --tool=callgrind --toggle-collect=SendMaterial vantrel_bench --profile send
// Workloads: send (material sends), plain (plain libcurl posts of the same
// request), answer (10 MB answers), bom (100,000-component preview), input.
#pragma once

#include <string>

#include "bench/bench_env.h"

namespace bench {

inline constexpr char kProfileFlag[] = "--profile";

// Returns the process's exit code; an unknown workload is an error.
int RunProfile(const std::string& workload, const Options& options);

}  // namespace bench
