#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Many worlds on several threads, under ThreadSanitizer: any report fails.
set -euo pipefail
cmake --preset tsan -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
cmake --build --preset tsan --target brumvik_worlds_test -j"$(nproc)"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --preset tsan -R '^(Worlds|SaveRestore)\.'
