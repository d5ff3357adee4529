#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The agents' benchmark script runs once, briefly, on the optimised build so
# that it cannot rot; its figures are printed, never judged.
set -euo pipefail
build=build/ci-agents
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target brumvik_env
BRUMVIK_ENV_LIBRARY="$build/env/libbrumvik_env.so" timeout 600 \
  /usr/bin/python3 bench/env_bench.py --runs 3 --seconds 0.5
