// The in-process figures run with Google Benchmark: the per-call cost of the
// input calls beside a plain strlen + copy of the same bytes.
#pragma once

#include "bench/bench_env.h"
#include "bench/figures.h"

namespace bench {

// Registers and runs the benchmarks (Google Benchmark's own table goes to
// stdout), then adds figure 5 to the report. `argc`/`argv` may hold
// --benchmark_* options.
void RunInProcessFigures(Environment& env, Report& report, int* argc, char** argv);

}  // namespace bench
