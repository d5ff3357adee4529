#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# Installs the Lua binding as a LuaRocks rock into a tree of its own, as a
# LuaJIT user would, and plays the lockstep games with it from there.
# Prints the consumer's lines.
# Usage: check.sh LIBDIR WORKDIR [first_seed seeds ticks]
# LIBDIR holds libbrumvik.so.1; Debian's luajit and luarocks are used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(cd "$1" && pwd) work=$2
shift 2
root=$(cd "$here/../.." && pwd)
(cd "$root" && luarocks --lua-version 5.1 --tree "$work/tree" make \
  bindings/lua/brumvik-*.rockspec BRUMVIK_LIBDIR="$libdir" BRUMVIK_INCDIR="$root/include") >"$work/luarocks.log" 2>&1 || { cat "$work/luarocks.log" >&2; exit 1; }
cd "$work"  # outside the source tree: only the installed module is found
BRUMVIK_LIBRARY="$libdir/libbrumvik.so.1" LUA_PATH="$work/tree/share/lua/5.1/?.lua" \
  luajit "$here/consumer/lockstep.lua" "$@"
