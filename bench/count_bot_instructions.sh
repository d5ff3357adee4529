#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Instructions of the bot pilot's decision and of the whole simulated tick
# (bot, game and library), counted by callgrind over the first TICKS ticks of
# a seeded campaign game. Pass another brumvik-sim to compare two builds.
#
#   bench/count_bot_instructions.sh [BRUMVIK_SIM] [TICKS] [SEED] [SCRIPT]
set -euo pipefail
program=${1:-build/release/hosts/sim/brumvik-sim}
ticks=${2:-10000}
seed=${3:-1}
script=(${4:+--script "$4"})
[[ -x $program ]] || { echo "no $program: build the release preset first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # callgrind's total, collecting only inside $1 (all of the run if empty)
  local toggle=()
  [[ -n $1 ]] && toggle=(--toggle-collect="$1")
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "${toggle[@]}" \
    "$program" --seed "$seed" --ticks "$ticks" "${script[@]}" >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
  sed -n 's/^summary: *//p' "$out/cg"
}
decide=$(count 'brumvik::game::Bot::decide*')
whole=$(count '')
printf '%-24s %12s\n' "per tick, seed $seed" instructions
printf '%-24s %12d\n' 'bot decision' $(( decide / ticks ))
printf '%-24s %12d\n' 'whole run' $(( whole / ticks ))
