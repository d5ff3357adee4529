#!/usr/bin/env bash
# The library and every test under AddressSanitizer and UndefinedBehaviorSanitizer;
# -fno-sanitize-recover=all turns any report into a failing test.
set -euo pipefail
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cmake --workflow --preset asan
