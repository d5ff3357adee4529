#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# tools/release-tarball.sh [OUT_DIR]: writes the source release
# brumvik-VERSION.tar.gz of the committed tree (HEAD) into OUT_DIR (default:
# the current folder) and prints its path. VERSION is the CMake project's.
# The same commit gives the same bytes (git archive takes the commit's time).
set -euo pipefail
out=$(cd "${1:-.}" && pwd)
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(brumvik VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release-tarball.sh: no project version in CMakeLists.txt" >&2; exit 1; }
if ! git diff --quiet HEAD --; then
  echo "release-tarball.sh: uncommitted changes are left out (the tarball is HEAD)" >&2
fi
git archive --format=tar.gz --prefix="brumvik-$version/" -o "$out/brumvik-$version.tar.gz" HEAD
echo "$out/brumvik-$version.tar.gz"
