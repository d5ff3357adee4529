#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The benchmarks build and run once, briefly, so that they cannot rot; the
# instruction counter runs a few ticks under callgrind. Nothing here judges
# speed: the figures are only printed.
set -euo pipefail
build=build/ci-bench
cmake --preset bench -B "$build" -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
timeout 600 "$build/bench/tick_bench" --benchmark_min_time=0.01
timeout 600 bench/count_instructions.sh "$build" 5

# The plain x86-64 code (what a processor without AVX2 runs) must agree with
# the reference path too; this machine would otherwise pick the AVX2 clones.
plain=build/ci-bench-plain
cmake --preset dev -B "$plain" -DBRUMVIK_BUILD_HOSTS=OFF \
  -DCMAKE_CXX_FLAGS=-DBRUMVIK_NO_VECTOR_CLONES >/dev/null
cmake --build "$plain" -j"$(nproc)" --target brumvik_reference_agreement_test
"$plain/tests/brumvik_reference_agreement_test"
