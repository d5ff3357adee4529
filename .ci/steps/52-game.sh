#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The README's main job, exactly as written there: build, play the default
# campaign with the bot, print the summary, draw the field. Then check that a
# whole game was played and that the picture is a valid SVG.
set -euo pipefail
main_job=$(grep -m1 '# main job$' README.md | sed 's/ *# main job$//')
echo "main job: $main_job"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 900 bash -c "$main_job" | tee "$work/summary.txt"
grep -q '^outcome     game over after' "$work/summary.txt"
grep -q '^enemies ' "$work/summary.txt"
rsvg-convert field.svg -o "$work/field.png"
test -s "$work/field.png"
rm -f field.svg

# Without brumvik-sim's libraries the configure fails and names the packages.
if log=$(cmake -S . -B "$work/no-cli11" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON 2>&1); then
  echo "configure without CLI11 succeeded" >&2; exit 1
fi
grep -qF "apt-get install libcli11-dev nlohmann-json3-dev" <<<"$log"
