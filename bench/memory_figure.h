// Figure 3b: peak memory of the 100,000-component preview above the
// process's baseline, against the size of the request. It is measured in a
// fresh child process (this program again, in probe mode), so that nothing
// the other figures left in the heap hides or inflates the peak.
#pragma once

#include "bench/bench_env.h"
#include "bench/figures.h"

namespace bench {

inline constexpr char kMemoryProbeFlag[] = "--memory-probe";

// In the parent: runs the probe and adds the figure.
void RunMemoryFigure(Environment& env, Report& report);

// In the child (started with kMemoryProbeFlag): loads the library from the
// current directory, adds the components, previews, sends once, and prints
// what it saw. Returns the process's exit code.
int RunMemoryProbe();

}  // namespace bench
