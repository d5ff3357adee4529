# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""A sweep's results directory.

    sweep.json   format and version, the grid, the exact command, timing
    games.csv    one row per game, in the grid's order
    lives.csv    one row per life lost, in the same order
    *.parquet    the same tables, when pyarrow can be imported

The CSV files depend only on the grid: the same grid gives the same bytes on
one worker or many. While a sweep runs, finished batches wait in .partial/
(one file each, written whole); the tables are written, each whole, at the
end, and only then sweep.json. An interrupted sweep resumes from .partial/."""

import csv
import io
import json
import os
import shutil
import tempfile
from pathlib import Path

FORMAT = "brumvik-sweep-results"
VERSION = 1

GAME_COLUMNS = ["script", "script_hash", "difficulty", "seed", "pilot", "outcome", "ticks",
                "score", "lives", "waves", "end_difficulty", "lives_lost"]
LIFE_COLUMNS = ["script", "script_hash", "difficulty", "seed", "life", "tick", "wave",
                "wave_name", "difficulty_then", "cause", "move_pattern", "shot_pattern"]


class ResultsError(ValueError):
    """A directory that holds no results this version can read, or another sweep."""


def _write_whole(path, data):
    """Writes data (str) to path through a temporary file, so that path
    holds either nothing or all of it."""
    # Created exclusively under a fresh name: never written through a link.
    with tempfile.NamedTemporaryFile("w", dir=path.parent, prefix=path.name + ".",
                                     suffix=".tmp", delete=False, newline="") as f:
        try:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        except BaseException:
            os.unlink(f.name)
            raise
    os.chmod(f.name, 0o644)
    os.replace(f.name, path)


def _csv_text(columns, rows):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(columns)
    for row in rows:
        writer.writerow([row[c] for c in columns])
    return out.getvalue()


class Partial:
    """The finished batches of a sweep under way, in DIR/.partial/."""

    def __init__(self, directory, grid):
        self.directory = Path(directory)
        self.path = self.directory / ".partial"
        self.grid = grid

    def open(self, batches=None):
        """Creates the directories, or checks that those there are this grid's.
        Returns the indexes of the batches already done: those whose file is
        of this grid, format and version and holds the batch's games. A file
        that fails is set aside (renamed *.bad) and named in self.set_aside,
        so its games are played again; any other file refuses the resume."""
        finished = self.directory / "sweep.json"
        if finished.exists():
            raise ResultsError(f"{self.directory} already holds a finished sweep; "
                               "choose another --out or remove it")
        identity = {"format": FORMAT, "version": VERSION, "grid": self.grid.identity()}
        marker = self.path / "grid.json"
        if marker.exists():
            try:
                there = json.loads(marker.read_text())
            except ValueError:
                there = None
            if there != identity:
                raise ResultsError(f"{self.directory} holds the partial results of another sweep "
                                   "or version; choose another --out or remove it")
        else:
            self.path.mkdir(parents=True, exist_ok=True)
            _write_whole(marker, json.dumps(identity))
        self.set_aside = []
        by_index = {b.index: b for b in (batches if batches is not None else self.grid.batches())}
        unknown, done = [], set()
        for path in sorted(self.path.iterdir()):
            name = path.name
            if name == "grid.json" or name.endswith(".bad"):
                continue
            if name.endswith(".tmp"):  # a write cut short: never renamed into place
                path.unlink()
                continue
            digits = name[len("batch-"):-len(".json")]
            if not (name.startswith("batch-") and name.endswith(".json") and len(digits) == 6
                    and digits.isdigit() and int(digits) in by_index):
                unknown.append(name)
                continue
            if self._holds(path, by_index[int(digits)]):
                done.add(int(digits))
            else:
                path.replace(path.with_name(name + ".bad"))
                self.set_aside.append(name)
        if unknown:
            raise ResultsError(f"{self.path} holds files that are not batches of this sweep: "
                               f"{', '.join(unknown)}; remove them to resume")
        return done

    def _holds(self, path, batch):
        """Whether the file at path is this grid's record of batch, whole."""
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError):
            return False
        if not isinstance(data, dict) or data.get("format") != FORMAT \
                or data.get("version") != VERSION or data.get("grid") != self.grid.identity() \
                or data.get("index") != batch.index:
            return False
        games, lives = data.get("games"), data.get("lives")
        if not isinstance(games, list) or not isinstance(lives, list):
            return False
        rows_whole = all(isinstance(g, dict) and set(g) == set(GAME_COLUMNS) for g in games) \
            and all(isinstance(l, dict) and set(l) == set(LIFE_COLUMNS) for l in lives)
        return rows_whole and sorted(g["seed"] for g in games) == sorted(batch.seeds) \
            and all(g["difficulty"] == batch.difficulty for g in games)

    def save(self, index, games, lives):
        _write_whole(self.path / f"batch-{index:06d}.json",
                     json.dumps({"format": FORMAT, "version": VERSION,
                                 "grid": self.grid.identity(), "index": index,
                                 "games": games, "lives": lives}))

    def load(self, index):
        data = json.loads((self.path / f"batch-{index:06d}.json").read_text())
        return data["games"], data["lives"]

    def finish(self, batches, meta):
        """Writes the tables in the grid's order, then sweep.json, and drops .partial/."""
        games, lives = [], []
        for batch in batches:
            g, l = self.load(batch.index)
            games += g
            lives += l
        _write_whole(self.directory / "games.csv", _csv_text(GAME_COLUMNS, games))
        _write_whole(self.directory / "lives.csv", _csv_text(LIFE_COLUMNS, lives))
        parquet = _write_parquet(self.directory)
        _write_whole(self.directory / "sweep.json",
                     json.dumps({"format": FORMAT, "version": VERSION, **meta,
                                 "grid": self.grid.describe(), "parquet": parquet}, indent=2) + "\n")
        shutil.rmtree(self.path)
        return games, lives


def _write_parquet(directory):
    try:
        import pyarrow  # noqa: F401
        import pandas
    except ImportError:
        return False
    for name in ("games", "lives"):
        pandas.read_csv(directory / f"{name}.csv").to_parquet(directory / f"{name}.parquet")
    return True


def read(directory):
    """(meta, games DataFrame, lives DataFrame) of a finished sweep."""
    import pandas

    directory = Path(directory)
    meta_path = directory / "sweep.json"
    try:
        meta = json.loads(meta_path.read_text())
    except FileNotFoundError:
        raise ResultsError(f"{directory}: no sweep.json; not the results of a finished "
                           "brumvik-sweep") from None
    except (OSError, ValueError) as error:
        raise ResultsError(f"{meta_path}: cannot read ({error})") from None
    if not isinstance(meta, dict) or meta.get("format") != FORMAT:
        raise ResultsError(f"{meta_path}: not brumvik-sweep results")
    if meta.get("version") != VERSION:
        raise ResultsError(f"{meta_path}: results version {meta.get('version')}, this "
                           f"brumvik-sweep reads version {VERSION}")
    tables = []
    for name, columns in (("games", GAME_COLUMNS), ("lives", LIFE_COLUMNS)):
        path = directory / f"{name}.csv"
        try:
            table = pandas.read_csv(path, dtype={"script_hash": str, "wave_name": str},
                                    keep_default_na=False)
        except (OSError, ValueError) as error:
            raise ResultsError(f"{path}: cannot read ({error})") from None
        if list(table.columns) != columns:
            raise ResultsError(f"{path}: columns {list(table.columns)}, expected {columns}")
        tables.append(table)
    return meta, tables[0], tables[1]
