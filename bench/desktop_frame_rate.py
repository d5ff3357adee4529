#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Frames presented and ticks run per second by brumvik-play in a real X
window under Xvfb, the bot playing, at each display rate asked for.

Xvfb has no vsync and no refresh rate, so the game paces itself: 60 frames a
second, or --refresh-rate HZ with frames drawn between the ticks. The rate is
taken between two runs of the same game (--frames SHORT and LONG), from the
counts each writes to --state-json, so that the start (window, font, first
frames) is left out.

    bench/desktop_frame_rate.py build/release/hosts/desktop/brumvik-play [HZ ...]
"""
import json
import os
import subprocess
import sys
import tempfile

SHORT, LONG = 60, 420  # frames: six seconds between them


def run(play, frames, hz, folder):
    state = os.path.join(folder, f"{hz}-{frames}.json")
    extra = ["--refresh-rate", str(hz)] if hz else []
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=folder)
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", play, "--bot", "--seed", "1",
                    "--frames", str(frames), "--state-json", state, *extra],
                   check=True, env=env, timeout=120)
    with open(state) as f:
        return json.load(f)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    play, rates = sys.argv[1], [int(a) for a in sys.argv[2:]] or [0, 120, 144]
    print("| display | frames presented a second | clock ticks a second | game ticks a second "
          "| frames shown twice |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for hz in rates:
            a, b = run(play, SHORT, hz, folder), run(play, LONG, hz, folder)
            seconds = b["seconds"] - a["seconds"]
            per_second = lambda key: (b[key] - a[key]) / seconds
            print(f"| {f'--refresh-rate {hz}' if hz else 'Xvfb (no rate)'} "
                  f"| {per_second('presented_frames'):.2f} | {per_second('frame'):.2f} "
                  f"| {per_second('tick'):.2f} | {b['repeated_frames']} |")


if __name__ == "__main__":
    main()
