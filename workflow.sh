#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# ./workflow.sh PRESET: installs the Debian packages the CMake workflow PRESET
# needs that are missing (as root, or through sudo), then runs
# `cmake --workflow --preset PRESET`. Once the packages are there this is
# exactly that command.
set -euo pipefail
cd "$(dirname "$0")"

# The main job needs only the build tools and brumvik-sim's libraries; the
# tests reach into every front end and binding, so they take every list.
preset=${1:-}
case "$preset" in
  release)        lists=(build game) ;;
  bench)          lists=(build game bench agents) ;;
  test|asan|tsan) lists=() ;;
  *) echo "usage: ./workflow.sh release|test|asan|tsan|bench" >&2; exit 2 ;;
esac
bash .ci/install.sh ${lists[@]+"${lists[@]}"}
exec cmake --workflow --preset "$preset"
