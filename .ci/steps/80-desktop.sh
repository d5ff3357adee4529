#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The desktop game: the README's line builds it and it starts and plays (the
# bot, headless, two seconds), and its frame rate under Xvfb; without SDL2 the
# build skips it and says why.
# Its frame checks (desktop.play) run with every test in 10-test.sh.
set -euo pipefail
cmake --workflow --preset release >/dev/null
shot=build/release/hosts/desktop/ci-start.png
rm -f "$shot"
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  timeout 60 build/release/hosts/desktop/brumvik-play --bot --seed 1 --frames 120 --screenshot "$shot"
test -s "$shot"

# Frames presented and ticks run a second in a real X window under Xvfb
# (printed, not judged; the tests check that no frame is shown twice).
/usr/bin/python3 bench/desktop_frame_rate.py build/release/hosts/desktop/brumvik-play

configure_log=$(cmake -S . -B build/ci-desktop-nosdl -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  -DBRUMVIK_BUILD_TESTS=OFF)
grep -F "brumvik-play (desktop game) skipped: SDL2 not found" <<<"$configure_log"
