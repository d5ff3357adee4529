#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The source release: tools/release-tarball.sh makes brumvik-VERSION.tar.gz,
# which, unpacked into a folder of its own with no git beside it, builds and
# passes its tests with the README's test command.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-4}

tarball=$(tools/release-tarball.sh "$work")
version=$(basename "$tarball" .tar.gz)
version=${version#brumvik-}
echo "$(basename "$tarball"): $(du -k "$tarball" | cut -f1) KiB"
tar -tzf "$tarball" >"$work/list.txt"
for f in LICENSE CHANGELOG.md CMakeLists.txt include/brumvik.h debian/control; do
  grep -qxF "brumvik-$version/$f" "$work/list.txt" || fail "the tarball lacks $f"
done
grep -q '/\.git/' "$work/list.txt" && fail "the tarball holds a .git folder"

mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
cd "$work/unpacked/brumvik-$version"
[ ! -e .git ] || fail "the unpacked tarball is a git checkout"
GIT_CEILING_DIRECTORIES=$work timeout 1800 cmake --workflow --preset test >"$work/test.log" 2>&1 \
  || { tail -40 "$work/test.log"; fail "the tarball's build and tests"; }
grep -E 'tests passed|tests failed' "$work/test.log" | tail -1
echo "source tarball brumvik-$version builds and passes its tests"
