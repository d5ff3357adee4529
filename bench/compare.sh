#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# The comparisons behind bench/README.md's table, side by side in one run:
# the library built by GCC, clang and GCC with musl (each on the processor's
# fast code and on the plain code, rounds interleaved: bench/paths_bench.c),
# then the simulator's bot and replay (ticks per second, medians of ROUNDS
# runs, and instructions per tick by callgrind). Prints each figure and its
# ratio. Times move with the machine's load, which is printed first.
#
#   bench/compare.sh [RELEASE_BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(realpath "${1:-build/release}")
rounds=${2:-3}
sim="$build/hosts/sim/brumvik-sim"
[[ -x $sim ]] || { echo "no $sim: build the release preset first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"

# ---- The library by three compilers and C libraries -----------------------
sources=()
while read -r name; do sources+=("$PWD/brumvik/$name"); done < <(
  sed -n '/^set(BRUMVIK_SOURCES/,/^)/p' brumvik/sources.cmake | grep -o '[a-z_0-9]*\.cpp')
includes=(-I"$PWD/include" -I"$build/include")
flags=(-O2 -ffp-contract=off -fno-fast-math)
musl_specs=$(find /usr/lib -name musl-gcc.specs 2>/dev/null | head -n 1)
build_one() {  # name, C compiler, C++ compiler, extra C++ flags...
  local name=$1 cc=$2 cxx=$3
  shift 3
  mkdir -p "$out/$name"
  "$cc" "${flags[@]}" "${includes[@]}" -c bench/paths_bench.c -o "$out/$name/main.o"
  (cd "$out/$name" && "$cxx" "${flags[@]}" "$@" -std=c++17 -fno-exceptions -fno-rtti \
    "${includes[@]}" -c "${sources[@]}")
  "$cc" "${flags[@]}" "$out/$name"/*.o -o "$out/$name/bench" -lm ${static:+-static}
}
static='' build_one gcc gcc g++
static='' build_one clang clang clang++
if [[ -n $musl_specs ]]; then
  static=1 build_one musl musl-gcc g++ -specs="$musl_specs" '-D__GLIBC_PREREQ(a,b)=0' \
    -isystem /usr/include/c++/12 -isystem /usr/include/x86_64-linux-gnu/c++/12
fi
builds=(gcc clang)
[[ -x $out/musl/bench ]] && builds+=(musl)
for r in $(seq "$rounds"); do
  for b in "${builds[@]}"; do "$out/$b/bench" >>"$out/$b.txt"; done
done
med() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
figure() { grep "^$2 " "$out/$1.txt" | cut -d' ' -f"$3" | med; }  # build, path, column
gcc_tick=$(figure gcc fast 2) gcc_save=$(figure gcc fast 3)
printf '\n%-8s %-6s %12s %9s %12s %9s\n' build path 'ns/tick' '× gcc' 'ns/save' '× gcc'
for b in "${builds[@]}"; do
  for p in fast plain; do
    t=$(figure "$b" $p 2) s=$(figure "$b" $p 3)
    printf '%-8s %-6s %12.1f %9.2f %12.1f %9.2f\n' "$b" $p "$t" "$(echo "$t / $gcc_tick" | bc -l)" \
      "$s" "$(echo "$s / $gcc_save" | bc -l)"
  done
done

# ---- The simulator: the bot's game and its replay --------------------------
"$sim" --seed 1 --record "$out/rec.txt" >/dev/null
ticks=$(grep -c . "$out/rec.txt" || true)
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
for r in $(seq "$rounds"); do
  seconds "$sim" --seed 1 >>"$out/bot.txt"
  seconds "$sim" --replay "$out/rec.txt" >>"$out/replay.txt"
done
played=$("$sim" --seed 1 | sed -n 's/.*game over after \([0-9]*\) ticks.*/\1/p')
bot_s=$(med <"$out/bot.txt") replay_s=$(med <"$out/replay.txt")
callgrind_per_tick() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$@" >/dev/null 2>&1
  echo $(( $(sed -n 's/^summary: *//p' "$out/cg") / played ))
}
printf '\n%-22s %14s %16s\n' "brumvik-sim --seed 1" 'ticks/s' 'instructions/tick'
printf '%-22s %14.0f %16d\n' 'bot' "$(echo "$played / $bot_s" | bc -l)" \
  "$(callgrind_per_tick "$sim" --seed 1)"
printf '%-22s %14.0f %16d\n' '--replay' "$(echo "$played / $replay_s" | bc -l)" \
  "$(callgrind_per_tick "$sim" --replay "$out/rec.txt")"
printf '%-22s %14.2f\n' 'bot / replay' "$(echo "$replay_s / $bot_s" | bc -l)"
: "$ticks"
