"""Headless runs of brumvik-play whose saved frames are checked against the
game's own state, played by the bot and from scripted key presses, and a
keyboard game's recording played back here and by brumvik-sim."""
import argparse
import json
import os
import subprocess
import sys
import unittest

ARGS = None
SEED = 7


def play(*args, expect_ok=True, paced=False):
    """Runs brumvik-play; frames are stepped without waiting for the clock
    unless the run is to be paced like a real game."""
    pacing = [] if paced else ["--unpaced"]
    result = subprocess.run([ARGS.play, *pacing, *args], capture_output=True, text=True, timeout=60)
    if expect_ok and result.returncode != 0:
        raise AssertionError(f"brumvik-play {' '.join(args)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def out(name):
    return os.path.join(ARGS.out, name)


def load(name):
    with open(out(name)) as f:
        return json.load(f)


class SavedFrame(unittest.TestCase):
    def check_frame(self, stem, *extra):
        result = subprocess.run([ARGS.check, out(stem + ".png"), out(stem + ".json"), *extra],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_bot_game_is_drawn_as_the_game_holds_it(self):
        play("--bot", "--seed", str(SEED), "--frames", "400",
             "--screenshot", out("bot.png"), "--state-json", out("bot.json"))
        state = load("bot.json")
        # The frame must hold everything the checker looks for.
        self.assertEqual(state["screen"], "playing")
        self.assertEqual(state["tick"], 400)
        self.assertTrue(state["enemies"] and state["player_bullets"] and state["enemy_bullets"])
        self.assertGreater(state["score"], 0)
        self.check_frame("bot")

    def test_keyboard_game_moves_fires_and_switches_weapons(self):
        play("--seed", str(SEED), "--frames", "200",
             "--key-script", os.path.join(ARGS.data, "keyboard_game.keys"),
             "--record", out("keys.rec"),
             "--screenshot", out("keys.png"), "--state-json", out("keys.json"))
        # Space on the title screen started the game in frame 0; 100 frames
        # of A reach the edge at x 0, then 20 frames of Shift with Right or D
        # at half speed (3 px) leave the ship at x 60; 10 frames of W (6 px)
        # and 5 of S put it at y 470. Tab after weave gives twin.
        self.check_frame("keys", "--expect", "screen=playing", "--expect", "tick=200",
                         "--expect", "px=60", "--expect", "py=470", "--expect", "weapon=2",
                         "--bullet-kinds", "1,2,3")
        spread, weave, twin = load("keys.json")["volleys"]
        self.assertTrue(spread > 0 and weave > 0 and twin > 0, (spread, weave, twin))

    def test_ship_at_the_top_edge_is_below_the_hud_with_its_hit_box_while_slow(self):
        play("--seed", str(SEED), "--frames", "100",
             "--key-script", os.path.join(ARGS.data, "top_edge.keys"),
             "--screenshot", out("top.png"), "--state-json", out("top.json"))
        self.check_frame("top", "--expect", "py=0", "--expect", "hit_box_drawn=true")

    def test_recording_plays_back_to_the_same_game(self):
        if not os.path.exists(out("keys.rec")):
            self.test_keyboard_game_moves_fires_and_switches_weapons()
        play("--replay", out("keys.rec"), "--frames", "200",
             "--screenshot", out("replay.png"), "--state-json", out("replay.json"))
        live, replayed = load("keys.json"), load("replay.json")
        for key in ("tick", "px", "py", "score", "lives", "weapon", "wave", "enemies",
                    "player_bullets", "enemy_bullets"):
            self.assertEqual(live[key], replayed[key], key)
        self.check_frame("replay")

    def test_brumvik_sim_replays_a_keyboard_game_to_the_same_result(self):
        if not ARGS.sim:
            self.skipTest("brumvik-sim is not built")
        if not os.path.exists(out("keys.rec")):
            self.test_keyboard_game_moves_fires_and_switches_weapons()
        result = subprocess.run([ARGS.sim, "--replay", out("keys.rec"), "--summary", "json"],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        sim, live = json.loads(result.stdout), load("keys.json")
        self.assertEqual((sim["ticks"], sim["score"], sim["lives"], sim["end_difficulty"],
                          sim["waves"], sim["wave_name"]),
                         (live["tick"], live["score"], live["lives"], live["difficulty"],
                          live["wave"], live["wave_name"]))


class Screens(unittest.TestCase):
    def run_keys(self, keys, frames, stem):
        play("--seed", str(SEED), "--frames", str(frames),
             "--key-script", os.path.join(ARGS.data, keys),
             "--screenshot", out(stem + ".png"), "--state-json", out(stem + ".json"))
        return load(stem + ".json")

    def test_title_pause_game_over_and_restart(self):
        title = self.run_keys("pause_restart.keys", 1, "title")
        self.assertEqual(title["screen"], "playing")  # Space on frame 0 left the title
        paused = self.run_keys("pause_restart.keys", 70, "paused")
        self.assertEqual((paused["screen"], paused["tick"]), ("paused", 50))
        over = self.run_keys("pause_restart.keys", 399, "over")
        self.assertEqual(over["screen"], "over")
        self.assertLessEqual(over["lives"], 0)
        self.assertFalse(over["ship_drawn"])
        restarted = self.run_keys("pause_restart.keys", 410, "restarted")
        self.assertEqual((restarted["screen"], restarted["tick"], restarted["lives"], restarted["score"]),
                         ("playing", 10, 3, 0))

    def test_escape_goes_to_the_title_then_quits_and_keeps_the_recording(self):
        # The paced loop at the real frame rate plays the same game.
        if os.path.exists(out("never.json")):
            os.remove(out("never.json"))
        result = play("--seed", str(SEED), "--frames", "600", "--record", out("quit.rec"),
                      "--key-script", os.path.join(ARGS.data, "quit.keys"),
                      "--state-json", out("never.json"), paced=True)
        self.assertEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(out("never.json")), "quit before --frames ran out")
        with open(out("quit.rec")) as f:
            self.assertIn("frames 30\n", f.read())


class Refusals(unittest.TestCase):
    def test_bad_files_are_reported_with_their_place(self):
        bad_keys = out("bad.keys")
        with open(bad_keys, "w") as f:
            f.write("0 Space tap\n3 NoSuchKey down\n")
        bad_script = out("bad.script")
        with open(bad_script, "w") as f:
            f.write("wave One\nspawn move=1 ai=0 shot=0 x=abc y=0\n")
        bad_recording = out("bad.rec")
        with open(bad_recording, "w") as f:
            f.write("brumvik-recording 1\nseed 1\ndifficulty 0\n"
                    "script default 0000000000000000\nframes 1\ninputs\n0\nend\n")
        cases = [
            (["--key-script", bad_keys], "bad.keys:2: unknown key 'NoSuchKey'"),
            (["--script", bad_script], "bad.script:2:"),
            (["--replay", bad_recording], "recorded with another script"),
            (["--bot", "--replay", bad_recording], "excludes"),
            (["--frames", "0"], "--frames"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = play(*args, "--frames", "1", expect_ok=False) if "--frames" not in args \
                    else play(*args, expect_ok=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--play", required=True)
    parser.add_argument("--check", required=True)
    parser.add_argument("--sim")
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
