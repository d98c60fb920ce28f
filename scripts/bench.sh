#!/usr/bin/env bash
# The performance benchmark: builds the library and bench/vantrel_bench in a
# Release build directory of its own and runs every figure, each a ratio
# measured side by side with its floor, printed with its goal and "holds" or
# "MISSES". --quick (for CI) runs fewer rounds, well under two minutes.
# Exits non-zero only when the benchmark itself fails to build or run, never
# because a goal is missed.
# The library is built as a release is (scripts/release_build.sh): -O3 with
# profile feedback from short runs of its main jobs; --no-pgo measures the
# plain -O3 build.
#   scripts/bench.sh [--quick] [--send: the figures over the wire alone] [--unpinned: threads left to the scheduler] [--no-pgo] [--benchmark_filter=... and other Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VANTREL_BENCH_BUILD:-"$root/build-bench"}

pgo=USE
args=()
for arg in "$@"; do
  if [ "$arg" = "--no-pgo" ]; then pgo=OFF; else args+=("$arg"); fi
done
set -- ${args[@]+"${args[@]}"}

if [ "$pgo" = USE ]; then ./scripts/release_build.sh "$build"; else ./scripts/release_build.sh --no-pgo "$build"; fi

echo "== running (profile feedback: $([ "$pgo" = USE ] && echo on || echo off))"
# The host's view: the C locale, as a process that never calls setlocale has.
LC_ALL=C "$build/bench/vantrel_bench" "$@"
