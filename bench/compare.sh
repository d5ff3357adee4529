#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# The comparisons behind bench/README.md's table, side by side in one run:
# the library built by GCC, clang and GCC with musl (each on the processor's
# fast code and on the plain code, rounds interleaved: bench/paths_bench.c),
# and for WebAssembly with and without SIMD128 (under Node), the npm package
# over raw calls into the same module, then the simulator's bot and replay
# (ticks per second, medians of ROUNDS runs, and instructions per tick by
# callgrind) and the bot's decision (bench/count_bot_instructions.sh), sweeps
# on one thread and on every core, the instructions of an agent step
# (bench/env_step_count.c) and the environment pool's agent steps per
# CPU-second on every core beside one thread's (bench/env_bench.py).
# Prints each figure and its ratio. Times move with the machine's load, which
# is printed first.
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
# The web build's library (web/CMakeLists.txt) under Node, with and without
# SIMD128; it has one path, printed as both.
wasm=()
for simd in ON OFF; do
  if cmake -S web -B "$out/wasm-$simd" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/web/cmake/wasm32-wasi.cmake" \
       -DCMAKE_BUILD_TYPE=Release -DBRUMVIK_WASM_SIMD=$simd >/dev/null 2>&1 &&
     cmake --build "$out/wasm-$simd" --target paths_bench -j4 >/dev/null 2>&1; then
    name=wasm-simd; [[ $simd == OFF ]] && name=wasm-scalar
    wasm+=("$name")
    printf '#!/bin/sh\nexec node --no-warnings %s %s\n' "$PWD/web/tools/run_wasi.mjs" \
      "$out/wasm-$simd/paths_bench.wasm" >"$out/$name.sh"
  fi
done
for r in $(seq "$rounds"); do
  for b in "${builds[@]}"; do "$out/$b/bench" >>"$out/$b.txt"; done
  for b in "${wasm[@]}"; do sh "$out/$b.sh" >>"$out/$b.txt"; done
done
builds+=("${wasm[@]}")
med() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
figure() { grep "^$2 " "$out/$1.txt" | cut -d' ' -f"$3" | med; }  # build, path, column
gcc_tick=$(figure gcc fast 2) gcc_save=$(figure gcc fast 3)
printf '\n%-11s %-6s %12s %9s %12s %9s\n' build path 'ns/tick' '× gcc' 'ns/save' '× gcc'
for b in "${builds[@]}"; do
  for p in fast plain; do
    t=$(figure "$b" $p 2) s=$(figure "$b" $p 3)
    printf '%-11s %-6s %12.1f %9.2f %12.1f %9.2f\n' "$b" $p "$t" "$(echo "$t / $gcc_tick" | bc -l)" \
      "$s" "$(echo "$s / $gcc_save" | bc -l)"
    [[ $b == wasm-* ]] && break
  done
done
gcc_plain=$(figure gcc plain 2) clang_plain=$(figure clang plain 2)
for b in "${wasm[@]}"; do
  t=$(figure "$b" fast 2)
  printf '%s tick: %.2f x GCC'"'"'s plain code, %.2f x clang'"'"'s\n' "$b" \
    "$(echo "$t / $gcc_plain" | bc -l)" "$(echo "$t / $clang_plain" | bc -l)"
done

# ---- The npm package over raw calls into the same module (under Node) ---------
# The consumer project's bench mode (bindings/js/consumer) plays the lockstep
# games through the package's World and through raw calls, rounds interleaved,
# and prints the fastest round of each; here the medians of ROUNDS such runs.
# The package takes the module from beside the web build's site folder.
if [[ -d $out/wasm-ON ]] && command -v npm >/dev/null &&
   cmake --build "$out/wasm-ON" --target brumvik_library_module -j3 >/dev/null 2>&1 &&
   mkdir -p "$out/wasm-ON/site" && BRUMVIK_WEB_BUILD_DIR="$out/wasm-ON" bindings/js/check.sh "$out/js" 1 1 30 >/dev/null 2>&1; then
  for r in $(seq "$rounds"); do
    (cd "$out/js/consumer" && node dist/main.js 1 20 3000 bench 2>/dev/null) >>"$out/package.txt"
  done
  column() { cut -d' ' -f"$1" "$out/package.txt" | med; }  # ns_per_tick P raw R ratio P/R
  printf '\n%-22s %12s %12s %9s\n' 'lockstep tick, Node' 'package ns' 'raw ns' 'ratio'
  printf '%-22s %12.1f %12.1f %9.3f\n' 'npm package / raw' "$(column 2)" "$(column 4)" "$(column 6)"
