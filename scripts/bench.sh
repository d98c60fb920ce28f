#!/usr/bin/env bash
# The performance benchmark: builds the library and bench/vantrel_bench in a
# Release build directory of its own and runs every figure, each a ratio
# measured side by side with its floor, printed with its goal and "holds" or
# "MISSES". --quick (for CI) runs fewer rounds, well under two minutes.
# Exits non-zero only when the benchmark itself fails to build or run, never
# because a goal is missed.
#   scripts/bench.sh [--quick] [--send: the figures over the wire alone] [--unpinned: threads left to the scheduler] [--benchmark_filter=... and other Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VANTREL_BENCH_BUILD:-"$root/build-bench"}
jobs=$(nproc 2>/dev/null || echo 4)

echo "== building the benchmark (Release) in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target vantrel_bench

echo "== running"
# The host's view: the C locale, as a process that never calls setlocale has.
LC_ALL=C "$build/bench/vantrel_bench" "$@"
