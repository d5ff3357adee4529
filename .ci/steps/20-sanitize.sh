#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The library and every test under AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset); -fno-sanitize-recover=all turns any report into a failing test.
set -euo pipefail
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)" -E '^desktop\.'
# The desktop host's offscreen SDL renderer leaks inside graphics driver modules
# that are unloaded at exit, where LeakSanitizer can neither attribute nor
# suppress the blocks: its tests keep every other check, but not the leak check.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  ctest --preset asan -R '^desktop\.' --no-tests=ignore
