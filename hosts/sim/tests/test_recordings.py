# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-sim's recordings survive odd file names, signals and failing outputs."""
import json
import os
import signal
import subprocess
import tempfile
import time
import unittest

from test_sim import SIM, sim, without_speed

# A script the bot cannot lose: the game only ends at its tick limit.
ENDLESS = "name Endless\nrepeat forever\n  wait 100\nend\n"


class RecordingTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_any_script_path_the_tool_accepts_replays(self):
        for name in ["my script.txt", "tab\there.txt", 'say "hi".txt', "back\\slash 'q'.txt",
                     "Ünïcødé 波.txt"]:
            with self.subTest(name=name):
                script = self.path(name)
                with open(script, "w") as f:
                    f.write("wave One\nspawn move=3 ai=1 shot=2 x=300 y=-20 count=4 every=30\nwait 200\n")
                record = self.path("r.txt")
                first = sim("--script", script, "--seed", 6, "--ticks", 400, "--record", record,
                            "--summary", "json")
                again = sim("--script", script, "--replay", record, "--summary", "json")
                self.assertEqual(without_speed(json.loads(first.stdout)),
                                 without_speed(json.loads(again.stdout)))

    def play_until_signalled(self, number):
        """Starts an endless recorded game, signals it once it is under way."""
        script = self.path("endless.txt")
        with open(script, "w") as f:
            f.write(ENDLESS)
        trace = self.path(f"t{number}.jsonl")
        args = [SIM, "--script", script, "--seed", 3, "--record", self.path("r.txt"),
                "--trace", trace, "--summary", "json"]
        child = subprocess.Popen(list(map(str, args)), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
        while child.poll() is None and (not os.path.exists(trace) or os.path.getsize(trace) == 0):
            time.sleep(0.05)
        child.send_signal(number)
        out, err = child.communicate(timeout=60)
        return child.returncode, out, err, script

    def test_a_signal_keeps_the_frames_played_so_far(self):
        for number, name in [(signal.SIGINT, "SIGINT"), (signal.SIGTERM, "SIGTERM")]:
            with self.subTest(signal=name):
                status, out, err, script = self.play_until_signalled(number)
                self.assertEqual(status, 128 + number, err)
                summary = json.loads(out)
                self.assertEqual(summary["outcome"], "interrupted")
                with open(self.path("r.txt")) as f:
                    text = f.read()
                self.assertIn(f'\ninterrupted "{name}"\n', text)
                self.assertIn(f"\nframes {summary['ticks']}\n", text)
                again = json.loads(sim("--script", script, "--replay", self.path("r.txt"),
                                       "--summary", "json").stdout)
                self.assertEqual(without_speed(again), without_speed(summary))
                self.assertFalse(os.path.exists(self.path("r.txt.partial")))

    def test_a_killed_run_leaves_the_frames_up_to_its_last_checkpoint(self):
        script = self.path("endless.txt")
        with open(script, "w") as f:
            f.write(ENDLESS)
        record = self.path("r.txt")
        child = subprocess.Popen([SIM, "--script", script, "--seed", "5", "--record", record],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while child.poll() is None and not os.path.exists(record):
            time.sleep(0.05)
        child.kill()
        child.wait(timeout=60)
        with open(record) as f:
            text = f.read()
        self.assertIn('\ninterrupted "unfinished"\n', text)
        frames = int(text.split("\nframes ")[1].split("\n")[0])
        self.assertGreater(frames, 0)
        self.assertEqual(frames & (frames - 1), 0, 'written at 16 384 frames and each doubling')
        self.assertGreaterEqual(frames, 16384)
        again = json.loads(sim("--script", script, "--replay", record, "--summary", "json").stdout)
        self.assertEqual((again["ticks"], again["outcome"]), (frames, "interrupted"))

    def test_a_recording_that_could_not_be_written_is_refused_before_the_game(self):
        # A recording goes to FILE.partial, then is renamed: that path is tried too.
        os.mkdir(self.path("r.txt.partial"))
        done = sim("--seed", 1, "--ticks", 100, "--record", self.path("r.txt"), "--summary", "json",
                   check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("r.txt.partial", done.stderr)
        self.assertEqual(done.stdout, "", "no game was played")

    def test_a_failed_trace_write_still_writes_the_recording(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        done = sim("--seed", 2, "--ticks", 5000, "--record", self.path("r.txt"), "--trace", "/dev/full",
                   "--summary", "json", check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot write /dev/full", done.stderr)
        summary = json.loads(done.stdout)
        self.assertLess(summary["ticks"], 5000)
        with open(self.path("r.txt")) as f:
            self.assertIn('\ninterrupted "trace write failed"\n', f.read())
        again = json.loads(sim("--replay", self.path("r.txt"), "--summary", "json").stdout)
        self.assertEqual(without_speed(again), without_speed(summary))

    def test_hostile_recordings_are_refused_with_file_and_line(self):
        header = "brumvik-recording 2\nseed 1\ndifficulty 0\nscript \"default\" 0123456789abcdef\n"
        for body in ["inputs\n16*18446744073709551615\nend\n", "inputs\n16*4294967295\nend\n",
                     "frames 18446744073709551615\ninputs\nend\n", "frames 1\nframes 1\ninputs\n16\nend\n"]:
            with self.subTest(body=body):
                path = self.path("bad.txt")
                with open(path, "w") as f:
                    f.write(header + body)
                done = sim("--replay", path, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertRegex(done.stderr, f"^brumvik-sim: {path}:[56]: ")


if __name__ == "__main__":
    unittest.main()
