#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The web page: builds the library and the reference game to WebAssembly,
# checks that they play the same games as the native build, and plays the page
# in Chromium through Playwright (screenshots in web/tests/artifacts).
set -euo pipefail

# npm normally comes with the machine's Node.js; Debian's is the fallback.
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi

# The native side to compare with: brumvik-sim and the library's lockstep driver
# (and the leaderboard's verifier, for the page's submissions).
cmake --preset release -B build/web-native -DBRUMVIK_BUILD_HOSTS=ON >/dev/null
cmake --build build/web-native --parallel --target brumvik-sim brumvik_static brumvik-scores-verify
cc -O2 -ffp-contract=off -Iinclude -Ibuild/web-native/include web/tools/lockstep.c \
  build/web-native/brumvik/libbrumvik.a -lstdc++ -lm -o build/web-native/lockstep

web/build.sh

cd web/tests
npm ci --no-audit --no-fund
timeout 600 node --test high-scores.test.mjs pacing.test.mjs lockstep.test.mjs browser.test.mjs options.test.mjs names.test.mjs scores.test.mjs
