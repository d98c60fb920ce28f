#!/usr/bin/env bash
# The performance benchmark: builds the library and bench/vantrel_bench in a
# Release build directory of its own and runs every figure, each a ratio
# measured side by side with its floor, printed with its goal and "holds" or
# "MISSES". --quick (for CI) runs fewer rounds, well under two minutes.
# Exits non-zero only when the benchmark itself fails to build or run, never
# because a goal is missed.
# The library is built as a release ships it: -O3 with profile feedback
# from short runs of its main jobs (material sends, a bill of material, the
# input calls, a large answer); --no-pgo measures a plain -O3 build.
#   scripts/bench.sh [--quick] [--send: the figures over the wire alone] [--unpinned: threads left to the scheduler] [--no-pgo] [--benchmark_filter=... and other Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VANTREL_BENCH_BUILD:-"$root/build-bench"}
jobs=$(nproc 2>/dev/null || echo 4)

pgo=USE
args=()
for arg in "$@"; do
  if [ "$arg" = "--no-pgo" ]; then pgo=OFF; else args+=("$arg"); fi
done
set -- ${args[@]+"${args[@]}"}

configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=ON -DVANTREL_PGO="$1" >/dev/null
  cmake --build "$build" -j "$jobs" --target vantrel_bench
}

if [ "$pgo" = USE ]; then
  echo "== building the benchmark (Release, counting build for profile feedback) in $build"
  configure GENERATE
  find "$build" -name '*.gcda' -delete
  echo "== training runs of the main jobs"
  for workload in send bom input answer; do
    LC_ALL=C "$build/bench/vantrel_bench" --profile "$workload" --quick >/dev/null
  done
  echo "== building the benchmark (Release, with profile feedback)"
  configure USE
else
  echo "== building the benchmark (Release, no profile feedback) in $build"
  configure OFF
fi

echo "== running (profile feedback: $([ "$pgo" = USE ] && echo on || echo off))"
# The host's view: the C locale, as a process that never calls setlocale has.
LC_ALL=C "$build/bench/vantrel_bench" "$@"
