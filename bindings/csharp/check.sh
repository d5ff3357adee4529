#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Builds Brumvik.dll with Mono, installs it with the native library into a
# prefix as a host project would ship them, builds the outside consumer
# against the installed assembly and plays the lockstep games with it.
# Usage: check.sh LIBDIR WORKDIR [first_seed seeds ticks]
# LIBDIR holds libbrumvik.so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(cd "$1" && pwd) work=$2
shift 2
prefix=$work/prefix
mkdir -p "$prefix/lib" "$work/consumer"
mcs -nologo -unsafe -target:library -out:"$prefix/lib/Brumvik.dll" "$here/Brumvik.cs" "$here/Header.cs"
cp -L "$libdir/libbrumvik.so" "$prefix/lib/libbrumvik.so"
mcs -nologo -unsafe -r:"$prefix/lib/Brumvik.dll" -out:"$work/consumer/consumer.exe" \
  "$here/consumer/Program.cs"
cp "$prefix/lib/Brumvik.dll" "$work/consumer/"
LD_LIBRARY_PATH="$prefix/lib" mono "$work/consumer/consumer.exe" "$@"
