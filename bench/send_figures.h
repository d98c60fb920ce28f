// The figures measured over the wire, each side by side with its floor in
// the same run: send throughput against plain libcurl, connections (plain
// and TLS) per thousand sends, and the cost of a 10 MB answer against one
// bare parse of it.
#pragma once

#include "bench/bench_env.h"
#include "bench/figures.h"

namespace bench {

// Figures 1, 2a and 2b. Must run first on a freshly loaded library: 2a
// counts the connections its first sends open.
void RunSendFigures(Environment& env, Report& report);

// Figure 4 (and 4b, the kit's queries alone).
void RunLargeAnswerFigures(Environment& env, Report& report);

}  // namespace bench
