#!/usr/bin/env bash
# The README's main job, exactly as written there: build, play the default
# campaign with the bot, print the summary, draw the field. Then check that a
# whole game was played and that the picture is a valid SVG.
set -euo pipefail
main_job=$(grep -m1 '# main job' README.md | sed 's/ *# main job.*//')
echo "main job: $main_job"
out=$(mktemp)
timeout 900 bash -c "$main_job" | tee "$out"
grep -q '^outcome     game over after' "$out"
grep -q '^enemies ' "$out"
rsvg-convert field.svg -o /tmp/field.png
test -s /tmp/field.png
rm -f field.svg "$out"
