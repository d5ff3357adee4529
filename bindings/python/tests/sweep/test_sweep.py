# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-sweep as a designer runs it: a grid on a local cluster equals the
same grid played serially, an interrupted sweep resumes, bad input is refused
with nothing half-written, and the report's figures hold the data."""

import io
import json
import logging
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
PYTHON_DIR = HERE.parents[1]  # bindings/python
SWEEP = [sys.executable, str(PYTHON_DIR / "bin" / "brumvik-sweep")]
sys.path.insert(0, str(PYTHON_DIR))

try:
    import distributed  # noqa: F401
    import matplotlib  # noqa: F401
    import pandas  # noqa: F401
except ImportError as error:
    raise unittest.SkipTest(f"needs Debian's python3-distributed, -matplotlib, -pandas: {error}")

# A short, hard script of its own: rows of shooters that come ever faster.
SCRIPT = """name Test gauntlet
repeat forever
  wave Turrets
  spawn move=1 ai=0 shot=0 x=100 y=-30 count=6 every=10 dx=120
  wait 120
  wave Weavers
  spawn move=5 ai=2 shot=4 x=60 y=-30 count=6 every=10 dx=120
  wait 120
  difficulty +2
end
"""
TICKS = 4000  # enough for lives to be lost at the higher difficulties


def sweep(*args, check=True, timeout=240):
    done = subprocess.run(SWEEP + [str(a) for a in args], capture_output=True, text=True,
                          timeout=timeout)
    if check and done.returncode != 0:
        raise AssertionError(f"brumvik-sweep {' '.join(map(str, args))}: {done.stderr}")
    return done


class SweepTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = Path(cls.tmp.name)
        cls.script = cls.dir / "gauntlet.txt"
        cls.script.write_text(SCRIPT)
        cls.grid = ["--script", "default", "--script", cls.script, "--difficulty", "0,20",
                    "--seeds", 3, "--first-seed", 5, "--ticks", TICKS, "--batch", 2]
        sweep("run", "--out", cls.dir / "serial", *cls.grid, "--serial", "--quiet")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, name, table):
        return (self.dir / name / f"{table}.csv").read_bytes()

    def test_a_two_worker_cluster_gives_the_bytes_of_a_serial_run(self):
        sweep("run", "--out", self.dir / "cluster", *self.grid, "--workers", 2, "--quiet")
        for table in ("games", "lives"):
            self.assertEqual(self.read("cluster", table), self.read("serial", table), table)
        meta = json.loads((self.dir / "cluster" / "sweep.json").read_text())
        self.assertIn("--workers 2", meta["command"])
        self.assertEqual(meta["this_run"]["workers"], 2)

    def test_an_existing_scheduler_plays_the_same_games(self):
        from distributed import LocalCluster
        with LocalCluster(n_workers=1, threads_per_worker=2, processes=False, protocol="tcp://",
                          host="127.0.0.1", dashboard_address=":0",
                          silence_logs=logging.ERROR) as cluster:
            sweep("run", "--out", self.dir / "scheduler", *self.grid,
                  "--scheduler", cluster.scheduler_address, "--quiet")
        for table in ("games", "lives"):
            self.assertEqual(self.read("scheduler", table), self.read("serial", table), table)

    def test_progress_shows_games_rate_and_time_left_on_a_terminal_only(self):
        from brumvik.sweep.progress import Progress

        class Terminal(io.StringIO):
            def isatty(self):
                return True

        shown, quiet = Terminal(), io.StringIO()
        Progress(10, done=2, stream=shown, interval=0).advance(3, 300_000)
        Progress(10, done=2, stream=quiet, interval=0).advance(3, 300_000)
        self.assertRegex(shown.getvalue(), r"5/10 games .* games/s .* M ticks/s .* left")
        self.assertEqual(quiet.getvalue(), "")

    def test_games_are_those_brumvik_sim_plays(self):
        sim = os.environ.get("BRUMVIK_SIM")
        if not sim:
            self.skipTest("set BRUMVIK_SIM to compare with brumvik-sim")
        import pandas
        games = pandas.read_csv(self.dir / "serial" / "games.csv")
        self.assertEqual(len(games), 12)
        self.assertEqual(list(games["seed"][:3]), [5, 6, 7], "grid order: script, difficulty, seed")
        for row in games.iloc[[0, 11]].itertuples():
            script = [] if row.script == "default" else ["--script", row.script]
            done = subprocess.run([sim, "--seed", str(row.seed), "--difficulty", str(row.difficulty),
                                   "--ticks", str(TICKS), "--summary", "json", *script],
                                  capture_output=True, text=True, check=True)
            summary = json.loads(done.stdout)
            self.assertEqual((row.ticks, row.score, row.waves, row.lives),
                             (summary["ticks"], summary["score"], summary["waves"], summary["lives"]))
        lives = pandas.read_csv(self.dir / "serial" / "lives.csv")
        self.assertGreater(len(lives), 0, "the grid should cost lives")
        per_game = lives.groupby(["script", "difficulty", "seed"]).size()
        for row in games.itertuples():
            self.assertEqual(per_game.get((row.script, row.difficulty, row.seed), 0), row.lives_lost)
        self.assertTrue(set(lives["cause"]) <= {"shot", "contact"})

    def test_an_interrupted_sweep_resumes_without_replaying_finished_games(self):
        out = self.dir / "interrupted"
        run = subprocess.Popen(SWEEP + ["run", "--out", str(out)] + [str(a) for a in self.grid] +
                               ["--serial", "--batch", "1"], stderr=subprocess.PIPE, text=True)
        partial = out / ".partial"
        deadline = time.monotonic() + 120
        while len(list(partial.glob("batch-*.json"))) < 2 and time.monotonic() < deadline:
            time.sleep(0.01)
        run.send_signal(signal.SIGINT)
        _, err = run.communicate(timeout=60)
        if run.returncode == 0:
            self.skipTest("the sweep finished before it could be interrupted")
        self.assertEqual(run.returncode, 130, err)
        self.assertIn("the same command resumes", err)
        self.assertFalse((out / "games.csv").exists(), "no table before the sweep is complete")
        kept = {p.name: p.stat().st_mtime_ns for p in partial.glob("batch-*.json")}
        self.assertGreaterEqual(len(kept), 2)

        done = sweep("run", "--out", out, *self.grid, "--serial", "--batch", 1)
        played = int(done.stdout.split("(")[1].split()[0])
        self.assertEqual(played, 12 - len(kept), done.stdout)
        for table in ("games", "lives"):
            self.assertEqual(self.read("interrupted", table), self.read("serial", table), table)
        self.assertFalse(partial.exists())

    def partial_of_this_grid(self, name):
        from brumvik.sweep.grid import Grid, ScriptSource
        from brumvik.sweep.results import Partial
        grid = Grid([ScriptSource.load("default"), ScriptSource.load(str(self.script))], [0, 20],
                    5, 3, "bot", TICKS, 2)
        partial = Partial(self.dir / name, grid)
        partial.open()
        return partial.path

    def test_a_resume_checks_every_batch_file_and_refuses_unknown_ones(self):
        # A truncated file, one of another grid, one of an older format: each
        # named, set aside and its games played again, to the serial tables.
        there = self.partial_of_this_grid("checked")
        (there / "batch-000000.json").write_text('{"games": [')
        foreign = {"format": "brumvik-sweep-results", "version": 1, "grid": "0123456789abcdef",
                   "index": 1, "games": [], "lives": []}
        (there / "batch-000001.json").write_text(json.dumps(foreign))
        (there / "batch-000002.json").write_text(json.dumps({"games": [], "lives": []}))
        done = sweep("run", "--out", self.dir / "checked", *self.grid, "--serial")
        for name in ("batch-000000.json", "batch-000001.json", "batch-000002.json"):
            self.assertIn(f"{name} is not a whole batch of this sweep; set aside", done.stderr)
        for table in ("games", "lives"):
            self.assertEqual(self.read("checked", table), self.read("serial", table), table)
        # Files that are no batch of this grid refuse the resume, by name.
        for stray in ("batch-000007-old.json", "batch-x.json", "batch-000099.json"):
            with self.subTest(stray=stray):
                there = self.partial_of_this_grid("stray-" + stray)
                (there / stray).write_text("{}")
                refused = sweep("run", "--out", there.parent, *self.grid, "--serial", check=False)
                self.assertEqual(refused.returncode, 2, refused.stderr)
                self.assertIn(stray, refused.stderr)
                self.assertNotIn("Traceback", refused.stderr)

    def test_bad_input_is_refused_clearly_with_nothing_written(self):
        bad = self.dir / "bad.txt"
        bad.write_text("wave One\nspawn move=3 ai=0 shot=12 x=1 y=1\n")
        other = self.dir / "other-version"
        other.mkdir()
        (other / "sweep.json").write_text(json.dumps({"format": "brumvik-sweep-results", "version": 99}))
        cases = [
            (["run", "--script", self.dir / "missing.txt", "--serial"], 2, "cannot read script"),
            (["run", "--script", bad, "--serial"], 2, f"{bad}:2: expected shot= from 0 to 7"),
            (["run", "--scheduler", "tcp://127.0.0.1:9", "--connect-timeout", 1], 3,
             "cannot reach the scheduler at tcp://127.0.0.1:9"),
            (["run", "--difficulty", "0,x", "--serial"], 2, "expected whole numbers"),
            (["run", "--difficulty", "-3", "--serial"], 2, "from 0 to 1000"),
            (["run", "--difficulty", "3,3", "--serial"], 2, "listed twice"),
            (["run", "--pilot", "agent", "--serial"], 2, "unknown pilot 'agent'"),
        ]
        for number, (args, status, message) in enumerate(cases):
            with self.subTest(args=args):
                out = self.dir / f"refused-{number}"
                done = sweep(args[0], "--out", out, *args[1:], check=False)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertFalse(out.exists(), "nothing may be written")
        done = sweep("report", other, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("results version 99", done.stderr)
        self.assertFalse((other / "report").exists())
        done = sweep("run", "--out", self.dir / "serial", "--seeds", 1, "--serial", check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("already holds a finished sweep", done.stderr)


class ReportTest(unittest.TestCase):
    """The figures of a small result set: every axis labelled, every plot
    holding the data it should, the page holding every figure."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = Path(cls.tmp.name)
        for name, difficulties in (("a", "0,20"), ("b", "0,20,30")):
            sweep("run", "--out", cls.dir / name, "--difficulty", difficulties, "--seeds", 4,
                  "--ticks", 6000, "--serial", "--quiet")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_figure_is_labelled_and_holds_its_data(self):
        import matplotlib
        matplotlib.use("Agg")
        from brumvik.sweep import report, results
        meta, games, lives = results.read(self.dir / "b")
        self.assertGreater(len(lives), 0)
        figs = report.figures(meta, games, lives)
        figs["compare"] = report.compare_figure(*results.read(self.dir / "a"), meta, games, lives,
                                                ("a", "b"))
        for name, fig in figs.items():
            with self.subTest(figure=name):
                self.assertIn("seeds 1-4", " ".join(t.get_text() for t in fig.texts),
                              "the grid that made it")
                for ax in fig.axes:
                    if ax.get_label() == "<colorbar>":
                        self.assertTrue(ax.get_ylabel())
                        continue
                    self.assertTrue(ax.get_xlabel() and ax.get_ylabel(), f"{name}: unlabelled axis")
                    drawn = ([l for l in ax.lines if len(l.get_xdata()) > 1] + list(ax.patches) +
                             list(ax.images) + list(ax.collections))
                    self.assertTrue(drawn, f"{name}: an empty plot")

        survival = figs["survival"].axes[0]
        self.assertEqual(len(survival.get_legend().get_texts()), 3, "one curve per difficulty")
        heat = figs["lives-by-wave"].axes[0].images[0].get_array()
        self.assertEqual(heat.shape[0], 3)
        per_game = heat.sum(axis=1)  # every life lost falls in some wave bin
        for row, (d, group) in zip(per_game, games.groupby("difficulty")):
            self.assertAlmostEqual(float(row), group["lives_lost"].mean())
        named = figs["lives-by-wave-name"].axes[0]
        self.assertAlmostEqual(float(named.images[0].get_array().sum()),
                               float(games.groupby("difficulty")["lives_lost"].mean().sum()))
        waves = meta["grid"]["scripts"][0]["wave_names"]
        self.assertGreater(len(waves), 2)
        self.assertEqual([t.get_text() for t in named.get_yticklabels()][:len(waves)], waves,
                         "the campaign's waves in its order")

    def test_kaplan_meier_steps_at_each_end_and_keeps_unfinished_games_at_risk(self):
        from brumvik.sweep.report import kaplan_meier
        times, surv, low, high = kaplan_meier([1, 2, 2, 3, 4], [True, True, False, True, False])
        self.assertEqual(times, [0.0, 1, 2, 3])
        expected = [1.0, 4 / 5, 4 / 5 * 3 / 4, 4 / 5 * 3 / 4 * 1 / 2]
        for got, want in zip(surv, expected):
            self.assertAlmostEqual(got, want)
        self.assertTrue(all(lo <= s <= hi for lo, s, hi in zip(low, surv, high)))
        self.assertLess(low[1], surv[1])

    def test_the_page_embeds_every_figure_and_the_table(self):
        done = sweep("report", self.dir / "b", "--compare", self.dir / "a")
        page = Path(done.stdout.strip())
        text = page.read_text()
        self.assertEqual(text.count('src="data:image/png;base64,'), 6)
        self.assertEqual(text.count("brumvik-sweep run --out"), 2, "both commands")
        self.assertIn("<td>30</td><td>4</td>", text, "the row of difficulty 30: 4 games")
        for stem in ("survival", "scores", "lives-by-wave", "lives-by-wave-name", "lives-by-cause",
                     "compare"):
            self.assertTrue((page.parent / f"{stem}.png").stat().st_size > 1000)


if __name__ == "__main__":
    unittest.main()
