#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# A bounded libFuzzer run over every call of the C interface and over loading
# saves, starting from the committed seed corpus, in two builds: clang's, and
# GCC's, which has the library's AVX2 clones (clang's fuzzing engine, GCC's
# coverage); the GCC run starts from everything the clang run found. Any crash,
# sanitizer report, broken rule or difference from the plain path fails.
set -euo pipefail
seconds=${BRUMVIK_FUZZ_SECONDS:-60}       # for the calls, per build; loading gets a third of it
clang_build=${BRUMVIK_FUZZ_BUILD:-build/fuzz}
gcc_build=${BRUMVIK_FUZZ_GCC_BUILD:-build/fuzz-gcc}

cmake --preset fuzz -B "$clang_build"
cmake --build "$clang_build" -j"${BRUMVIK_FUZZ_JOBS:-$(nproc)}"
cmake --preset fuzz-gcc -B "$gcc_build"
cmake --build "$gcc_build" -j"${BRUMVIK_FUZZ_JOBS:-$(nproc)}"

run() {  # build, target, seconds, corpus directories to start from
  local build=$1 target=$2 seconds=$3 work="$1/corpus/$2" log="$1/$2.log"
  shift 3
  rm -rf "$work"
  mkdir -p "$work"
  echo "fuzzing $target ($build) for $seconds s"
  local start=$SECONDS
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/" "$work" "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target ($build) found a fault after $(( SECONDS - start )) s; the input is in $build/" >&2
    return 1
  fi
  grep -E '^#[0-9]+' "$log" | tail -n 1
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
}

load_seconds=$(( (seconds + 2) / 3 ))
run "$clang_build" brumvik_fuzz_calls "$seconds" fuzz/corpus/calls
run "$clang_build" brumvik_fuzz_load "$load_seconds" fuzz/corpus/load
run "$gcc_build" brumvik_fuzz_calls "$seconds" fuzz/corpus/calls "$clang_build/corpus/brumvik_fuzz_calls"
run "$gcc_build" brumvik_fuzz_load "$load_seconds" fuzz/corpus/load "$clang_build/corpus/brumvik_fuzz_load"
