# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Progress of a long sweep on a terminal: games done of all, rate, time left.
Silent when standard error is not a terminal."""

import sys
import time


def _clock(seconds):
    seconds = int(seconds + 0.5)
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


class Progress:
    def __init__(self, total, done=0, stream=None, interval=0.25):
        self.stream = stream or sys.stderr
        self.shown = self.stream.isatty()
        self.total, self.done, self.resumed = total, done, done
        self.ticks = 0
        self.start = time.monotonic()
        self.interval, self.last = interval, 0.0

    def advance(self, games, ticks):
        self.done += games
        self.ticks += ticks
        now = time.monotonic()
        if self.shown and (now - self.last >= self.interval or self.done == self.total):
            self.last = now
            self.stream.write("\r" + self.line(now - self.start) + "\x1b[K")
            self.stream.flush()

    def line(self, elapsed):
        played = self.done - self.resumed
        rate = played / elapsed if elapsed > 0 else 0.0
        left = (self.total - self.done) / rate if rate > 0 else float("nan")
        eta = _clock(left) if left == left else "?"
        return (f"{self.done}/{self.total} games  {rate:.1f} games/s  "
                f"{self.ticks / elapsed / 1e6 if elapsed > 0 else 0:.2f} M ticks/s  "
                f"{eta} left")

    def finish(self):
        if self.shown:
            self.stream.write("\n")
            self.stream.flush()
