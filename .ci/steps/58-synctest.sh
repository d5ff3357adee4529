#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The rollback check over whole seeded games: every frame is also played again
# from a snapshot taken before it, and both results must hash the same. The
# default campaign at two start difficulties, and a crowded script that keeps
# all 128 enemy-bullet slots filled (the library's own check with both arrays
# full runs in the tests: SaveRestore.EveryTickPlaysTheSameAfterALoad).
set -euo pipefail
cmake --preset release -B build/ci-synctest >/dev/null
cmake --build build/ci-synctest --parallel --target brumvik-sim
sim=build/ci-synctest/hosts/sim/brumvik-sim
for seed in 1 2 3; do
  for difficulty in 0 5; do
    timeout 600 "$sim" --synctest --seed "$seed" --difficulty "$difficulty" --ticks 30000
  done
  out=$(timeout 600 "$sim" --synctest --seed "$seed" --script hosts/sim/tests/data/crowded.txt --ticks 6000)
  echo "$out"
  grep -q ' 128 enemy bullets in flight' <<<"$out"
done
