#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# Whether two builds of brumvik-sim make the bot play the same games: the
# recorded inputs of seeds 1..SEEDS at difficulties 0, 3 and 6, byte for byte.
#
#   bench/same_bot_decisions.sh OLD_SIM NEW_SIM [SEEDS] [SCRIPT]
set -euo pipefail
old=$1 new=$2 seeds=${3:-20}
script=(${4:+--script "$4"})
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
games=0
for seed in $(seq "$seeds"); do
  for difficulty in 0 3 6; do
    "$old" --seed "$seed" --difficulty "$difficulty" "${script[@]}" --record "$out/old" >/dev/null &
    "$new" --seed "$seed" --difficulty "$difficulty" "${script[@]}" --record "$out/new" >/dev/null
    wait
    cmp -s "$out/old" "$out/new" || { echo "seed $seed difficulty $difficulty: the games differ" >&2; exit 1; }
    games=$((games + 1))
  done
done
echo "$games games: the same inputs, byte for byte"
