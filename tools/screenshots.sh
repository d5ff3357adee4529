#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Regenerates the manual's pictures in docs/screenshots/ from the current build.
#
# Needs built: brumvik-play (cmake --workflow --preset release, or dev; or set
# BRUMVIK_PLAY), the web page (web/build.sh, into build/web-wasm/site) with
# the browser tests' Node packages (npm ci in web/tests), and xvfb-run,
# faketime and chromium (.ci/packages/desktop.txt, web.txt).
#
# Desktop pictures: each tools/screenshots/desktop-NAME.keys is a key script
# whose "# play:" line holds brumvik-play's arguments (fixed seed and frame);
# a picture whose key script is missing is skipped. Page pictures:
# tools/screenshots/web.mjs. agents-render.png is made by hand (docs/agents.md).
#
# Usage: tools/screenshots.sh [desktop|web]... (default: both)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
shots="$repo/docs/screenshots"
keys="$repo/tools/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

desktop_pictures=(desktop-title desktop-play desktop-kill desktop-hit desktop-death
                  desktop-pause-menu desktop-options desktop-options-keys desktop-name-entry)

find_play() {
  if [ -n "${BRUMVIK_PLAY:-}" ]; then echo "$BRUMVIK_PLAY"; return; fi
  for build in release dev; do
    local play="$repo/build/$build/hosts/desktop/brumvik-play"
    if [ -x "$play" ]; then echo "$play"; return; fi
  done
  echo "brumvik-play is not built: cmake --workflow --preset release" >&2
  exit 1
}

desktop() {
  local play
  play="$(find_play)"
  # The date a table score is kept with, the same on every run (the game's
  # own clock stays real).
  local fixed_date=()
  if command -v faketime >/dev/null; then
    fixed_date=(env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime "2027-01-01 12:00:00")
  else
    echo "no faketime (.ci/packages/desktop.txt): the table's dates are today's" >&2
  fi
  for name in "${desktop_pictures[@]}"; do
    local script="$keys/$name.keys"
    if [ ! -f "$script" ]; then
      echo "skipped $name.png: no $script"
      continue
    fi
    local args
    args="$(sed -n 's/^# play: //p' "$script")"
    # A fresh data folder each time: no scores or options of an earlier run.
    rm -rf "$work/data" && mkdir -p "$work/data"
    # shellcheck disable=SC2086 # the arguments are words
    XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy TZ=UTC \
      xvfb-run -a -s "-screen 0 1024x768x24" "${fixed_date[@]}" \
      "$play" --unpaced $args --key-script "$script" --screenshot "$shots/$name.png" \
      >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; exit 1; }
    echo "wrote $name.png ($args)"
  done
}

web() {
  if [ ! -f "$repo/build/web-wasm/site/index.html" ]; then
    echo "the web page is not built: web/build.sh" >&2
    exit 1
  fi
  if [ ! -d "$repo/web/tests/node_modules/playwright-core" ]; then
    (cd "$repo/web/tests" && npm ci --no-audit --no-fund >/dev/null)
  fi
  TZ=UTC BRUMVIK_WEB_ARTIFACTS="$work/artifacts" node "$keys/web.mjs" "$shots"
}

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(desktop web)
for part in "${parts[@]}"; do
  case "$part" in
    desktop) desktop ;;
    web) web ;;
    *) echo "unknown part $part (desktop or web)" >&2; exit 2 ;;
  esac
done
