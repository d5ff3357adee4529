#!/usr/bin/env bash
# ./workflow.sh PRESET: installs the Debian packages the CMake workflow PRESET
# needs that are missing (as root, or through sudo), then runs
# `cmake --workflow --preset PRESET`. Once the packages are there this is
# exactly that command.
set -euo pipefail
cd "$(dirname "$0")"

preset=${1:-}
case "$preset" in
  release)        lists=(build game) ;;
  test|asan|tsan) lists=(build game desktop) ;;
  bench)          lists=(build game bench) ;;
  *) echo "usage: ./workflow.sh release|test|asan|tsan|bench" >&2; exit 2 ;;
esac
bash .ci/install.sh "${lists[@]}"
exec cmake --workflow --preset "$preset"
