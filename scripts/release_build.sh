#!/usr/bin/env bash
# A release build of the library (and of bench/vantrel_bench, whose profile
# workloads train it): -O3 with profile feedback. A counting build first runs
# short rounds of the library's main jobs (material sends, a bill of
# material, the input calls, a large answer) against the benchmark's local
# servers; the tree is then built again laid out and inlined after those
# counts. --no-pgo gives the plain -O3 build.
#   scripts/release_build.sh [--no-pgo] [BUILD_DIR]    (default: build-release)
# The library is BUILD_DIR/service/libvantrel.so (with kit/libsoapkit.so).
set -euo pipefail
cd "$(dirname "$0")/.."

pgo=USE
build=build-release
for arg in "$@"; do
  case "$arg" in
    --no-pgo) pgo=OFF ;;
    -*) echo "release_build.sh: unknown option $arg" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done
jobs=$(nproc 2>/dev/null || echo 4)

configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=ON -DVANTREL_PGO="$1" >/dev/null
  cmake --build "$build" -j "$jobs" --target vantrel_bench
}

if [ "$pgo" = OFF ]; then
  echo "== release build (no profile feedback) in $build"
  configure OFF
  exit 0
fi
echo "== release build, step 1: counting build in $build"
configure GENERATE
find "$build" -name '*.gcda' -delete
echo "== release build, step 2: training runs of the main jobs"
for workload in send bom input answer; do
  LC_ALL=C "$build/bench/vantrel_bench" --profile "$workload" --quick >/dev/null
done
echo "== release build, step 3: built with the profile feedback"
configure USE
