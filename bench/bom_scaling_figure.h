// Figure 3a: the time per component of a bill of material of 100,000
// components against one of 1,000 (AddBOMComponent lines and
// BOM_GetResponsePackage), with 10,000 beside them for the detail line.
#pragma once

#include "bench/bench_env.h"
#include "bench/figures.h"

namespace bench {

void RunBomScalingFigure(Environment& env, Report& report);

}  // namespace bench
