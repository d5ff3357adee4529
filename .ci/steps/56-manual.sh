#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The manual says what runs: mkdocs builds docs/ in strict mode, every
# internal link and anchor of the site (and of the README) reaches its target,
# the getting-started page shows the README's Quick start exactly, the C API
# page names every call the header exports, and every
# code block of docs/ is run (shell, Python, the sample outputs against what
# the commands print, the included example programs built) unless marked
# <!-- fragment --> (.ci/manual.py says how each kind is run).
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "--- the release build the pages' commands use"
timeout 900 cmake --workflow --preset release >/dev/null

echo "--- mkdocs build --strict"
if ! mkdocs build --strict --config-file mkdocs.yml --site-dir "$work/site" >"$work/mkdocs.log" 2>&1; then
  cat "$work/mkdocs.log" >&2
  fail "mkdocs build --strict reported warnings"
fi
/usr/bin/python3 .ci/manual.py links "$work/site"

echo "--- the README's Quick start on the getting-started page"
quick_start() { awk '/^```sh$/ { inside = 1; next } inside && /^```/ { exit } inside' "$1"; }
[ "$(quick_start README.md)" = "$(quick_start docs/getting-started.md)" ] \
  || fail "docs/getting-started.md does not show the README's two Quick start lines"
grep -q '# main job$' README.md && grep -q '# every test$' README.md \
  || fail "the README's Quick start lost its '# main job' / '# every test' lines"

echo "--- every exported call of the header on the C API page"
for call in $(sed -n 's/^BRUMVIK_API[^(]*[ *]\([A-Za-z0-9_]*\)(.*/\1/p' include/brumvik.h); do
  grep -q "\`$call\`" docs/c-api.md || fail "docs/c-api.md does not name $call"
done

echo "--- the web page's manual build is optimised as web/build.sh builds it"
grep -q -- '-DCMAKE_BUILD_TYPE=Release' web/build.sh || fail "web/build.sh changed its build type"
grep -qF -- '-DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release' docs/web.md \
  || fail "docs/web.md's wasm build is not optimised as web/build.sh's"

echo "--- every code block of the manual"
TMPDIR=$work /usr/bin/python3 .ci/manual.py blocks
