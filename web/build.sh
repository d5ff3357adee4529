#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Builds the web page into build/web-wasm/site: the library and the reference
# game compiled to WebAssembly with clang and Debian's wasi-libc and libc++.
# --print-site prints that folder and builds nothing.
set -euo pipefail
web="$(cd "$(dirname "$0")" && pwd)"
build="${BRUMVIK_WEB_BUILD_DIR:-$web/../build/web-wasm}"

if [ "${1:-}" = "--print-site" ]; then
  echo "$(cd "$build" && pwd)/site"
  exit 0
fi

generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$web" -B "$build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$web/cmake/wasm32-wasi.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel
