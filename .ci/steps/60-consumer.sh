#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Installs a release build into a temporary prefix and uses it from outside, as
# another project would: find_package (C, C++, shared and static), pkg-config
# (shared and static), the installed Python binding; checks the installed
# library's exports and soname (the Debian packages: 65-packages.sh).
set -euo pipefail

build=build/ci-consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() { echo "--- $*"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { timeout 60 "$@"; }

step "release build and install into $prefix"
rm -rf "$build"
timeout 600 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_BUILD_HOSTS=OFF
timeout 600 cmake --build "$build" -j"$(nproc)"
timeout 120 cmake --install "$build" --prefix "$prefix"

libdir=$(dirname "$(find "$prefix" -name brumvik.pc -path '*/pkgconfig/*')")/..
libdir=$(cd "$libdir" && pwd)
major=$(sed -n 's/^#define BRUMVIK_VERSION_MAJOR \([0-9]*\)$/\1/p' "$prefix/include/brumvik_version.h")
version=$(sed -n 's/^#define BRUMVIK_VERSION_STRING "\(.*\)"$/\1/p' "$prefix/include/brumvik_version.h")
[ -n "$major" ] && [ -n "$version" ] || fail "installed brumvik_version.h lacks the version"
for f in include/brumvik.h include/brumvik_version.h; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
for f in "libbrumvik.so.$version" libbrumvik.a cmake/brumvik/brumvikConfig.cmake \
         cmake/brumvik/brumvikConfigVersion.cmake cmake/brumvik/brumvikTargets.cmake \
         pkgconfig/brumvik.pc; do
  [ -f "$libdir/$f" ] || fail "missing $libdir/$f"
done
[ "$(readlink "$libdir/libbrumvik.so.$major")" = "libbrumvik.so.$version" ] || fail "soname link"
[ "$(readlink "$libdir/libbrumvik.so")" = "libbrumvik.so.$major" ] || fail "development link"
init=$(find "$libdir" -path '*-packages/brumvik/__init__.py')
[ -n "$init" ] || fail "the Python binding is not installed"
pydir=$(dirname "$(dirname "$init")")

step "exports and soname of the installed library"
cmake -DLIB="$libdir/libbrumvik.so.$version" -DMAP=brumvik/exports.map \
      -DHEADER="$prefix/include/brumvik.h" -DSYMBOLS=debian/libbrumvik1.symbols \
      -P tests/check_exports.cmake
nm -D --defined-only "$libdir/libbrumvik.so.$version"
readelf -d "$libdir/libbrumvik.so.$version" | grep -F "Library soname: [libbrumvik.so.$major]" \
  || fail "soname is not libbrumvik.so.$major"

step "outside CMake project with find_package(brumvik)"
timeout 300 cmake -S tests/consumer -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
  | tee "$work/cmake.log"
grep -qF "from $libdir/cmake/brumvik" "$work/cmake.log" || fail "brumvik not found in the prefix"
timeout 300 cmake --build "$work/cmake"
for exe in consumer_shared consumer_static consumer_cxx; do
  run "$work/cmake/$exe"
done
ldd "$work/cmake/consumer_shared" | grep -F "$libdir/libbrumvik.so.$major" >/dev/null \
  || fail "consumer_shared does not load the installed library"
if ldd "$work/cmake/consumer_static" | grep libbrumvik >/dev/null; then
  fail "consumer_static loads libbrumvik.so"
fi

step "C program built with pkg-config"
export PKG_CONFIG_LIBDIR="$libdir/pkgconfig"  # this prefix only, not the system's
[ "$(pkg-config --modversion brumvik)" = "$version" ] || fail "pkg-config version"
# shellcheck disable=SC2046
run cc -std=c99 -Wall -Wextra -Werror -pedantic tests/consumer/consumer.c -o "$work/pc_shared" \
  $(pkg-config --cflags --libs brumvik) -Wl,-rpath,"$(pkg-config --variable=libdir brumvik)"
run "$work/pc_shared"
ldd "$work/pc_shared" | grep -F "$libdir/libbrumvik.so.$major" >/dev/null || fail "pc_shared library"
# shellcheck disable=SC2046
run cc -std=c99 tests/consumer/consumer.c -o "$work/pc_static" $(pkg-config --cflags brumvik) \
  "$(pkg-config --variable=libdir brumvik)/libbrumvik.a" $(pkg-config --libs-only-l --static brumvik | sed 's/-lbrumvik//')
run "$work/pc_static"
unset PKG_CONFIG_LIBDIR

step "installed Python binding finds the library beside it"
out=$(cd "$work" && env -u BRUMVIK_LIBRARY PYTHONPATH="$pydir" \
      PYTHONDONTWRITEBYTECODE=1 timeout 120 /usr/bin/python3 "$OLDPWD/bindings/python/examples/headless.py" --ticks 300)
echo "$out"
[[ $out =~ ^ticks\ 300\ score\ [0-9]+ ]] || fail "example host output"
env -u BRUMVIK_LIBRARY PYTHONPATH="$pydir" /usr/bin/python3 -c \
  'import brumvik, sys; sys.exit(0 if brumvik.load().dll._name.startswith(sys.argv[1]) else 1)' \
  "$libdir/" || fail "the installed binding does not load the installed library"

echo "consumer checks passed"
