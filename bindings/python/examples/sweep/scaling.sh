#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Parallel efficiency of brumvik-sweep: the same grid on 1, 2, 4, 6 (or the
# given numbers of) workers, with the seconds, ticks per second and the
# efficiency against one worker, and a check that every run wrote the same
# tables. Set BRUMVIK_LIBRARY to a build's libbrumvik.so.1 from the source tree.
#
#   bindings/python/examples/sweep/scaling.sh [SEEDS] [WORKERS ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sweep="$here/../../bin/brumvik-sweep"
seeds=${1:-96}
shift || true
workers=("${@:-1 2 4 6}")
read -r -a workers <<<"${workers[*]}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%8s %10s %14s %11s  %s\n' workers seconds 'M ticks/s' efficiency 'load average'
one=
for w in "${workers[@]}"; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  "$sweep" run --out "$out/$w" --difficulty 3 --seeds "$seeds" --batch 2 --workers "$w" --quiet
  read -r seconds rate < <(/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["this_run"]; print(r["seconds"], r["ticks_per_second"] / 1e6)' "$out/$w/sweep.json")
  one=${one:-$seconds}
  efficiency=$(/usr/bin/python3 -c "print(f'{$one / ($w * $seconds):.0%}')")
  printf '%8d %10.1f %14.2f %11s  %s\n' "$w" "$seconds" "$rate" "$efficiency" "$load"
  cmp -s "$out/${workers[0]}/games.csv" "$out/$w/games.csv" || { echo "tables differ on $w workers" >&2; exit 1; }
done
