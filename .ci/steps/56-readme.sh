#!/usr/bin/env bash
# The README says what runs: its sample summary is what the main job prints
# (all but the machine's speed), its Python snippet runs as written from the
# source tree, and its manual wasm build is built as web/build.sh builds it.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The fenced block after a line that starts with $1, up to its closing fence.
block_after() {
  awk -v start="$1" 'index($0, start) == 1 { found = 1; next }
                     found && /^```/ { if (inside) exit; inside = 1; next }
                     inside { print }' README.md
}

echo "--- sample summary against the main job"
timeout 900 cmake --workflow --preset release >/dev/null
main_job=$(grep -m1 '# main job$' README.md | sed 's/ *# main job$//; s/ && /\n/' | tail -1)
(cd "$work" && ln -s "$OLDPWD/build" build && timeout 600 bash -c "$main_job") >"$work/actual.txt"
awk '/^```text$/ { inside = 1; next } inside && /^```/ { exit } inside' README.md \
  | sed -n '/^seed /,$p' >"$work/sample.txt"
[ -s "$work/sample.txt" ] || fail "no sample summary in the README"
while IFS= read -r line; do
  case "$line" in
    *...*) ;;                                                   # rows left out
    speed*) grep -qE '^speed +[0-9]+ ticks per second$' "$work/actual.txt" || fail "speed line" ;;
    *) grep -qxF -- "$line" "$work/actual.txt" || fail "the main job does not print: $line" ;;
  esac
done <"$work/sample.txt"

echo "--- Python snippet from the source tree"
block_after '### Python' >"$work/snippet.py"
grep -q 'import ctypes, brumvik' "$work/snippet.py" || fail "no Python snippet found"
run_line=$(grep -m1 '# python snippet$' README.md | sed 's/ *# python snippet$//; s/snippet\.py/"$SNIPPET"/')
out=$(SNIPPET=$work/snippet.py PATH=/usr/bin:/bin timeout 60 bash -c "$run_line")
echo "$out"
[[ $out =~ ^\[\(0,\ 1,\ [0-9]+,\ [0-9]+\) ]] || fail "the snippet printed: $out"

echo "--- manual wasm build as web/build.sh"
grep -q -- '-DCMAKE_BUILD_TYPE=Release' web/build.sh || fail "web/build.sh changed its build type"
tr '\n' ' ' <README.md | grep -F -- '-DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release' >/dev/null \
  || fail "the README's manual wasm build is not optimised as web/build.sh's"
echo "README checks passed"
