# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-play --scores against a real brumvik-scores server: a game played
from the keyboard and left is submitted with U, verified and ranked, and the
board and the answer reach the title screen."""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ARGS = None


class Leaderboard(unittest.TestCase):
    def test_a_finished_game_is_submitted_verified_and_shown(self):
        import harness
        with tempfile.TemporaryDirectory() as folder, \
                harness.Server(str(pathlib.Path(folder) / "scores.sqlite3")) as server:
            state_path = os.path.join(folder, "state.json")
            record = os.path.join(folder, "game.rec")
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
            subprocess.run([ARGS.play, "--unpaced", "--seed", "7", "--scores", server.base,
                            "--player", "keyboard", "--key-script", ARGS.keys, "--frames", "700",
                            "--record", record, "--state-json", state_path],
                           check=True, env=env, timeout=120)
            with open(state_path) as f:
                state = json.load(f)
            expected = harness.replay_summary(record)["score"]
            self.assertGreater(expected, 0)
            self.assertEqual(state["leaderboard_status"],
                             f"verified: rank 1 with {expected} points")
            self.assertEqual(state["leaderboard_rank"], 1)
            with open(record) as f:  # the board of the script the game was played on
                script_hash = next(line.split()[-1] for line in f if line.startswith("script "))
            board = server.get(f"/api/v1/boards/{script_hash}/0").json()
            self.assertEqual([(e["player"], e["score"]) for e in board["entries"]],
                             [("keyboard", expected)])

    def test_without_a_player_given_the_name_entered_for_the_table_is_sent(self):
        import harness
        with tempfile.TemporaryDirectory() as folder, \
                harness.Server(str(pathlib.Path(folder) / "scores.sqlite3")) as server:
            state_path = os.path.join(folder, "state.json")
            record = os.path.join(folder, "game.rec")
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
            subprocess.run([ARGS.play, "--unpaced", "--seed", "7", "--difficulty", "10",
                            "--scores", server.base, "--key-script", ARGS.named_keys,
                            "--frames", "2700", "--record", record, "--state-json", state_path],
                           check=True, env=env, timeout=120)
            with open(state_path) as f:
                state = json.load(f)
            self.assertEqual((state["screen"], state["last_name"]), ("over", "KIM"))
            self.assertEqual(state["leaderboard_rank"], 1, state["leaderboard_status"])
            with open(record) as f:
                script_hash = next(line.split()[-1] for line in f if line.startswith("script "))
            [entry] = server.get(f"/api/v1/boards/{script_hash}/10").json()["entries"]
            self.assertEqual((entry["player"], entry["score"]), ("KIM", state["score"]))

    def test_an_unreachable_server_is_reported_and_the_game_goes_on(self):
        with tempfile.TemporaryDirectory() as folder:
            state_path = os.path.join(folder, "state.json")
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
            subprocess.run([ARGS.play, "--unpaced", "--seed", "7", "--scores",
                            "http://127.0.0.1:9", "--key-script", ARGS.keys, "--frames", "700",
                            "--state-json", state_path], check=True, env=env, timeout=120)
            with open(state_path) as f:
                state = json.load(f)
            self.assertTrue(state["leaderboard_status"].startswith(
                "not ranked: the server did not answer"), state["leaderboard_status"])
            self.assertEqual(state["screen"], "title")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--play", required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("--named-keys", required=True)
    parser.add_argument("--harness", required=True, help="the scores service's tests folder")
    ARGS, rest = parser.parse_known_args()
    sys.path.insert(0, ARGS.harness)
    unittest.main(argv=[sys.argv[0], *rest])