fi

# ---- The simulator: the bot's game and its replay --------------------------
"$sim" --seed 1 --record "$out/rec.txt" >/dev/null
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
printf '\n%-22s %14s %16s   (load average %s)\n' "brumvik-sim --seed 1" 'ticks/s' 'instructions/tick' \
  "$(cut -d' ' -f1 /proc/loadavg)"
printf '%-22s %14.0f %16d\n' 'bot' "$(echo "$played / $bot_s" | bc -l)" \
  "$(callgrind_per_tick "$sim" --seed 1)"
printf '%-22s %14.0f %16d\n' '--replay' "$(echo "$played / $replay_s" | bc -l)" \
  "$(callgrind_per_tick "$sim" --replay "$out/rec.txt")"
printf '%-22s %14.2f\n' 'bot / replay' "$(echo "$replay_s / $bot_s" | bc -l)"
# The bot's decision alone, over the first 10 000 ticks (callgrind).
decision=$(bench/count_bot_instructions.sh "$sim" | sed -n 's/^bot decision *//p')
printf '%-22s %14s %16d\n' 'bot decision' '' "$decision"

# ---- A sweep: games on one thread and on every core --------------------------
# Whole games (seeds 1 on, 2 a thread) wait for the longest of them; games cut
# at 100 000 ticks (4 a thread) keep every core busy to the end.
sweep() {  # threads, games a thread, extra options: ticks per second
  local s e
  s=$(date +%s.%N)
  "$sim" --seed 1 --games $(($2 * $1)) --jobs "$1" "${@:3}" >"$out/sweep.txt"
  e=$(date +%s.%N)
  # mean survival (seconds at 60 ticks) x games / wall time
  awk -v t="$(echo "$e - $s" | bc -l)" '$1 == "0" && NF >= 7 {printf "%.0f\n", $7 * 60 * $2 / t}' "$out/sweep.txt"
}
printf '\n%-34s %14s   (load average %s)\n' 'sweep' 'ticks/s' "$(cut -d' ' -f1 /proc/loadavg)"
one=$(sweep 1 2) all=$(sweep "$(nproc)" 2)
printf '%-34s %14.0f\n%-34s %14.0f %8.2f x\n' 'whole games, 1 thread' "$one" \
  "whole games, $(nproc) threads" "$all" "$(echo "$all / $one" | bc -l)"
one=$(sweep 1 4 --ticks 100000) all=$(sweep "$(nproc)" 4 --ticks 100000)
printf '%-34s %14.0f\n%-34s %14.0f %8.2f x\n' '100 000 ticks a game, 1 thread' "$one" \
  "100 000 ticks a game, $(nproc) threads" "$all" "$(echo "$all / $one" | bc -l)"

# ---- An agent step of the environment library (64 environments, features) -----
if [[ -f $build/env/libbrumvik_env.so ]]; then
  cc -O2 -Ienv/include -Iinclude -I"$build/include" bench/env_step_count.c -o "$out/env_step" \
    -L"$build/env" -lbrumvik_env -Wl,-rpath,"$build/env"
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$out/env_step" 500 >/dev/null 2>&1
  printf '\n%-22s %16d\n' 'agent step' $(( $(sed -n 's/^summary: *//p' "$out/cg") / (64 * 500) ))
fi

# ---- The environment pool: agent steps per CPU-second, one thread and every core ----
# bench/env_bench.py through brumvik.env (64 environments a thread, features),
# medians of ROUNDS runs of 1 s; the last column sets every core's against one thread's.
if [[ -f $build/env/libbrumvik_env.so ]] && /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo
  BRUMVIK_ENV_LIBRARY="$build/env/libbrumvik_env.so" /usr/bin/python3 bench/env_bench.py \
    --threads "1,$(nproc)" --observations features --seconds 1 --runs "$rounds" | tail -n 3
fi
