#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The long check of sin, cos and atan2 against GNU MPFR: at least 10^8
# arguments over the whole double range and the game's argument forms, in
# parallel parts of distinct seeds. Passes only with no difference at all.
#   tests/maths/long_check.sh [ARGUMENTS] [JOBS]   (defaults 100800000 and 4)
# Builds brumvik_maths_check in build/long-check unless BRUMVIK_MATHS_CHECK
# names one.
set -euo pipefail
cd "$(dirname "$0")/../.."
total=${1:-100800000}
jobs=${2:-4}
parts=$((jobs * 8))
check=${BRUMVIK_MATHS_CHECK:-}
if [ -z "$check" ]; then
  cmake -S . -B build/long-check -DCMAKE_BUILD_TYPE=Release -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
  cmake --build build/long-check --target brumvik_maths_check -j "$jobs" >/dev/null
  check=build/long-check/tests/maths/brumvik_maths_check
fi
per_part=$(((total + parts - 1) / parts))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
status=0
seq 1 "$parts" | xargs -P "$jobs" -I{} sh -c "'$check' $per_part {} > '$out/{}.txt'" || status=1
cat "$out"/*.txt | grep DIFFERS || true
awk -v secs=$(($(date +%s) - start)) '/^seed/ { trig += $4; arc += $6; differ += $8; undecided += $10 }
  END { printf "%d parts: %d arguments (%d to sin and cos, %d pairs to atan2), %d differences from MPFR; the fast stage left %d results to the precise stage; %d s\n",
        NR, trig + arc, trig, arc, differ, undecided, secs }' "$out"/*.txt
exit $status
