#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# One seeded game, one hash, everywhere: tests/robustness/determinism.c (which
# folds everything a host sees and every double of the saved state after
# every tick) must print the hash recorded in it on every compiler,
# optimisation level and platform this machine can build for and run. Plain
# compiler command lines from the same sources with the project's flags; a
# platform that cannot be built or run fails the step with its name.
set -euo pipefail
out=$(realpath -m "${BRUMVIK_DETERMINISM_DIR:-build/ci-determinism}")
rm -rf "$out"
mkdir -p "$out"

# The configure step only generates the version header that brumvik.h includes.
cmake -S . -B "$out/cmake" -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_BUILD_HOSTS=OFF >/dev/null
includes=(-I"$PWD/include" -I"$out/cmake/include")
common=(-ffp-contract=off -fno-fast-math)
library=(-fno-exceptions -fno-rtti)
cxx_std=(-std=c++17)

names=()
declare -A runner
broken=()

# Builds one platform's program; cxx_only holds flags for its C++ compiler alone.
cxx_only=()
build() {  # name, C compiler, C++ compiler, flags... [-- link flags...]
  local name=$1 cc=$2 cxx=$3
  shift 3
  local flags=() link=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do flags+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; link=("$@"); }
  names+=("$name")
  mkdir -p "$out/$name"
  if ! { "$cc" "${flags[@]}" "${common[@]}" -std=c99 "${includes[@]}" \
           -c tests/robustness/determinism.c -o "$out/$name/determinism.o" &&
         (cd "$out/$name" && "$cxx" "${flags[@]}" "${cxx_only[@]}" "${common[@]}" "${library[@]}" \
           "${cxx_std[@]}" "${includes[@]}" -c "${sources[@]}") &&
         "$cc" "${flags[@]}" "$out/$name"/*.o -o "$out/$name/determinism" "${link[@]}" -lm; } \
       >"$out/$name/build.log" 2>&1; then
    broken+=("$name: cannot build ($(tail -n 1 "$out/$name/build.log"))")
  fi
}
# The library's own source list, the one the CMake and web builds read.
printf 'include("%s/brumvik/sources.cmake")\nforeach(s IN LISTS BRUMVIK_SOURCES)\n  message("%s/brumvik/${s}")\nendforeach()\n' \
  "$PWD" "$PWD" >"$out/sources.cmake"
mapfile -t sources < <(cmake -P "$out/sources.cmake" 2>&1)
[ ${#sources[@]} -gt 0 ] || { echo "no sources listed in brumvik/sources.cmake" >&2; exit 1; }

# x86-64 with glibc: four compilers and levels, the last without the AVX2 paths.
build gcc-O0 gcc g++ -O0 -- -lm
build gcc-O3-native gcc g++ -O3 -march=native -- -lm
build clang-O2 clang clang++ -O2 -- -lm
build gcc-O2-no-clones gcc g++ -O2 -DBRUMVIK_NO_VECTOR_CLONES -- -lm
# The same binary with FMA and AVX2 hidden from glibc's own code selection.
names+=(glibc-without-fma-avx2)
runner[glibc-without-fma-avx2]="env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2_Usable,-FMA_Usable,-AVX2,-FMA,-AVX512F $out/gcc-O3-native/determinism"
# 32-bit x86 with SSE2 arithmetic (x87's extended precision is refused).
build i686-sse2 i686-linux-gnu-gcc i686-linux-gnu-g++ -O2 -msse2 -mfpmath=sse -- -static
# x86-64 with musl, static. musl runs no load-time resolvers: the library
# itself keeps its plain code there, as this build shows.
musl_specs=$(find /usr/lib -name musl-gcc.specs 2>/dev/null | head -n 1)
cxx_only=(-specs="$musl_specs" '-D__GLIBC_PREREQ(a,b)=0'
          -isystem /usr/include/c++/12 -isystem /usr/include/x86_64-linux-gnu/c++/12)
build x86-64-musl musl-gcc g++ -O2 -- -static
cxx_only=()
build aarch64 aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ -O2 -- -static
runner[aarch64]="qemu-aarch64 $out/aarch64/determinism"
build riscv64 riscv64-linux-gnu-gcc riscv64-linux-gnu-g++ -O2 -- -static
runner[riscv64]="qemu-riscv64 $out/riscv64/determinism"
# Big-endian: 64-bit s390x and 32-bit powerpc (whose doubles are SSE-free
# IEEE arithmetic too).
build s390x s390x-linux-gnu-gcc s390x-linux-gnu-g++ -O2 -- -static
runner[s390x]="qemu-s390x $out/s390x/determinism"
build powerpc powerpc-linux-gnu-gcc powerpc-linux-gnu-g++ -O2 -- -static
runner[powerpc]="qemu-ppc $out/powerpc/determinism"
build windows-x86-64 x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++ -O2 -- -static
mv "$out/windows-x86-64/determinism" "$out/windows-x86-64/determinism.exe" 2>/dev/null || true
export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all
runner[windows-x86-64]="wine $out/windows-x86-64/determinism.exe"
# wasm32: the web build's library (web/CMakeLists.txt) under Node.
names+=(wasm32)
if BRUMVIK_WEB_BUILD_DIR="$out/wasm" web/build.sh >"$out/wasm.log" 2>&1 &&
   cmake --build "$out/wasm" --target determinism >>"$out/wasm.log" 2>&1; then
  runner[wasm32]="node --no-warnings web/tools/run_wasi.mjs $out/wasm/determinism.wasm"
else
  broken+=("wasm32: cannot build (see $out/wasm.log)")
fi

status=0
hashes=()
for name in "${names[@]}"; do
  command=${runner[$name]:-$out/$name/determinism}
  if printf '%s\n' "${broken[@]}" | grep -q "^$name:"; then
    printf '%s\n' "${broken[@]}" | grep "^$name:"
    status=1
    continue
  fi
  if hash=$($command --check 2>"$out/$name.err"); then
    hash=${hash//$'\r'/}  # Windows ends its lines with CR LF
    echo "$name: $hash"
    hashes+=("$hash")
  else
    echo "$name: FAILED ${hash:-(no output)}: $(tail -n 1 "$out/$name.err")"
    status=1
  fi
done
for hash in "${hashes[@]}"; do
  if [ "$hash" != "${hashes[0]}" ]; then
    echo "the platforms disagree: the game is not the same everywhere" >&2
    status=1
  fi
done

# Saves cross byte orders: the final save of the little-endian x86-64 build
# and of the big-endian s390x one hold the same bytes, and each loads in the
# other to the same world hash.
if [ ${#broken[@]} -eq 0 ]; then
  native=$out/gcc-O0/determinism big="qemu-s390x $out/s390x/determinism"
  if $native --check --save-to "$out/x86-64.sav" >/dev/null 2>&1 &&
     $big --check --save-to "$out/s390x.sav" >/dev/null 2>&1 &&
     cmp -s "$out/x86-64.sav" "$out/s390x.sav" &&
     here=$($native --load "$out/s390x.sav") && there=$($big --load "$out/x86-64.sav") &&
     [ "$here" = "$there" ]; then
    echo "saves x86-64 <-> s390x: the same bytes, loaded both ways to world hash $here"
  else
    echo "saves x86-64 <-> s390x: FAILED (the saves differ, or one does not load in the other)"
    status=1
  fi
fi

# 32-bit x86 without SSE2 is refused when the library is configured.
if cmake -S . -B "$out/x87" -DBRUMVIK_BUILD_TESTS=OFF -DBRUMVIK_BUILD_HOSTS=OFF \
     -DCMAKE_C_COMPILER=i686-linux-gnu-gcc -DCMAKE_CXX_COMPILER=i686-linux-gnu-g++ \
     -DCMAKE_CXX_FLAGS=-mfpmath=387 >"$out/x87.log" 2>&1; then
  echo "i686-x87: configured, but must be refused" >&2
  status=1
else
  echo "i686-x87: refused: $(sed -n '/this compiler rounds/,/mfpmath/p' "$out/x87.log" | tr -s ' \n' ' ')"
fi
exit $status
