# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Headless runs of brumvik-play whose saved frames are checked against the
game's own state, played by the bot and from scripted key presses, and a
keyboard game's recording played back here and by brumvik-sim."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import unittest

ARGS = None
SEED = 7


def play(*args, expect_ok=True, paced=False, data_home=None):
    """Runs brumvik-play; frames are stepped without waiting for the clock
    unless the run is to be paced like a real game."""
    pacing = [] if paced else ["--unpaced"]
    # High scores go to a folder of the test's, never the user's own.
    env = dict(os.environ, XDG_DATA_HOME=data_home or out("data"))
    result = subprocess.run([ARGS.play, *pacing, *args], capture_output=True, text=True, timeout=60,
                            env=env)
    if expect_ok and result.returncode != 0:
        raise AssertionError(f"brumvik-play {' '.join(args)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def out(name):
    return os.path.join(ARGS.out, name)


def load(name):
    with open(out(name)) as f:
        return json.load(f)


def sim_replay(test, recording):
    """brumvik-sim's JSON summary of a replay of this recording, and its messages."""
    result = subprocess.run([ARGS.sim, "--replay", recording, "--summary", "json"],
                            capture_output=True, text=True, timeout=60)
    test.assertEqual(result.returncode, 0, result.stderr)
    return json.loads(result.stdout), result.stderr


class SavedFrame(unittest.TestCase):
    def check_frame(self, stem, *extra):
        """Checks a saved frame against its state (frames stay in --out:
        the title, play, hit and game-over screens among them)."""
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
        # Every event of the game started its effects, and only those.
        sounds, spread, weave, twin = state["sounds"], *state["volleys"]
        self.assertEqual((sounds["volley-spread"], sounds["volley-weave"], sounds["volley-twin"]),
                         (spread, weave, twin))
        self.assertGreater(state["destroyed"], 0)
        self.assertEqual(sounds["explosion"], state["destroyed"] + state["rammed"])
        self.assertEqual(sounds["hit"], state["hits_taken"])
        self.assertEqual(sounds["life-lost"], state["hits_taken"])
        self.assertEqual(sounds["wave"], state["waves"])
        self.assertEqual(sounds["game-over"], 0)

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

    def test_a_game_controller_flies_fires_and_switches_weapons(self):
        play("--seed", str(SEED), "--frames", "40",
             "--key-script", os.path.join(ARGS.data, "gamepad.keys"),
             "--screenshot", out("pad.png"), "--state-json", out("pad.json"))
        self.check_frame("pad", "--expect", "controllers=1", "--expect", "screen=playing",
                         "--expect", "px=350", "--expect", "py=485", "--expect", "weapon=1")
        self.assertGreater(sum(load("pad.json")["volleys"]), 0)

    def test_volume_keys_and_mute(self):
        play("--seed", str(SEED), "--frames", "14", "--volume", "50",
             "--key-script", os.path.join(ARGS.data, "sound_keys.keys"), "--state-json", out("mute.json"))
        self.assertEqual(load("mute.json")["sound"], {"quiet": False, "muted": True, "volume": 30})

    def test_a_long_wave_name_is_cut_to_fit_the_hud(self):
        play("--seed", str(SEED), "--frames", "10", "--script", os.path.join(ARGS.data, "long_name.script"),
             "--key-script", os.path.join(ARGS.data, "quit.keys"), "--screenshot", out("long.png"),
             "--state-json", out("long.json"))
        shown = load("long.json")["hud_right"]
        self.assertTrue(shown.startswith("WAVE 1  Übermäßig") and shown.endswith("\u2026"), shown)
        self.check_frame("long")  # the score beside it is still whole

    def test_f11_and_alt_enter_toggle_full_screen(self):
        for frames, full in ((3, True), (5, False), (10, True)):
            with self.subTest(frames=frames):
                play("--frames", str(frames), "--key-script", os.path.join(ARGS.data, "fullscreen.keys"),
                     "--state-json", out("full.json"))
                state = load("full.json")
                self.assertEqual((state["fullscreen"], state["screen"]), (full, "title"))

    def test_a_window_larger_than_the_screen_is_fitted_to_it(self):
        result = play("--scale", "400", "--frames", "1", "--state-json", out("scaled.json"))
        width, height = load("scaled.json")["window"]
        # SDL's dummy display is 1024 x 768; 400 % would be 3200 x 2528.
        self.assertLessEqual((width, height), (1024, 768))
        self.assertAlmostEqual(width / height, 800 / 632, places=2)
        self.assertIn("larger than the screen", result.stderr)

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
        sim, _ = sim_replay(self, out("keys.rec"))
        live = load("keys.json")
        self.assertEqual((sim["ticks"], sim["score"], sim["lives"], sim["end_difficulty"],
                          sim["waves"], sim["wave_name"]),
                         (live["tick"], live["score"], live["lives"], live["difficulty"],
                          live["wave"], live["wave_name"]))


class MouseDrag(unittest.TestCase):
    def test_a_mouse_drag_flies_the_ship_1_to_1_and_its_recording_plays_back_here_and_in_the_sim(self):
        play("--seed", str(SEED), "--frames", "120", "--key-script", os.path.join(ARGS.data, "mouse_drag.keys"),
             "--record", out("drag.rec"), "--state-json", out("drag.json"))
        live = load("drag.json")
        # Dragged 100 px left and 40 up, then 30 back right: the ship went as far.
        self.assertEqual((live["px"], live["py"]), (380 - 100 + 30, 500 - 40))
        with open(out("drag.rec")) as f:
            self.assertIn("\nsteering\n", f.read())
        play("--replay", out("drag.rec"), "--frames", "120", "--state-json", out("drag-replay.json"))
        replayed = load("drag-replay.json")
        for key in ("tick", "px", "py", "score", "lives", "enemies", "player_bullets", "enemy_bullets"):
            self.assertEqual(live[key], replayed[key], key)
        if not ARGS.sim:
            return
        sim, messages = sim_replay(self, out("drag.rec"))
        self.assertIn("replay verified", messages)
        self.assertEqual((sim["ticks"], sim["score"], sim["lives"]), (live["tick"], live["score"], live["lives"]))

    def test_the_pinned_steered_game_replays_here_to_its_score_in_the_sim(self):
        game = os.path.join(ARGS.data, "..", "..", "..", "game", "tests", "data", "steered-game.rec")
        play("--replay", game, "--frames", "3700", "--state-json", out("steered.json"))
        here = load("steered.json")
        self.assertEqual((here["tick"], here["score"], here["lives"]), (3600, 14000, 2))
        if ARGS.sim:
            sim, _ = sim_replay(self, game)
            self.assertEqual((sim["ticks"], sim["score"], sim["lives"]), (here["tick"], here["score"], here["lives"]))


class Rewind(unittest.TestCase):
    def test_a_rewound_game_records_the_timeline_played_and_replays_to_its_end(self):
        play("--seed", str(SEED), "--frames", "480", "--key-script", os.path.join(ARGS.data, "rewind.keys"),
             "--record", out("rewind.rec"), "--state-json", out("rewind.json"))
        live = load("rewind.json")
        with open(out("rewind.rec")) as f:
            frames = int(next(line.split()[1] for line in f if line.startswith("frames ")))
        # 60 frames spent holding Backspace undid 60 frames played.
        self.assertEqual(live["tick"], frames)
        self.assertLessEqual(frames, 480 - 120)
        # The recording marks the rewind: one, from the frame Backspace went down.
        with open(out("rewind.rec")) as f:
            marks = [line.split() for line in f if line.startswith("rewinds ")]
        self.assertEqual(len(marks), 1)
        self.assertEqual(marks[0][1], "1")
        if not ARGS.sim:
            return
        sim, messages = sim_replay(self, out("rewind.rec"))
        self.assertIn("replay verified", messages)
        self.assertEqual((sim["ticks"], sim["score"], sim["lives"]), (live["tick"], live["score"], live["lives"]))

    def test_a_replay_starts_at_the_frame_asked_for(self):
        if not os.path.exists(out("rewind.rec")):
            self.test_a_rewound_game_records_the_timeline_played_and_replays_to_its_end()
        play("--replay", out("rewind.rec"), "--frames", "150", "--state-json", out("whole.json"))
        play("--replay", out("rewind.rec"), "--from", "100", "--frames", "50", "--state-json", out("from.json"))
        whole, started = load("whole.json"), load("from.json")
        for key in ("tick", "px", "py", "score", "lives", "enemies", "player_bullets", "enemy_bullets"):
            self.assertEqual(whole[key], started[key], key)
        past = play("--replay", out("rewind.rec"), "--from", "100000", "--frames", "5", expect_ok=False)
        self.assertEqual(past.returncode, 1)  # as for any file the game cannot play
        self.assertIn("--from 100000 is past its end", past.stderr)


class Screens(unittest.TestCase):
    def run_keys(self, keys, frames, stem, *extra):
        play("--seed", str(SEED), "--frames", str(frames), *extra,
             "--key-script", os.path.join(ARGS.data, keys),
             "--screenshot", out(stem + ".png"), "--state-json", out(stem + ".json"))
        return load(stem + ".json")

    def test_title_pause_game_over_and_restart(self):
        # The campaign gives a still ship half a minute; this script does not.
        ambush = ("--script", os.path.join(ARGS.data, "ambush.script"))
        title = self.run_keys("pause_restart.keys", 1, "title", *ambush)
        self.assertEqual(title["screen"], "playing")  # Space on frame 0 left the title
        paused = self.run_keys("pause_restart.keys", 70, "paused", *ambush)
        self.assertEqual((paused["screen"], paused["tick"]), ("paused", 50))
        self.assertEqual(paused["sound"], {"quiet": True, "muted": False, "volume": 80})
        # Four frames after the first hit: the ship is away, shielded for its
        # return, and the field shakes.
        hit = self.run_keys("pause_restart.keys", 110, "hit", *ambush)
        self.assertEqual((hit["lives"], hit["invincible"], hit["ship_drawn"]), (2, 191, False))
        self.assertNotEqual(hit["shake"], [0, 0])
        SavedFrame.check_frame(self, "hit")
        # Back at the start; a bullet passes through the shield: the HUD warns.
        warned = self.run_keys("pause_restart.keys", 165, "warned", *ambush)
        self.assertEqual((warned["lives"], warned["hud_right"], warned["ship_drawn"]),
                         (2, "SHIELD HOLDING - MOVE!", True))
        # The still ship outlives the ambush: the field clears, the game ends.
        over = self.run_keys("pause_restart.keys", 399, "over", *ambush)
        self.assertEqual((over["screen"], over["lives"]), ("over", 1))
        self.assertFalse(over["ship_drawn"])
        restarted = self.run_keys("pause_restart.keys", 410, "restarted", *ambush)
        self.assertEqual((restarted["screen"], restarted["tick"], restarted["lives"], restarted["score"]),
                         ("playing", 10, 3, 0))

    def test_the_last_lifes_explosion_plays_on_while_the_game_stands(self):
        try:
            from PIL import Image
        except ImportError:
            self.skipTest("python3-pil is not installed")
        pixels = []
        for frames in (1806, 1820):
            state = self.run_keys("last_life.keys", frames, f"dying{frames}", "--hit-stop", "on")
            self.assertEqual((state["screen"], state["lives"]), ("playing", 0))
            pixels.append(Image.open(out(f"dying{frames}.png")).convert("RGB").load())
        # Around the ship's last place the sparks fly on, though the tick stands.
        cx, cy = state["px"] + 15, state["field_top"] + state["py"] + 8
        changed = sum(1 for x in range(cx - 40, cx + 40) for y in range(cy - 40, cy + 40)
                      if sum(abs(a - b) for a, b in zip(pixels[0][x, y], pixels[1][x, y])) > 150
                      and max(*pixels[0][x, y], *pixels[1][x, y]) > 120)
        self.assertGreater(changed, 40)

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


class Pacing(unittest.TestCase):
    """Paced runs on SDL's dummy display, which has no vsync and no refresh
    rate: the game paces itself, at 60 frames a second or at --refresh-rate."""
    KEYS = ("tick", "px", "py", "score", "lives", "weapon", "wave", "enemies", "player_bullets",
            "enemy_bullets")

    def paced(self, stem, *extra):
        play("--bot", "--seed", str(SEED), "--frames", "150", *extra, "--state-json", out(stem + ".json"),
             paced=True)
        return load(stem + ".json")

    def test_sixty_ticks_a_second_each_drawn_once_or_between_ticks_on_a_faster_display(self):
        at60 = self.paced("paced60")
        # The last frame is saved, not presented; a late wake may run two ticks in one frame.
        self.assertLessEqual(at60["presented_frames"], at60["frame"])
        self.assertGreaterEqual(at60["presented_frames"], at60["frame"] - 10)
        self.assertEqual(at60["repeated_frames"], 0)
        at144 = self.paced("paced144", "--refresh-rate", "144")
        self.assertGreater(at144["presented_frames"], 1.5 * at144["frame"])
        self.assertEqual(at144["repeated_frames"], 0)
        # Paced or not, drawn between ticks or not: the same game.
        for state in (at60, at144):
            self.assertTrue(state["hit_stop"])
            self.assertEqual(state["tick"], state["frame"] - state["held_frames"])
        play("--bot", "--seed", str(SEED), "--frames", str(at60["tick"]), "--state-json", out("unpaced.json"))
        unpaced = load("unpaced.json")
        for key in self.KEYS:
            self.assertEqual(at60[key], unpaced[key], key)
            self.assertEqual(at144[key], unpaced[key], key)


class HitStop(unittest.TestCase):
    KEYS = Pacing.KEYS

    def test_kills_hold_the_game_and_its_recording_holds_again_where_it_held(self):
        keys = os.path.join(ARGS.data, "keyboard_game.keys")
        play("--seed", str(SEED), "--frames", "200", "--hit-stop", "on", "--key-script", keys,
             "--record", out("held.rec"), "--state-json", out("held.json"))
        held = load("held.json")
        self.assertGreater(held["destroyed"], 0)
        self.assertGreaterEqual(held["held_frames"], 2)  # a kill holds two frames at least
        self.assertEqual(held["tick"], held["frame"] - held["held_frames"])
        # Key scripts count the frames not held: their keys reach the same
        # ticks, so the game is the one played without hit-stops.
        self.assertEqual(held["script_frame"], held["tick"])
        play("--seed", str(SEED), "--frames", str(held["tick"]), "--key-script", keys,
             "--state-json", out("not-held.json"))
        not_held = load("not-held.json")
        self.assertEqual(not_held["held_frames"], 0)
        for key in self.KEYS:
            self.assertEqual(held[key], not_held[key], key)
        # The recording is per tick: played back, it holds where the game held.
        play("--replay", out("held.rec"), "--frames", "200", "--hit-stop", "on",
             "--state-json", out("held-replay.json"))
        replayed = load("held-replay.json")
        for key in (*self.KEYS, "held_frames"):
            self.assertEqual(held[key], replayed[key], key)
        if ARGS.sim:
            sim, _ = sim_replay(self, out("held.rec"))
            self.assertEqual((sim["ticks"], sim["score"]), (held["tick"], held["score"]))

    def test_unpaced_runs_hold_only_when_asked(self):
        play("--bot", "--seed", str(SEED), "--frames", "300", "--state-json", out("bot-unheld.json"))
        play("--bot", "--seed", str(SEED), "--frames", "300", "--hit-stop", "on",
             "--state-json", out("bot-held.json"))
        unheld, held = load("bot-unheld.json"), load("bot-held.json")
        self.assertEqual((unheld["hit_stop"], unheld["held_frames"], unheld["tick"]), (False, 0, 300))
        self.assertTrue(held["hit_stop"])
        self.assertGreater(held["held_frames"], 0)
        self.assertEqual(held["tick"], 300 - held["held_frames"])


class HighScores(unittest.TestCase):
    def test_a_high_score_outlives_the_program_and_its_recording_plays_back(self):
        home = out("scores-home")
        shutil.rmtree(home, ignore_errors=True)
        keys = os.path.join(ARGS.data, "keyboard_game.keys")
        target = ("--script", os.path.join(ARGS.data, "one_target.script"))
        # Left before its end (the program stops at --frames), a game is no high score.
        play("--seed", str(SEED), "--frames", "200", "--key-script", keys, data_home=home)
        self.assertFalse(os.path.exists(os.path.join(home, "brumvik", "recordings")))
        play("--seed", str(SEED), "--frames", "200", "--key-script",
             os.path.join(ARGS.data, "name.keys"), *target, "--state-json", out("scored.json"),
             data_home=home)
        scored = load("scored.json")
        self.assertEqual(scored["screen"], "over")
        self.assertGreater(scored["score"], 0)
        # A new run shows it on the title; 1 there plays the game again.
        play("--seed", "3", "--frames", "1", *target, "--state-json", out("scores-title.json"),
             "--screenshot", out("scores-title.png"), data_home=home)
        title = load("scores-title.json")
        self.assertEqual(title["screen"], "title")
        entry = title["high_scores"][0]
        self.assertEqual((entry["score"], entry["wave"], entry["ticks"], entry["seed"]),
                         (scored["score"], scored["wave"], scored["tick"], str(SEED)))
        self.assertRegex(entry["date"], r"^\d{4}-\d\d-\d\d \d\d:\d\d$")
        watch = out("watch.keys")
        with open(watch, "w") as f:
            f.write("0 1 tap\n")
        play("--frames", "201", "--key-script", watch, *target, "--state-json", out("watched.json"),
             data_home=home)
        watched = load("watched.json")
        self.assertTrue(watched["watching"])
        for key in ("tick", "px", "py", "score", "weapon", "enemies"):
            self.assertEqual(watched[key], scored[key], key)
        self.assertEqual(len(watched["high_scores"]), 1, "watching adds no score")
        # A table entry whose recording does not reach it is dropped as the
        # table is read: a score raised in the table, or a recording changed.
        table = os.path.join(home, "brumvik", "high-scores.json")
        with open(table) as f:
            original = f.read()
        with open(table, "w") as f:
            f.write(original.replace(f'"score": {scored["score"]}', f'"score": {scored["score"] + 100}'))
        raised = play("--frames", "201", "--key-script", watch, *target,
                      "--state-json", out("raised.json"), data_home=home)
        self.assertIn("1 high score dropped", raised.stderr)
        self.assertEqual(load("raised.json")["high_scores"], [])
        self.assertFalse(load("raised.json")["watching"])
        with open(table, "w") as f:
            f.write(original)
        recordings = os.path.join(home, "brumvik", "recordings")
        [name] = os.listdir(recordings)
        with open(os.path.join(recordings, name)) as f:
            lines = f.read().split("\n")
        lines = [" ".join(line.split()[:2] + ["0" * 16]) if line.startswith("script ") else line
                 for line in lines]
        with open(os.path.join(recordings, name), "w") as f:
            f.write("\n".join(lines))
        refused = play("--frames", "201", "--key-script", watch, *target,
                       "--state-json", out("refused.json"), data_home=home)
        self.assertIn("1 high score dropped", refused.stderr)
        self.assertFalse(load("refused.json")["watching"])


    def test_a_table_score_is_named_from_the_keyboard_and_the_pad_and_an_old_table_loads(self):
        home = out("names-home")
        shutil.rmtree(home, ignore_errors=True)
        target = ("--script", os.path.join(ARGS.data, "one_target.script"))
        table = os.path.join(home, "brumvik", "high-scores.json")

        def game(keys, frames, stem, *extra):
            play("--seed", str(SEED), "--frames", str(frames), *target, *extra,
                 "--key-script", os.path.join(ARGS.data, keys), "--state-json", out(stem + ".json"),
                 "--screenshot", out(stem + ".png"), data_home=home)
            return load(stem + ".json")

        # The game over, its score is in the table and the name entry up,
        # offering AAA before any name was entered.
        naming = game("name.keys", 30, "naming")
        self.assertEqual((naming["screen"], naming["high_score_place"]), ("name", 1))
        self.assertEqual(naming["name_entry"], {"name": "AAA", "cursor": 0})
        shutil.rmtree(home)
        typed = game("name.keys", 80, "named")
        self.assertEqual((typed["screen"], typed["name_entry"]), ("over", None))
        self.assertEqual([e["name"] for e in typed["high_scores"]], ["KIM"])
        # The next one offers the last name, and keeps it if the program
        # closes before another is entered; the pad changes it (see the script).
        offered = game("pad_name.keys", 45, "pad-naming")
        self.assertEqual(offered["name_entry"], {"name": "KIM", "cursor": 0})
        padded = game("pad_name.keys", 90, "pad-named")
        self.assertEqual([e["name"] for e in padded["high_scores"]], ["KIM", "KIM", "MHN"])
        with open(table) as f:
            saved = json.load(f)
        self.assertEqual((saved["format"], saved["last_name"]), (2, "MHN"))
        self.assertEqual([e["name"] for e in saved["entries"]], ["KIM", "KIM", "MHN"])

        # A table of the first format loads whole, unnamed, and is not set aside.
        old = {"format": 1, "entries": [{k: v for k, v in e.items() if k != "name"}
                                        for e in saved["entries"]]}
        with open(table, "w") as f:
            json.dump(old, f)
        title = self.title(home)
        self.assertEqual([(e["name"], e["score"]) for e in title["high_scores"]],
                         [("", e["score"]) for e in saved["entries"]])
        self.assertFalse(os.path.exists(table + ".broken"))
        # A name that is not one is blanked, never drawn.
        saved["entries"][1]["name"] = "<script>"
        with open(table, "w") as f:
            json.dump(saved, f)
        blanked = self.title(home)
        self.assertEqual([e["name"] for e in blanked["high_scores"]], ["KIM", "", "MHN"])
        self.assertTrue(os.path.exists(table + ".broken"))

    def test_a_table_score_is_named_with_the_mouse(self):
        home = out("mouse-names-home")
        shutil.rmtree(home, ignore_errors=True)
        play("--seed", str(SEED), "--frames", "70", "--script", os.path.join(ARGS.data, "one_target.script"),
             "--key-script", os.path.join(ARGS.data, "mouse_name.keys"), "--state-json", out("mouse-named.json"),
             data_home=home)
        named = load("mouse-named.json")
        self.assertEqual((named["screen"], named["last_name"]), ("over", "Z?A"))
        self.assertEqual([e["name"] for e in named["high_scores"]], ["Z?A"])

    def title(self, home):
        play("--frames", "1", "--script", os.path.join(ARGS.data, "one_target.script"),
             "--state-json", out("names-title.json"), "--screenshot", out("names-title.png"),
             data_home=home)
        return load("names-title.json")

    def test_a_rewound_game_stays_out_of_the_table(self):
        home = out("rewound-home")
        shutil.rmtree(home, ignore_errors=True)
        target = ("--script", os.path.join(ARGS.data, "one_target.script"))
        play("--seed", str(SEED), "--frames", "200", *target,
             "--key-script", os.path.join(ARGS.data, "rewound_target.keys"),
             "--state-json", out("rewound.json"), data_home=home)
        rewound = load("rewound.json")
        self.assertEqual(rewound["screen"], "over")
        self.assertGreater(rewound["score"], 0)
        self.assertEqual(rewound["high_scores"], [])


class OptionsScreen(unittest.TestCase):
    def settings_file(self, home):
        return os.path.join(home, "brumvik", "settings.txt")

    def test_options_change_the_volume_palette_shake_hit_stop_and_keys_and_are_kept(self):
        home = out("options-home")
        shutil.rmtree(home, ignore_errors=True)
        play("--seed", str(SEED), "--frames", "38", "--key-script", os.path.join(ARGS.data, "options.keys"),
             "--state-json", out("options-keys.json"), data_home=home)
        on_keys = load("options-keys.json")
        self.assertEqual((on_keys["screen"], on_keys["options_row"]), ("playing", -1))
        play("--seed", str(SEED), "--frames", "29", "--key-script", os.path.join(ARGS.data, "options.keys"),
             "--screenshot", out("options.png"), "--state-json", out("options-open.json"), data_home=home)
        shutil.rmtree(home)
        play("--seed", str(SEED), "--frames", "120", "--key-script", os.path.join(ARGS.data, "options.keys"),
             "--screenshot", out("options-play.png"), "--state-json", out("options-play.json"), data_home=home)
        state = load("options-play.json")
        self.assertEqual(state["settings"]["keys"]["fire"], ["J", "Z"])
        self.assertEqual(state["settings"]["keys"]["spread"], ["1", "Keypad 1"])
        self.assertEqual({k: state["settings"][k] for k in ("volume", "palette", "shake", "hit_stop")},
                         {"volume": 90, "palette": "colour-blind", "shake": False, "hit_stop": False})
        self.assertEqual(state["sound"]["volume"], 90)
        # J fired: the game was played with the new key.
        self.assertEqual(state["screen"], "playing")
        self.assertGreater(sum(state["volleys"]), 0)
        self.assertEqual(state["shake"], [0, 0])
        # Drawn in the colour-blind palette: the checker reads the frame in it
        # (and fails on the standard palette's colours).
        SavedFrame.check_frame(self, "options-play")
        self.assertEqual(state["sounds"]["wave"], 2, "the volume step played a sound, the game's wave one")
        with open(self.settings_file(home)) as f:
            saved = f.read()
        self.assertTrue(saved.startswith("brumvik-settings 1\n"), saved)
        self.assertIn("key fire 1 J\n", saved)
        self.assertIn("hit-stop off\n", saved)
        # A new run reads the file: Space no longer fires; --volume and --hit-stop win for the run only.
        keys = out("space.keys")
        with open(keys, "w") as f:
            f.write("0 Return tap\n2 Space down\n")
        play("--seed", str(SEED), "--frames", "60", "--volume", "40", "--hit-stop", "on", "--key-script", keys,
             "--state-json", out("options-again.json"), data_home=home)
        again = load("options-again.json")
        self.assertEqual((again["screen"], sum(again["volleys"])), ("playing", 0))
        self.assertEqual((again["sound"]["volume"], again["settings"]["volume"]), (40, 90))
        self.assertEqual((again["hit_stop"], again["settings"]["hit_stop"]), (True, False))
        # A paced run, which has hit-stops unless told otherwise, takes the saved setting.
        play("--frames", "2", "--state-json", out("options-unheld.json"), paced=True, data_home=home)
        self.assertFalse(load("options-unheld.json")["hit_stop"])

    def test_the_options_screen_opens_from_the_pause_menu_and_on_a_game_controller(self):
        home = out("options-pause-home")
        shutil.rmtree(home, ignore_errors=True)
        keys = out("pause-options.keys")
        with open(keys, "w") as f:
            f.write("0 Space tap\n10 Escape tap\n12 Down tap\n14 Down tap\n16 Return tap\n18 Down tap\n"
                    "20 Return tap\n22 Escape tap\n")
        opened = play("--seed", str(SEED), "--frames", "21", "--key-script", keys,
                      "--state-json", out("pause-options.json"), data_home=home)
        state = load("pause-options.json")
        self.assertEqual((state["screen"], state["options_row"], state["tick"]), ("options", 1, 10))
        self.assertEqual(state["settings"]["palette"], "colour-blind")
        play("--seed", str(SEED), "--frames", "24", "--key-script", keys,
             "--state-json", out("pause-back.json"), data_home=home)
        self.assertEqual(load("pause-back.json")["screen"], "paused")
        pad_home = out("options-pad-home")
        shutil.rmtree(pad_home, ignore_errors=True)
        play("--frames", "9", "--key-script", os.path.join(ARGS.data, "options_pad.keys"),
             "--state-json", out("options-pad.json"), data_home=pad_home)
        pad = load("options-pad.json")
        self.assertEqual((pad["screen"], pad["settings"]["palette"]), ("title", "colour-blind"))

    def test_the_options_screen_works_with_the_mouse(self):
        home = out("options-mouse-home")
        shutil.rmtree(home, ignore_errors=True)
        play("--frames", "16", "--key-script", os.path.join(ARGS.data, "options_mouse.keys"),
             "--state-json", out("options-mouse.json"), data_home=home)
        state = load("options-mouse.json")
        self.assertEqual(state["screen"], "title")
        self.assertEqual((state["settings"]["palette"], state["settings"]["volume"], state["settings"]["keys"]["fire"]),
                         ("colour-blind", 90, ["Space", "K"]))

    def test_a_bad_settings_file_gives_the_defaults_with_a_message(self):
        home = out("bad-settings-home")
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(os.path.join(home, "brumvik"))
        with open(self.settings_file(home), "w") as f:
            f.write("brumvik-settings 1\nvolume loud\nshake off\nkey fire 1 Escape\n")
        result = play("--frames", "1", "--state-json", out("bad-settings.json"), data_home=home)
        self.assertIn("settings.txt: line 2: volume is a whole number", result.stderr)
        settings = load("bad-settings.json")["settings"]
        self.assertEqual((settings["volume"], settings["shake"], settings["keys"]["fire"]), (80, False, ["Space", "Z"]))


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

    def test_a_replays_script_is_found_by_its_hash_never_by_the_path_it_names(self):
        """Recordings are shared files: the script named in one is looked up
        among the scripts this program knows, never opened from that path."""
        ambush = os.path.join(ARGS.data, "ambush.script")
        recording = out("ambush.rec")
        play("--bot", "--seed", "3", "--frames", "30", "--script", ambush, "--record", recording)
        with open(recording) as f:
            text = f.read()
        self.assertIn(ambush, text, "the recording names the script by its path")
        named = out("named.rec")
        with open(named, "w") as f:
            f.write("brumvik-recording 2\nseed 1\ndifficulty 0\n"
                    "script \"/dev/zero\" 0123456789abcdef\nframes 1\ninputs\n0\nend\n")
        data = out("scripts-home")
        shutil.rmtree(data, ignore_errors=True)
        for path in (recording, named):
            with self.subTest(recording=path):
                refused = play("--replay", path, "--frames", "1", expect_ok=False, data_home=data)
                self.assertEqual(refused.returncode, 1, refused.stderr)
                self.assertIn("recorded with another script than any known here", refused.stderr)
        # The same script in the scripts folder, or given with --script, plays it.
        os.makedirs(os.path.join(data, "brumvik", "scripts"))
        shutil.copy(ambush, os.path.join(data, "brumvik", "scripts", "kept.txt"))
        play("--replay", recording, "--frames", "30", data_home=data)
        play("--replay", recording, "--frames", "30", "--script", ambush)

    def test_options_are_checked_as_brumvik_sim_checks_them(self):
        cases = [
            (["--seed", "-5"], 2, "--seed must be a whole number from 0 to 2^64 - 1, not '-5'"),
            (["--difficulty", "1001"], 2, "--difficulty must be a whole number from 0 to 1000"),
            (["--frames", "0"], 2, "--frames must be a whole number from 1 to 2^31 - 1"),
            (["--scale", "20"], 2, "--scale must be a whole number from 25 to 400"),
            (["--screenshot", out("s.png")], 2, "--screenshot requires --frames"),
            (["--replay", out("any.rec"), "--seed", "3"], 2, "--seed excludes --replay"),
            (["--frames", "5", "--screenshot", out("no/such/dir/s.png")], 1,
             "cannot write " + out("no/such/dir/s.png") + ": No such file or directory"),
        ]
        with open(out("any.rec"), "w"):  # refused before it is read
            pass
        for args, status, message in cases:
            with self.subTest(args=args):
                result = play(*args, expect_ok=False)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn("brumvik-play: " + message, result.stderr)
        self.assertRegex(play("--version").stdout, r"^brumvik-play \d+\.\d+\.\d+\n$")

    def test_without_a_display_it_exits_at_once_saying_what_to_set(self):
        # SDL's fallback when there is no display shows nothing; only a run
        # bounded by --frames may go on there.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["SDL_VIDEODRIVER"] = "offscreen"
        result = subprocess.run([ARGS.play, "--bot"], capture_output=True, text=True, timeout=60,
                                env=env)
        self.assertEqual(result.returncode, 1)
        self.assertIn("brumvik-play: no display to open a window on: set DISPLAY", result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--play", required=True)
    parser.add_argument("--check", required=True)
    parser.add_argument("--sim")
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    # Absolute: the game ignores a relative XDG_DATA_HOME and would use the user's own folder.
    ARGS.out = os.path.abspath(ARGS.out)
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
