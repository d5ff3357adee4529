#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Each language binding is packed the way its ecosystem installs things, used
# by an outside consumer project, and must play the lockstep harness's seeded
# 3000-tick games exactly as the C library does (same hashes of what the host
# sees and of the saved world).
set -euo pipefail
build=build/ci-bindings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRUMVIK_BUILD_TESTS=OFF \
  -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
seeds=(1 8 3000)
bindings/tools/lockstep_reference.sh "$build" "$work" "${seeds[@]}" >"$work/c.txt"

compare() {  # name, output file
  if ! diff -u "$work/c.txt" "$2"; then
    echo "the $1 binding plays a different game from the C library" >&2
    exit 1
  fi
  echo "$1: $(wc -l <"$2") seeded games identical to C"
}

mkdir -p "$work/rust"
bindings/rust/check.sh "$build/brumvik" "$work/rust" "${seeds[@]}" >"$work/rust.txt"
compare Rust "$work/rust.txt"

mkdir -p "$work/lua"
bindings/lua/check.sh "$build/brumvik" "$work/lua" "${seeds[@]}" >"$work/lua.txt"
compare "Lua (LuaJIT)" "$work/lua.txt"
# The LÖVE example on the binding: 400 ticks under Xvfb, its screenshot checked.
examples/love/check.sh "$build/brumvik" "$work/love"

mkdir -p "$work/csharp"
bindings/csharp/check.sh "$build/brumvik" "$work/csharp" "${seeds[@]}" >"$work/csharp.txt"
compare "C#" "$work/csharp.txt"

# The npm package runs the library's WebAssembly build: the same sources and
# the same maths, so the same bits, saved doubles included.
web/build.sh >/dev/null
BROWSER_OUT="$work/js-browser.txt" bindings/js/check.sh "$work/js" "${seeds[@]}" >"$work/js.txt"
compare "TypeScript (Node)" "$work/js.txt"
compare "TypeScript (Chromium)" "$work/js-browser.txt"
