#!/usr/bin/env bash
# The same seeded game must give the same hash on every compiler and
# optimisation level, and that hash must be the one recorded in the test.
# Plain compiler command lines, no CMake build: nothing but the sources.
set -euo pipefail
out=${BRUMVIK_DETERMINISM_DIR:-build/ci-determinism}
rm -rf "$out"
mkdir -p "$out"

# The configure step only generates the version header that brumvik.h includes.
cmake -S . -B "$out/cmake" -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
includes=(-Iinclude -I"$out/cmake/include")
common=(-ffp-contract=off -fno-fast-math)

build() {  # name, C compiler, C++ compiler, flags...
  local name=$1 cc=$2 cxx=$3
  shift 3
  "$cc" "$@" "${common[@]}" -std=c99 "${includes[@]}" -c tests/robustness/determinism.c \
    -o "$out/$name.o"
  "$cxx" "$@" "${common[@]}" -std=c++17 "${includes[@]}" brumvik/*.cpp "$out/$name.o" \
    -o "$out/$name" -lm
}

build gcc-O0 gcc g++ -O0
build gcc-O3-native gcc g++ -O3 -march=native
build clang-O2 clang clang++ -O2
# What a processor without AVX2 runs: the library's plain code, no clones.
build gcc-O2-no-clones gcc g++ -O2 -DBRUMVIK_NO_VECTOR_CLONES
names=(gcc-O0 gcc-O3-native clang-O2 gcc-O2-no-clones)

status=0
hashes=()
for name in "${names[@]}"; do
  hash=$("$out/$name" --check) || status=1
  echo "$name: $hash"
  hashes+=("$hash")
done
for hash in "${hashes[@]}"; do
  if [ "$hash" != "${hashes[0]}" ]; then
    echo "the builds disagree: the game is not deterministic across compilers" >&2
    exit 1
  fi
done
exit $status
