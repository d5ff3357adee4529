#!/usr/bin/env bash
# A bounded libFuzzer run over every call of the C interface, starting from the
# committed seed corpus; any crash, sanitizer report or broken invariant fails.
set -euo pipefail
seconds=${BRUMVIK_FUZZ_SECONDS:-60}       # for the calls; loading gets a third of it
build=${BRUMVIK_FUZZ_BUILD:-build/fuzz}

cmake --preset fuzz -B "$build"
cmake --build "$build" -j"$(nproc)"

run() {  # target, seed corpus, seconds
  local target=$1 seeds=$2 seconds=$3 work="$build/corpus/$1" log="$build/$1.log"
  rm -rf "$work"
  mkdir -p "$work"
  echo "fuzzing $target for $seconds s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/" "$work" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target found a fault; the input is in $build/" >&2
    return 1
  fi
  grep -E '^#[0-9]+' "$log" | tail -n 1
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
}

run brumvik_fuzz_calls fuzz/corpus/calls "$seconds"
run brumvik_fuzz_load fuzz/corpus/load $(( (seconds + 2) / 3 ))
