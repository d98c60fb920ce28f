#!/usr/bin/env bash
# Runs the black-box test binary under valgrind memcheck. Any memory error,
# and any block definitely or indirectly lost, fails the run; the
# suppressions (scripts/memcheck.supp) cover only what is proven to lie
# outside the library's code.
#
#   scripts/memcheck.sh [--build-dir DIR] [--source DIR] [-- GTEST_ARGS...]
#
# --build-dir  the build to use (default build, the normal build of
# scripts/test.sh; configured and built here when needed); --source  the
# source tree (default this repository).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
source_dir=.
gtest_args=()
while (($#)); do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --source) source_dir=$2; shift 2 ;;
    --) shift; gtest_args=("$@"); break ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
jobs=$(nproc 2>/dev/null || echo 4)

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target blackbox_tests

log="$build/memcheck.log"
echo "== valgrind memcheck: $build/tests/blackbox/blackbox_tests (log: $log)"
rc=0
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
         --show-leak-kinds=definite,indirect --num-callers=30 --suppressions=scripts/memcheck.supp \
         --log-file="$log" "$build/tests/blackbox/blackbox_tests" "${gtest_args[@]}" || rc=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable" "$log" || true
if ((rc != 0)); then
  echo "memcheck failed (exit $rc); see $log"
fi
exit "$rc"
