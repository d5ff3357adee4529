#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# A long fuzzing run: both targets in both builds (clang, and GCC with its AVX2
# clones), on JOBS cores for SECONDS each, the workers of one target sharing
# one corpus so that each build starts from what the other found. Prints the
# executions, library calls and coverage reached; exits 1 on any finding.
#
#   fuzz/long_run.sh SECONDS [JOBS] [OUTPUT_DIR]    (JOBS: all cores by default)
set -euo pipefail
seconds=${1:?usage: fuzz/long_run.sh SECONDS [JOBS] [OUTPUT_DIR]}
jobs=${2:-$(nproc)}
out=${3:-build/long-fuzz}
clang_build=${BRUMVIK_FUZZ_BUILD:-build/fuzz}
gcc_build=${BRUMVIK_FUZZ_GCC_BUILD:-build/fuzz-gcc}
build_jobs=${BRUMVIK_FUZZ_JOBS:-$jobs}

for preset in fuzz fuzz-gcc; do
  build=$([ $preset = fuzz ] && echo "$clang_build" || echo "$gcc_build")
  cmake --preset $preset -B "$build" >/dev/null
  cmake --build "$build" -j"$build_jobs" >/dev/null
done

mkdir -p "$out/bin" "$out/logs" "$out/findings"
for target in brumvik_fuzz_calls brumvik_fuzz_load; do
  cp "$clang_build/fuzz/$target" "$out/bin/$target.clang"
  cp "$gcc_build/fuzz/$target" "$out/bin/$target.gcc"
  mkdir -p "$out/corpus/$target"
  cp -n fuzz/corpus/"${target#brumvik_fuzz_}"/* "$out/corpus/$target/"
done

combos=(brumvik_fuzz_calls.clang brumvik_fuzz_calls.gcc brumvik_fuzz_load.clang brumvik_fuzz_load.gcc)
pids=()
for ((i = 0; i < jobs; i++)); do
  combo=${combos[i % 4]}
  target=${combo%.*}
  "$out/bin/$combo" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -reload=1 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$combo-" "$out/corpus/$target" \
    >"$out/logs/$i-$combo.log" 2>&1 &
  pids+=($!)
done
echo "$jobs workers for $seconds s each ($(( jobs * seconds )) core-seconds), logs in $out/logs"
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

for combo in "${combos[@]}"; do
  logs=("$out"/logs/*-"$combo".log)
  [ -e "${logs[0]}" ] || continue
  executions=$(cat "${logs[@]}" | awk '/^stat::number_of_executed_units/ {n += $2} END {print n + 0}')
  tally=$(cat "${logs[@]}" | awk '/^brumvik_fuzz_calls:/ {c += $2; t += $6} /^brumvik_fuzz_load:/ {c += $2; t += $5}
                                  END {print c + 0, t + 0}')
  echo "$combo: ${#logs[@]} workers, $executions executions, tallies (library calls, ticks; or loads, accepted): $tally"
done
for target in brumvik_fuzz_calls brumvik_fuzz_load; do
  units=$(ls "$out/corpus/$target" | wc -l)
  cover=$("$out/bin/$target.clang" -runs=0 "$out/corpus/$target" 2>&1 | grep -E 'PC tables|INITED' | tr '\n' ' ')
  echo "$target: corpus of $units inputs; clang coverage: $cover"
done
findings=$(ls "$out/findings" | wc -l)
echo "findings: $findings"
[ "$failed" = 0 ] && [ "$findings" = 0 ]
