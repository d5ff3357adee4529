#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# Runs the LÖVE example headless under Xvfb for 400 ticks with its autopilot
# and checks the screenshot it takes: the ship, enemies, bullets and the HUD
# must be on it. Usage: check.sh LIBDIR WORKDIR [PNG_COPY]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(cd "$1" && pwd) work=$2 copy=${3:-}
mkdir -p "$work/home"
HOME="$work/home" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  BRUMVIK_LIBRARY="$libdir/libbrumvik.so.1" LUA_PATH="$here/../../bindings/lua/?.lua;;" \
  timeout 60 xvfb-run -a -s "-screen 0 800x640x24" love "$here" --demo 400 >"$work/love.log" 2>&1 ||
  { cat "$work/love.log" >&2; exit 1; }
grep '^demo:' "$work/love.log"
shot="$work/home/.local/share/love/brumvik-love/shot.png"
[ -z "$copy" ] || cp "$shot" "$copy"
/usr/bin/python3 - "$shot" <<'PY'
import sys
from PIL import Image

image = Image.open(sys.argv[1]).convert("RGB")
width, height = image.size
assert (width, height) == (800, 640), f"the window is {width} x {height}, not 800 x 640"
pixels = list(image.getdata())
field = pixels[: 600 * width]
counts = {
    "ship": sum(1 for r, g, b in field if g > 200 and r < 140 and b < 160),
    "enemies": sum(1 for r, g, b in field if b > 180 and r < 170 and g < 170),
    "player bullets": sum(1 for r, g, b in field if r > 220 and g > 200 and b < 120),
    "HUD text": sum(1 for r, g, b in pixels[600 * width:] if min(r, g, b) > 150),
}
print("screenshot: " + ", ".join(f"{name} {n} px" for name, n in counts.items()))
missing = [name for name, n in counts.items() if n < 20]
if missing:
    sys.exit("the screenshot lacks: " + ", ".join(missing))
PY
