# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-sim as a user runs it: summaries, pictures, recordings, batches."""
import json
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

SIM = os.environ.get("BRUMVIK_SIM", "brumvik-sim")


def sim(*args, check=True):
    done = subprocess.run([SIM, *map(str, args)], capture_output=True, text=True, timeout=240)
    if check and done.returncode != 0:
        raise AssertionError(f"brumvik-sim {' '.join(map(str, args))} failed: {done.stderr}")
    return done


def without_speed(summary):
    summary = dict(summary)
    summary.pop("ticks_per_second")
    return summary


class SimTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)
        return self.path(name)

    def test_replaying_a_recording_gives_the_identical_game(self):
        first = sim("--seed", 4242, "--difficulty", 2, "--ticks", 4000, "--record", self.path("r.txt"),
                    "--trace", self.path("a.jsonl"), "--summary", "json")
        again = sim("--replay", self.path("r.txt"), "--trace", self.path("b.jsonl"), "--summary", "json")
        with open(self.path("a.jsonl")) as a, open(self.path("b.jsonl")) as b:
            trace_a, trace_b = a.read(), b.read()
        self.assertGreater(trace_a.count("\n"), 100)
        self.assertEqual(trace_a, trace_b)
        summary_a, summary_b = json.loads(first.stdout), json.loads(again.stdout)
        self.assertEqual(without_speed(summary_a), without_speed(summary_b))
        text_a = sim("--seed", 4242, "--difficulty", 2, "--ticks", 4000).stdout
        text_b = sim("--replay", self.path("r.txt")).stdout
        self.assertEqual(text_a.split("speed")[0], text_b.split("speed")[0])

    def test_trace_has_one_object_per_tick_matching_the_summary(self):
        done = sim("--seed", 7, "--ticks", 600, "--trace", self.path("t.jsonl"), "--summary", "json")
        summary = json.loads(done.stdout)
        with open(self.path("t.jsonl")) as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual([line["tick"] for line in lines], list(range(summary["ticks"] + 1)))
        last = lines[-1]
        self.assertEqual((last["score"], last["lives"]), (summary["score"], summary["lives"]))
        spawned = sum(1 for line in lines for e in line["events"] if e["kind"] == "spawned")
        self.assertEqual(spawned, summary["enemies"]["spawned"])

    def test_a_bad_script_is_refused_with_file_line_and_expectation(self):
        bad = self.write("bad.txt", "wave One\nspawn move=3 ai=0 shot=1 x=10\n")
        done = sim("--script", bad, "--seed", 1, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, "")
        self.assertEqual(done.stderr,
                         f"brumvik-sim: {bad}:2: spawn needs move=, ai=, shot=, x= and y=; y= is missing\n")

    def test_a_replay_with_another_script_is_refused(self):
        sim("--seed", 3, "--ticks", 50, "--record", self.path("r.txt"))
        other = self.write("other.txt", "wave Other\nwait 100\n")
        done = sim("--replay", self.path("r.txt"), "--script", other, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("recorded with script default", done.stderr)

    def test_without_a_seed_the_chosen_one_is_printed_and_repeats_the_run(self):
        done = sim("--ticks", 300, "--summary", "json")
        seed = json.loads(done.stdout)["seed"]
        self.assertIn(f"--seed {seed}", done.stderr)
        again = sim("--ticks", 300, "--summary", "json", "--seed", seed)
        self.assertEqual(without_speed(json.loads(done.stdout)), without_speed(json.loads(again.stdout)))

    def test_the_picture_shows_the_field_at_the_tick_asked_for(self):
        done = sim("--seed", 5, "--ticks", 400, "--svg", self.path("f.svg"), "--at", 120,
                   "--trace", self.path("t.jsonl"))
        with open(self.path("t.jsonl")) as f:
            at = [json.loads(line) for line in f][120]
        root = ET.parse(self.path("f.svg")).getroot()
        ns = {"s": "http://www.w3.org/2000/svg"}
        groups = {g.get("id"): g for g in root.iter("{http://www.w3.org/2000/svg}g")}
        self.assertEqual(len(groups["enemies"].findall("s:rect", ns)), len(at["enemies"]))
        self.assertEqual(len(list(groups["enemy-bullets"])), len(at["enemy_bullets"]))
        self.assertEqual(len(list(groups["player-bullets"])), len(at["player_bullets"]))
        hud = "".join(groups["hud"].itertext())
        self.assertIn(f"tick 120   score {at['score']}   lives {at['lives']}", hud)
        self.assertIn("seed", done.stdout)

    def test_a_batch_plays_exactly_the_single_games(self):
        done = sim("--games", 3, "--jobs", 3, "--seed", 100, "--difficulty", "0,4", "--ticks", 1500,
                   "--summary", "json")
        batch = json.loads(done.stdout)
        self.assertEqual([d["difficulty"] for d in batch["by_difficulty"]], [0, 4])
        self.assertEqual(len(batch["games"]), 6)
        for game in batch["games"][::2]:
            single = json.loads(sim("--seed", game["seed"], "--difficulty", game["difficulty"],
                                    "--ticks", 1500, "--summary", "json").stdout)
            self.assertEqual((single["ticks"], single["score"]), (game["ticks"], game["score"]))

    def test_option_errors_exit_with_status_2(self):
        self.assertEqual(sim("--summary", "xml", check=False).returncode, 2)
        self.assertEqual(sim("--at", 5, check=False).returncode, 2)
        self.assertEqual(sim("--games", 2, "--svg", self.path("x.svg"), check=False).returncode, 2)

    def test_numbers_outside_their_range_are_refused_with_the_range_in_words(self):
        cases = [
            (["--ticks", "-5"], "--ticks must be a whole number from 0 to 2^31 - 1, not '-5'"),
            (["--ticks", "2147483648"], "--ticks must be a whole number from 0 to 2^31 - 1"),
            (["--ticks", "1e3"], "--ticks must be a whole number"),
            (["--games", "0"], "--games must be a whole number from 1 to 2^63 - 1, not '0'"),
            (["--games", "2", "--jobs", "0"], "--jobs must be a whole number from 1 to 2^31 - 1"),
            (["--seed", "-5"], "--seed must be a whole number from 0 to 2^64 - 1, not '-5'"),
            (["--seed", "99999999999999999999999"], "--seed must be a whole number from 0 to 2^64 - 1"),
            (["--difficulty", "-3"], "--difficulty must be a whole number from 0 to 1000, not '-3'"),
            (["--difficulty", "1000001"], "--difficulty must be a whole number from 0 to 1000"),
            (["--svg", "x.svg", "--at", "-1"], "--at must be a whole number from 0 to 2^31 - 1"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = sim(*args, check=False)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertTrue(done.stderr.startswith("brumvik-sim: " + message), done.stderr)
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)

    def test_combinations_where_an_option_would_do_nothing_are_refused(self):
        cases = [
            (["--jobs", "3"], "--jobs requires --games"),
            (["--games", "2", "--difficulty", "3,3"], "--difficulty lists 3 twice"),
            (["--difficulty", "0,3"], "several difficulties need --games"),
            (["--games", "2", "--seed", str(2**64 - 1)], "--seed + --games - 1 must not pass 2^64 - 1"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = sim(*args, "--ticks", 10, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)

    def test_the_ends_of_each_range_are_accepted(self):
        done = sim("--seed", 2**64 - 1, "--difficulty", 1000, "--ticks", 0, "--summary", "json")
        summary = json.loads(done.stdout)
        self.assertEqual((summary["seed"], summary["ticks"]), (2**64 - 1, 0))
        batch = json.loads(sim("--games", 2, "--seed", 2**64 - 2, "--ticks", 5, "--summary", "json").stdout)
        self.assertEqual([g["seed"] for g in batch["games"]], [2**64 - 2, 2**64 - 1])

    def test_version_and_the_defaults_in_help(self):
        self.assertRegex(sim("--version").stdout, r"^brumvik-sim \d+\.\d+\.\d+\n$")
        help_text = sim("--help").stdout
        for default in ("(default: 1000000)", "=text", "(default: 0)", "(default: one per core"):
            self.assertIn(default, help_text)

    def test_an_unwritable_output_is_reported_before_the_game_is_played(self):
        trace = self.path("t.jsonl")
        for option, target, reason in (("--svg", self.path("no/such/dir/f.svg"), "No such file or directory"),
                                       ("--record", self.dir.name, "Is a directory")):
            with self.subTest(option=option):
                done = sim("--seed", 1, "--trace", trace, option, target, check=False)
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertEqual(done.stderr, f"brumvik-sim: cannot write {target}: {reason}\n")
                self.assertFalse(os.path.exists(trace), "the game was played")

    def test_a_summary_that_cannot_be_written_fails_with_a_message(self):
        for args in (["--ticks", 300], ["--games", 2, "--ticks", 50, "--summary", "json"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                done = subprocess.run([SIM, "--seed", "1", *map(str, args)], stdout=full,
                                      stderr=subprocess.PIPE, text=True, timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertIn("cannot write the summary to standard output: No space left on device",
                              done.stderr)
        read_end, write_end = os.pipe()
        os.close(read_end)
        done = subprocess.run([SIM, "--seed", "1", "--ticks", "300"], stdout=write_end,
                              stderr=subprocess.PIPE, text=True, timeout=120)
        os.close(write_end)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot write the summary to standard output: Broken pipe", done.stderr)

    def test_an_endless_batch_streams_its_games_and_stops_when_its_reader_does(self):
        # 10^18 games: nothing may be set aside for them up front. The games
        # arrive one a line while the batch runs; closing the pipe ends it.
        proc = subprocess.Popen([SIM, "--games", str(10**18), "--jobs", "100000", "--seed", "1",
                                 "--ticks", "0", "--summary", "json"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            self.assertEqual(proc.stdout.readline(), '{"games": [\n')
            seeds = [json.loads(proc.stdout.readline().rstrip(",\n"))["seed"] for _ in range(50)]
            self.assertEqual(seeds, list(range(1, 51)))
            proc.stdout.close()
            self.assertEqual(proc.wait(timeout=120), 1)
            self.assertIn("cannot write the summary to standard output", proc.stderr.read())
        finally:
            proc.kill()
            proc.wait()
            proc.stderr.close()

    def test_many_more_jobs_than_games_still_plays_each_game_once(self):
        batch = json.loads(sim("--games", 3, "--jobs", 100000, "--seed", 9, "--ticks", 200,
                               "--summary", "json").stdout)
        self.assertEqual([g["seed"] for g in batch["games"]], [9, 10, 11])
        self.assertEqual(batch["by_difficulty"][0]["games"], 3)


if __name__ == "__main__":
    unittest.main()
