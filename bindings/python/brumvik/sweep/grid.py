# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The grid of a sweep: wave scripts x start difficulties x seeds x pilot,
in one fixed order, cut into batches of games (the tasks)."""

import hashlib
import json
from dataclasses import dataclass, field
from pathlib import Path

from .native import Script, ScriptError

DEFAULT_SCRIPT = "default"
PILOTS = ("bot",)


class GridError(ValueError):
    """A grid that cannot be played: an unreadable or bad script, an empty range."""


@dataclass(frozen=True)
class ScriptSource:
    """A wave script as the grid names it: a file, or the built-in campaign."""
    label: str          # "default" or the path as given
    text: str = None    # None for the built-in campaign
    name: str = ""      # what the game calls it
    hash: str = ""      # FNV-1a 64 of the text, hex
    wave_names: tuple = ()  # of its `wave` commands, in the text's order

    @staticmethod
    def load(label):
        if label == DEFAULT_SCRIPT:
            script = Script()
            return ScriptSource(label, None, script.name, script.hash, tuple(script.wave_names))
        try:
            text = Path(label).read_text()
        except OSError as error:
            raise GridError(f"cannot read script {label}: {error.strerror}") from None
        except UnicodeDecodeError:
            raise GridError(f"cannot read script {label}: not text") from None
        try:
            script = Script(text, label)
        except ScriptError as error:
            raise GridError(str(error)) from None
        return ScriptSource(label, text, script.name, script.hash, tuple(script.wave_names))


@dataclass(frozen=True)
class Batch:
    index: int
    script: ScriptSource
    difficulty: int
    seeds: tuple
    pilot: str
    tick_limit: int


@dataclass
class Grid:
    scripts: list                 # ScriptSource, in the order given
    difficulties: list
    first_seed: int
    seeds: int                    # games per script and difficulty
    pilot: str = "bot"
    tick_limit: int = 1_000_000
    batch_size: int = 8
    cells: list = field(init=False, repr=False)

    def __post_init__(self):
        if self.seeds < 1:
            raise GridError("--seeds must be at least 1")
        if self.pilot not in PILOTS:
            raise GridError(f"unknown pilot {self.pilot!r} (known: {', '.join(PILOTS)})")
        if self.first_seed < 0 or self.first_seed + self.seeds > 2**64:
            raise GridError("seeds must lie in 0 .. 2^64 - 1")

    @property
    def games(self):
        return len(self.scripts) * len(self.difficulties) * self.seeds

    def batches(self):
        """Every batch in the grid's order: script, then difficulty, then seed."""
        out = []
        for script in self.scripts:
            for difficulty in self.difficulties:
                for start in range(0, self.seeds, self.batch_size):
                    seeds = tuple(self.first_seed + s
                                  for s in range(start, min(start + self.batch_size, self.seeds)))
                    out.append(Batch(len(out), script, difficulty, seeds, self.pilot,
                                     self.tick_limit))
        return out

    def describe(self):
        """What identifies the results: everything that changes a game, and
        the batching (which changes where the partial results lie)."""
        return {"scripts": [{"label": s.label, "name": s.name, "hash": s.hash,
                             "wave_names": list(s.wave_names)}
                            for s in self.scripts],
                "difficulties": list(self.difficulties), "first_seed": self.first_seed,
                "seeds": self.seeds, "pilot": self.pilot, "tick_limit": self.tick_limit,
                "batch_size": self.batch_size}

    def identity(self):
        return hashlib.sha256(json.dumps(self.describe(), sort_keys=True).encode()).hexdigest()[:16]
