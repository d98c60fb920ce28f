#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehavior-
# Sanitizer) and runs each for a bounded time over a working copy of its
# committed corpus, then prints each target's run count. Exits non-zero when
# a target finds a crash, a leak or a failed check; the input is kept under
# <build>/fuzz-work/<target>/artifacts/.
#
#   scripts/fuzz.sh [--seconds N] [--target NAME]... [--build-dir DIR] [--source DIR]
#
# --seconds   time per target (default 30); --target  run only these (default
# all); --build-dir  default build-fuzz; --source  the source tree (default
# this repository).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30
build=build-fuzz
source_dir=.
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --source) source_dir=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
((${#targets[@]})) || targets=(codepage settings kit_answer input_exports fast_xml)
jobs=$(nproc 2>/dev/null || echo 4)

cmake -S "$source_dir" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

failed=0
summary=()
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "== fuzz_$t for ${seconds}s"
  rc=0
  # New inputs go into the working corpus; the committed one is only read.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" "fuzz/corpus/$t" >"$work/log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  if ((rc != 0)); then
    failed=1
    artifact=$(sed -n 's/.*Test unit written to //p' "$work/log" | tail -1)
    summary+=("fuzz_$t: FAILED after ${runs:-?} runs; input: ${artifact:-see $work/log}")
    grep -E "check failed|ERROR: (Address|Leak|libFuzzer)|runtime error" -A3 "$work/log" | head -20 || true
  else
    summary+=("fuzz_$t: ${runs:-?} runs in ${seconds}s (${rate:-?}/s), no findings")
  fi
done
echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
