# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-sweep: balance sweeps of the reference game, and their reports.

    brumvik-sweep run --out DIR [--script FILE|default ...] [--difficulty 0,3,6]
                      [--seeds N] [--first-seed S] [--workers W | --scheduler ADDRESS | --serial]
    brumvik-sweep report DIR [--compare OTHER_DIR] [--out REPORT_DIR]   (OTHER minus DIR)

Exit status: 0 done, 1 a batch failed, 2 bad options, scripts or results,
3 no cluster to run on, 130 interrupted (finished games kept; the same
command resumes)."""

import argparse
import shlex
import sys
import time
from pathlib import Path

EXIT_INPUT = 2
EXIT_SCHEDULER = 3
EXIT_TASK = 1
EXIT_INTERRUPTED = 130


MAX_START_DIFFICULTY = 1000  # the range brumvik-sim and brumvik-play take


def _difficulties(text):
    try:
        values = [int(v) for v in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected whole numbers like 0,3,6, got {text!r}")
    if not values or any(not 0 <= v <= MAX_START_DIFFICULTY for v in values):
        raise argparse.ArgumentTypeError(
            f"each difficulty must be a whole number from 0 to {MAX_START_DIFFICULTY}, got {text!r}")
    if len(set(values)) != len(values):
        raise argparse.ArgumentTypeError(f"a difficulty is listed twice in {text!r}")
    return values


def _positive(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a whole number, got {text!r}")
    if value < 1:
        raise argparse.ArgumentTypeError(f"expected at least 1, got {value}")
    return value


def _seed(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a whole number, got {text!r}")
    if not 0 <= value < 2**64:
        raise argparse.ArgumentTypeError(f"a seed is 0 .. 2^64 - 1, got {value}")
    return value


def parser():
    p = argparse.ArgumentParser(prog="brumvik-sweep", description=__doc__.split("\n\n")[0])
    from .. import __version__
    p.add_argument("--version", action="version", version=f"brumvik-sweep {__version__}")
    sub = p.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="play a grid of games and write its results")
    run.add_argument("--out", required=True, type=Path, help="results directory (made if missing)")
    run.add_argument("--script", action="append", dest="scripts", metavar="FILE",
                     help="wave script file, or 'default' for the built-in campaign; "
                          "repeat for several (default: default)")
    run.add_argument("--difficulty", type=_difficulties, default=[0],
                     help="start difficulties, comma-separated (default 0)")
    run.add_argument("--seeds", type=_positive, default=100,
                     help="games per script and difficulty (default 100)")
    run.add_argument("--first-seed", type=_seed, default=1, help="first seed (default 1)")
    run.add_argument("--pilot", default="bot", help="who plays (default and only: bot)")
    run.add_argument("--ticks", type=_positive, default=1_000_000,
                     help="stop a game at this many ticks (default 1000000)")
    run.add_argument("--batch", type=_positive, default=8, help="games per task (default 8)")
    where = run.add_mutually_exclusive_group()
    where.add_argument("--workers", type=_positive,
                       help="worker processes of the local cluster (default: one per core)")
    where.add_argument("--scheduler", metavar="ADDRESS",
                       help="run on this Dask scheduler (tcp://host:port) instead")
    where.add_argument("--serial", action="store_true", help="play every game in this process")
    run.add_argument("--connect-timeout", type=_positive, default=10, metavar="SECONDS",
                     help="how long to try to reach the scheduler (default 10)")
    run.add_argument("--quiet", action="store_true", help="no summary line at the end")
    report = sub.add_parser("report", help="an HTML page with figures from a sweep's results")
    report.add_argument("results", type=Path, help="results directory of brumvik-sweep run")
    report.add_argument("--compare", type=Path, metavar="OTHER",
                        help="also show how OTHER differs from RESULTS (OTHER minus RESULTS)")
    report.add_argument("--out", type=Path,
                        help="where the page and its PNGs go (default: RESULTS/report)")
    return p


def _fail(status, message):
    print(f"brumvik-sweep: {message}", file=sys.stderr)
    return status


def run(args, argv):
    from .grid import Grid, GridError, ScriptSource
    from .progress import Progress
    from .results import Partial, ResultsError
    from .runner import Cluster, SchedulerError, run_serial

    try:
        scripts = [ScriptSource.load(label) for label in (args.scripts or ["default"])]
        grid = Grid(scripts, args.difficulty, args.first_seed, args.seeds, args.pilot,
                    args.ticks, args.batch)
    except (GridError, OSError) as error:
        return _fail(EXIT_INPUT, error)
    batches = grid.batches()
    cluster = None
    if not args.serial:
        try:
            cluster = Cluster(args.workers, args.scheduler, args.connect_timeout)
        except SchedulerError as error:
            return _fail(EXIT_SCHEDULER, error)
    try:
        partial = Partial(args.out, grid)
        try:
            done = partial.open(batches)
        except (ResultsError, OSError) as error:
            return _fail(EXIT_INPUT, error)
        for name in partial.set_aside:
            print(f"brumvik-sweep: {partial.path / name} is not a whole batch of this sweep; "
                  f"set aside as {name}.bad, its games are played again", file=sys.stderr)
        todo = [b for b in batches if b.index not in done]
        progress = Progress(grid.games, sum(len(b.seeds) for b in batches if b.index in done))
        start = time.monotonic()
        ticks = 0
        try:
            for index, games, lives in (cluster.run(todo) if cluster else run_serial(todo)):
                partial.save(index, games, lives)
                played = sum(g["ticks"] for g in games)
                ticks += played
                progress.advance(len(games), played)
        except KeyboardInterrupt:
            progress.finish()
            return _fail(EXIT_INTERRUPTED, f"interrupted: {progress.done} of {grid.games} games "
                                           f"kept in {args.out}; the same command resumes")
        except (OSError, ValueError) as error:  # a worker without the libraries, say
            progress.finish()
            return _fail(EXIT_TASK, f"a batch failed ({error}); {progress.done} of {grid.games} "
                                    f"games kept in {args.out}; the same command resumes")
        progress.finish()
        seconds = time.monotonic() - start
        workers = cluster.workers if cluster else 1
        played = progress.done - progress.resumed
        meta = {"command": shlex.join(["brumvik-sweep"] + argv), "games": grid.games,
                "this_run": {"games": played, "ticks": ticks, "seconds": round(seconds, 3),
                             "workers": workers,
                             "ticks_per_second": round(ticks / seconds) if seconds > 0 else None}}
        partial.finish(batches, meta)
    finally:
        if cluster:
            cluster.close()
    if not args.quiet:
        rate = f"{ticks / seconds / 1e6:.2f} M ticks/s" if seconds > 0 else "nothing to play"
        print(f"{grid.games} games ({played} played now) in {seconds:.1f} s on {workers} "
              f"worker{'s' if workers != 1 else ''}: {rate}; results in {args.out}")
    return 0


def report(args):
    from .report import write_report
    from .results import ResultsError
    try:
        page = write_report(args.results, args.out or args.results / "report", args.compare)
    except ResultsError as error:
        return _fail(EXIT_INPUT, error)
    print(page)
    return 0


def main(argv=None):
    argv = sys.argv[1:] if argv is None else list(argv)
    args = parser().parse_args(argv)
    return run(args, argv) if args.command == "run" else report(args)
