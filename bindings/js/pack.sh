#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Builds the npm package: the TypeScript compiled to an ES module with its
# declarations, and the library's WebAssembly module from the web build
# (web/build.sh). Writes brumvik-VERSION.tgz into OUT_DIR.
# Usage: pack.sh OUT_DIR [WASM_FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
wasm=${2:-$(BRUMVIK_WEB_BUILD_DIR=${BRUMVIK_WEB_BUILD_DIR:-} "$here/../../web/build.sh" --print-site)/../brumvik-library.wasm}
cd "$here"
[ -d node_modules/typescript ] || npm ci --no-audit --no-fund --silent
rm -rf dist
npx tsc -p tsconfig.json
cp "$wasm" dist/brumvik.wasm
cp ../../LICENSE dist/LICENSE
npm pack --silent --pack-destination "$out" >/dev/null
ls "$out"/brumvik-*.tgz
