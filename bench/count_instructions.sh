#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Instructions per tick of the idle, typical and worst scenarios, library and
# reference path, counted by callgrind over a fixed number of ticks. Unlike times,
# the counts repeat exactly from run to run on the same build.
#
#   bench/count_instructions.sh [BUILD_DIR] [TICKS]
set -euo pipefail
build=${1:-build/bench}
ticks=${2:-1200}  # one cycle of the typical benchmark
program="$build/bench/tick_count"
[[ -x $program ]] || { echo "no $program: build the bench preset first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-10s %-9s %15s\n' scenario impl instr/tick
for scenario in idle typical worst; do
  impls="library reference"
  [[ $scenario == typical ]] && impls="library events reference"  # events: with the query
  for impl in $impls; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*measured_tick*' \
      "$program" "$scenario" "$impl" "$ticks" 2>"$out/log" >/dev/null ||
      { cat "$out/log" >&2; exit 1; }
    total=$(sed -n 's/^summary: *//p' "$out/cg")
    [[ -n $total ]] || { echo "callgrind gave no summary" >&2; exit 1; }
    printf '%-10s %-9s %15d\n' "$scenario" "$impl" $(( total / ticks ))
  done
done
