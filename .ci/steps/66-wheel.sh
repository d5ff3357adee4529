#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The Python wheel as a Python user gets it: `pip wheel bindings/python`
# (Debian's setuptools, no build isolation, no network) from a clean copy of
# the tree, installed into a fresh venv (Debian's python, system site
# packages for numpy), then used from outside the tree with no variable set:
# the three modules, an environment, brumvik-sweep, and every Python block of
# the README and the manual that imports brumvik and is not marked as a
# fragment.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

step "pip wheel --no-build-isolation bindings/python (it builds the libraries with CMake)"
mkdir "$work/src"
git ls-files -z | tar --null -cf - -T - | tar -xf - -C "$work/src"
timeout 900 /usr/bin/python3 -m pip wheel --no-build-isolation --no-deps --no-index \
  -w "$work/dist" "$work/src/bindings/python" >"$work/wheel.log" 2>&1 \
  || { tail -30 "$work/wheel.log"; fail "pip wheel"; }
wheel=$(ls "$work"/dist/brumvik-*.whl)
echo "$(basename "$wheel"): $(du -k "$wheel" | cut -f1) KiB"
/usr/bin/python3 -m zipfile -l "$wheel" >"$work/wheel.txt"
for f in brumvik/_native/libbrumvik.so.1 brumvik/_native/brumvik/libbrumvik_env.so.1 \
         brumvik/_native/brumvik/libbrumvik_sweep.so.1 brumvik/_location.py brumvik/env.py \
         brumvik/sweep/cli.py LICENSE entry_points.txt; do
  grep -qF "$f" "$work/wheel.txt" || fail "the wheel lacks $f"
done

step "pip install into a fresh venv --system-site-packages"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index --no-deps --quiet "$wheel"
python=$work/venv/bin/python
clean_env=(env -u BRUMVIK_LIBRARY -u BRUMVIK_ENV_LIBRARY -u BRUMVIK_SWEEP_LIBRARY -u PYTHONPATH
           -u LD_LIBRARY_PATH)
mkdir "$work/outside"
cd "$work/outside"

step "used from outside the tree, with no variable set"
"${clean_env[@]}" "$python" -c "import brumvik.env as e; e.BrumvikVectorEnv(4).reset(seed=1)"
"${clean_env[@]}" "$python" -c '
import sys, brumvik, brumvik.env, brumvik.sweep
from brumvik.sweep import native
lib = brumvik.load()
for name in (lib.dll._name, brumvik.env.load_library()._name, native.find_sweep_library()):
    assert name.startswith(sys.prefix), f"{name} is not the wheel'"'"'s"
print("brumvik", lib.version(), "from", lib.dll._name)'
"${clean_env[@]}" "$work/venv/bin/brumvik-sweep" --version
"${clean_env[@]}" "$work/venv/bin/brumvik-sweep" run --out "$work/sweep" --seeds 2 --ticks 600 \
  --serial --quiet
[ -s "$work/sweep/games.csv" ] || fail "brumvik-sweep from the wheel wrote no games"

step "the Python blocks of the README and the manual that use the package"
/usr/bin/python3 - "$OLDPWD" "$work/snippets" <<'EOF'
import pathlib, re, sys
root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
out.mkdir()
pages = [root / "README.md", *sorted((root / "docs").rglob("*.md"))]
count = 0
for page in pages:
    if not page.is_file():
        continue
    lines = page.read_text().splitlines()
    for i, line in enumerate(lines):
        if line.strip() != "```python":
            continue
        before = next((l for l in reversed(lines[:i]) if l.strip()), "")
        if before.strip() == "<!-- fragment -->":
            continue
        end = next(j for j in range(i + 1, len(lines)) if lines[j].startswith("```"))
        code = "\n".join(lines[i + 1:end]) + "\n"
        if not re.search(r"^\s*(import\s+(\w+\s*,\s*)*brumvik\b|from\s+brumvik\b)", code, re.M):
            continue  # not about the package (a format's reader, say)
        count += 1
        (out / f"{count:02d}-{page.stem}-line{i + 1}.py").write_text(code)
print(f"{count} Python blocks that use the package")
EOF
ran=0
for snippet in "$work"/snippets/*.py; do
  [ -e "$snippet" ] || continue
  echo "$(basename "$snippet"):"
  "${clean_env[@]}" timeout 120 "$python" "$snippet" | tail -3 || fail "$(basename "$snippet") failed"
  ran=$((ran + 1))
done
[ "$ran" -ge 1 ] || fail "no Python block found in the README or the manual"
echo "wheel: installed and used from a fresh venv; $ran Python block(s) ran"
