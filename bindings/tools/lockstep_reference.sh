#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Builds the C lockstep harness against a built libbrumvik.a and prints its
# lines: the reference every binding's consumer must reproduce.
# Usage: lockstep_reference.sh BUILD_DIR OUT_DIR [first_seed seeds ticks]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 out=$2
shift 2
cc -O2 -ffp-contract=off -I"$root/include" -I"$build/include" "$root/web/tools/lockstep.c" \
  "$build/brumvik/libbrumvik.a" -lm -o "$out/lockstep"
"$out/lockstep" "$@"
