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


if __name__ == "__main__":
    unittest.main()
