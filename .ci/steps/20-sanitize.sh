#!/usr/bin/env bash
# The library and every test under AddressSanitizer and UndefinedBehaviorSanitizer;
# -fno-sanitize-recover=all turns any report into a failing test.
set -euo pipefail
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake --workflow --preset asan
