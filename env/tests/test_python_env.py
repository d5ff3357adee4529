# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik.env against the built libbrumvik_env: the Gymnasium API, arrays the
library writes in place, seeds, states, recordings and refused arguments."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BINDING = Path(__file__).resolve().parents[2] / "bindings" / "python"
sys.path.insert(0, str(BINDING))

import numpy as np  # noqa: E402

from brumvik import env as benv  # noqa: E402

if not os.environ.get(benv.ENVIRONMENT_VARIABLE):
    raise unittest.SkipTest(f"set {benv.ENVIRONMENT_VARIABLE} to the built libbrumvik_env")


def rollout(envs, steps, seed):
    rng = np.random.default_rng(seed)
    obs, _ = envs.reset(seed=seed)
    trace = [obs.copy()]
    for _ in range(steps):
        obs, reward, terminated, truncated, _ = envs.step(
            rng.integers(0, envs.single_action_space.n, envs.num_envs))
        trace += [obs.copy(), reward.copy(), terminated.copy(), truncated.copy()]
    return trace


class VectorEnv(unittest.TestCase):
    def test_gymnasium_api_on_arrays_the_library_writes(self):
        envs = benv.BrumvikVectorEnv(6, threads=2, max_ticks=400, copy=False)
        self.assertEqual(envs.single_observation_space.shape, (benv.FEATURES,))
        self.assertEqual(envs.observation_space.shape, (6, benv.FEATURES))
        self.assertEqual(envs.single_action_space.n, 54)
        self.assertEqual(envs.action_space.shape, (6,))
        self.assertIn("next", str(envs.metadata["autoreset_mode"]).lower())
        obs, info = envs.reset(seed=10)
        self.assertEqual(obs.dtype, np.float32)
        self.assertEqual(list(info["seed"]), list(range(10, 16)))
        self.assertTrue(envs.observation_space.contains(obs))
        ended = 0
        for _ in range(120):
            result = envs.step(envs.action_space.sample())
            self.assertEqual(len(result), 5)
            obs2, reward, terminated, truncated, info = result
            self.assertIs(obs2, obs, "the same array, written in place")
            self.assertEqual((reward.dtype, terminated.dtype), (np.float32, np.bool_))
            if "_episode" in info:
                ended += int(info["_episode"].sum())
                done = terminated | truncated
                np.testing.assert_array_equal(info["_episode"], done)
                self.assertTrue(np.all(info["episode"]["t"][done] > 0))
        self.assertGreater(ended, 0)
        self.assertTrue(np.all(obs[:, 0] >= 0) and np.all(obs[:, 0] <= 1), "ship x / 760")
        envs.close()

    def test_seeds_and_threads_decide_nothing_else(self):
        kinds = [dict(observation="features"), dict(observation="pixels", frame_stack=2)]
        for kind in kinds:
            with self.subTest(**kind):
                one = rollout(benv.BrumvikVectorEnv(5, threads=1, max_ticks=300, **kind), 100, 3)
                four = rollout(benv.BrumvikVectorEnv(5, threads=4, max_ticks=300, **kind), 100, 3)
                for a, b in zip(one, four):
                    np.testing.assert_array_equal(a, b)
        pixels = benv.BrumvikVectorEnv(2, observation="pixels", frame_stack=4)
        self.assertEqual(pixels.reset(seed=0)[0].shape, (2, 4, 84, 84))
        self.assertEqual(pixels.observation_space.dtype, np.uint8)
        colour = benv.BrumvikVectorEnv(2, observation="pixels_rgb", frame_stack=2,
                                       render_mode="rgb_array", render_size=(84, 84))
        obs, _ = colour.reset(seed=0)
        self.assertEqual(obs.shape, (2, 6, 84, 84))
        np.testing.assert_array_equal(obs[1, 3:].transpose(1, 2, 0), colour.render()[1],
                                      "the newest frame's planes are render()'s drawing")

    def test_send_recv_and_copies(self):
        a = benv.BrumvikVectorEnv(3, threads=3)
        b = benv.BrumvikVectorEnv(3, threads=3, copy=False)
        a.reset(seed=1)
        b.reset(seed=1)
        actions = np.array([9, 27, 45], dtype=np.int32)
        first = a.step(actions)
        b.send(actions)
        second = b.recv()
        for x, y in zip(first[:4], second[:4]):
            np.testing.assert_array_equal(x, y)
        self.assertFalse(np.shares_memory(first[0], a.step(actions)[0]), "copies by default")
        self.assertIs(b.step(actions)[0], second[0], "copy=False: the arrays written in place")

    def test_clone_steps_restore_same_steps(self):
        envs = benv.BrumvikVectorEnv(3, threads=2, max_ticks=200)
        envs.reset(seed=4)
        for _ in range(20):
            envs.step([1, 2, 3])
        state = envs.clone_state(1)
        saved = envs.observations[1].copy()
        actions = np.random.default_rng(0).integers(0, 54, (70, 3))
        first = [(envs.step(a)[0][1].copy(), envs.step(a)[1][1]) for a in actions]
        envs.restore_state(1, state)
        np.testing.assert_array_equal(envs.observations[1], saved)
        again = [(envs.step(a)[0][1].copy(), envs.step(a)[1][1]) for a in actions]
        for (o1, r1), (o2, r2) in zip(first, again):
            np.testing.assert_array_equal(o1, o2)
            self.assertEqual(r1, r2)

    def test_options_of_each_environment(self):
        envs = benv.BrumvikVectorEnv(3, frame_skip=[1, 4, 2], start_difficulty=[0, 5, 0],
                                     script=[None, None, "difficulty 7\nwait 100\n"])
        envs.reset(seed=0)
        _, _, _, _, info = envs.step([0, 0, 0])
        self.assertEqual(list(info["ticks"]), [1, 4, 2])
        self.assertEqual(list(info["difficulty"]), [0, 5, 7])
        with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape("frame_skip has 2 values for 3")):
            benv.BrumvikVectorEnv(3, frame_skip=[1, 4])
        with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape("options[1]: sticky_probability")):
            benv.BrumvikVectorEnv(2, sticky_probability=[0.0, 3.0])

    def test_bad_arguments_are_refused_with_what_was_wrong(self):
        envs = benv.BrumvikVectorEnv(3)
        envs.reset(seed=0)
        before = envs.observations.copy()
        cases = [
            ([0, 54, 1], "actions[1] is 54, outside 0..53"),                    # C's check
            (np.array([0, -1, 2], dtype=np.int64), "actions[1] is -1"),         # before a cast
            (np.array([0, 2**40, 2]), "actions[1]"),
            ([0, 1], "shape (2,)"),
            (np.zeros(3, dtype=np.float32), "expected integers"),
        ]
        for actions, message in cases:
            with self.subTest(actions=actions):
                with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape(message)):
                    envs.step(actions)
        np.testing.assert_array_equal(envs.observations, before)
        for kwargs, message in [
            (dict(num_envs=0), "n_envs is 0"),
            (dict(num_envs=2, threads=0), "n_threads is 0"),
            (dict(num_envs=2, threads=10**6), "n_threads is 1000000"),
            (dict(num_envs=2, observation="rgb"), "observation is 'rgb'"),
            (dict(num_envs=2, frame_skip=0), "frame_skip is 0"),
            (dict(num_envs=2, sticky_probability=2.0), "sticky_probability"),
            (dict(num_envs=2, script="spawn move=99\n"), "script"),
            (dict(num_envs=2, seed=[1, 2, 3]), "3 seeds for 2"),
        ]:
            with self.subTest(**{k: str(v) for k, v in kwargs.items()}):
                with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape(message)):
                    benv.BrumvikVectorEnv(**kwargs)
        with self.assertRaises(TypeError):
            benv.BrumvikVectorEnv(2, frameskip=4)
        with self.assertRaisesRegex(benv.BrumvikEnvError, "keep_inputs"):
            envs.recording(0)


class Hardening(unittest.TestCase):
    def test_integers_that_would_wrap_through_ctypes_are_refused(self):
        for kwargs, message in [
            (dict(num_envs=2**32 + 4), "n_envs is 4294967300, outside 1..65536"),
            (dict(num_envs=2, threads=2**32 + 1), "n_threads is 4294967297, outside 1..256"),
            (dict(num_envs=2, frame_skip=2**32 + 4), "frame_skip is 4294967300, outside 1..64"),
            (dict(num_envs=2, max_ticks=2**64 + 1), "max_ticks is 18446744073709551617"),
            (dict(num_envs=2, start_difficulty=-2**32), "start_difficulty is -4294967296"),
            (dict(num_envs=2, frame_stack=2**32 + 1, observation="pixels"), "frame_stack is"),
            (dict(num_envs=2, frame_skip=4.5), "frame_skip is 4.5, not an integer"),
        ]:
            with self.subTest(**{k: str(v) for k, v in kwargs.items()}):
                with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape(message)):
                    benv.BrumvikVectorEnv(**kwargs)
        envs = benv.BrumvikVectorEnv(2)
        for call in (envs.clone_state, envs.recording):
            with self.assertRaisesRegex(benv.BrumvikEnvError, "index is 4294967297, outside 0..1"):
                call(2**32 + 1)

    def test_unaligned_actions_are_copied_and_play_the_same(self):
        aligned, unaligned = benv.BrumvikVectorEnv(4), benv.BrumvikVectorEnv(4)
        aligned.reset(seed=3)
        unaligned.reset(seed=3)
        raw = bytearray(4 * 4 + 1)
        actions = np.frombuffer(raw, dtype=np.int32, count=4, offset=1)
        self.assertFalse(actions.flags.aligned)
        rng = np.random.default_rng(0)
        for _ in range(50):
            a = rng.integers(0, 54, 4).astype(np.int32)
            raw[1:] = a.tobytes()
            np.testing.assert_array_equal(aligned.step(a)[0], unaligned.step(actions)[0])

    def test_states_and_steps_wait_for_a_step_in_flight(self):
        envs = benv.BrumvikVectorEnv(3, threads=2)
        envs.reset(seed=0)
        envs.send([0, 0, 0])
        with self.assertRaisesRegex(benv.BrumvikEnvError, "a step was sent and not yet received"):
            envs.clone_state(0)
        envs.recv()
        envs.clone_state(0)

    def test_calls_from_several_threads_are_taken_one_at_a_time(self):
        import threading
        envs = benv.BrumvikVectorEnv(8, threads=2, max_ticks=2000)
        envs.reset(seed=0)
        errors = []

        def play():
            try:
                for _ in range(300):
                    envs.step(np.zeros(8, dtype=np.int32))
            except benv.BrumvikEnvError as e:  # closed under it: refused, never a crash
                errors.append(str(e))

        workers = [threading.Thread(target=play) for _ in range(3)]
        for w in workers:
            w.start()
        for w in workers[:2]:
            w.join(60)
            self.assertFalse(w.is_alive(), "two threads stepping one environment hung")
        envs.close()
        workers[2].join(60)
        self.assertFalse(workers[2].is_alive())
        self.assertTrue(all(e == "the environment is closed" for e in errors), errors)
        with self.assertRaisesRegex(benv.BrumvikEnvError, "closed"):
            envs.step(np.zeros(8, dtype=np.int32))


class AsynchronousMode(unittest.TestCase):
    @staticmethod
    def policy(obs):  # a deterministic function of each environment's own observation
        return (np.abs(obs).sum(-1) * 1000).astype(np.int64) % 54

    def trajectories(self, envs, steps):
        """Each environment's (observation, reward, done) along `steps` steps."""
        n = envs.num_envs
        traces = [[] for _ in range(n)]
        if envs.batch_size == n:
            obs, _ = envs.reset(seed=20)
            for _ in range(steps):
                obs, reward, terminated, truncated, _ = envs.step(self.policy(obs))
                for i in range(n):
                    traces[i].append((obs[i].tobytes(), float(reward[i]), bool(terminated[i] | truncated[i])))
            return traces
        envs.async_reset(seed=20)
        started = np.zeros(n, dtype=bool)  # its first recv is the reset's observation
        while min(len(t) for t in traces) < steps:
            obs, reward, terminated, truncated, info = envs.recv()
            ids = info["env_id"]
            self.assertEqual(len(ids), envs.batch_size)
            for k, i in enumerate(ids):
                if started[i]:
                    traces[i].append((obs[k].tobytes(), float(reward[k]),
                                      bool(terminated[k] | truncated[k])))
                started[i] = True
            envs.send(self.policy(obs), ids)
        envs.close()  # with steps still in flight
        return [t[:steps] for t in traces]

    def test_the_same_trajectories_whatever_the_batch_size_and_threads(self):
        expected = self.trajectories(benv.BrumvikVectorEnv(6, threads=2, max_ticks=200), 60)
        for threads, batch_size in [(1, 1), (3, 2), (6, 3), (2, 5)]:
            with self.subTest(threads=threads, batch_size=batch_size):
                envs = benv.BrumvikVectorEnv(6, threads=threads, max_ticks=200, batch_size=batch_size)
                got = self.trajectories(envs, 60)
                for i in range(6):
                    self.assertEqual(got[i], expected[i], f"environment {i}")

    def test_env_ids_and_what_is_refused(self):
        envs = benv.BrumvikVectorEnv(4, threads=2, batch_size=2)
        envs.async_reset(seed=0)
        obs, reward, terminated, truncated, info = envs.recv()
        self.assertEqual(list(info["env_id"]), [0, 1])
        self.assertEqual((obs.shape, reward.shape), ((2, benv.FEATURES), (2,)))
        envs.send([9, 9], [0, 1])
        for bad, message in [(([9], [0]), "environment 0 was sent"),
                             (([9], [7]), "env_id[0] is 7, outside 0..3"),
                             (([60], [2]), "actions[0] is 60")]:
            with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape(message)):
                envs.send(*bad)
        with self.assertRaisesRegex(benv.BrumvikEnvError, "not yet received"):
            envs.step([0, 0, 0, 0])
        _, _, _, _, info = envs.recv()
        self.assertEqual(sorted(info["env_id"]), [2, 3], "the reset ones first")
        _, _, _, _, info = envs.recv()
        self.assertEqual(sorted(info["env_id"]), [0, 1])
        self.assertEqual(list(info["ticks"]), [4, 4])
        envs.send([9, 9], [0, 1])
        envs.async_reset(seed=0)  # waits for the steps in flight, then starts again
        self.assertEqual(list(envs.recv()[4]["env_id"]), [0, 1])
        envs.close()


class Expert(unittest.TestCase):
    def test_the_expert_plays_the_bots_game_and_only_watches_others(self):
        kw = dict(frame_skip=1, sticky_probability=0, actions="mask", max_ticks=3000)
        followed, watched, alone = (benv.BrumvikVectorEnv(3, threads=2, expert=e, **kw)
                                    for e in (True, True, False))
        for envs in (followed, watched, alone):
            envs.reset(seed=[4, 5, 6])
        fire = np.full(3, 16, dtype=np.int32)
        for _ in range(3000):
            *_, info = followed.step(followed.expert_actions())
            watched.expert_actions()
            np.testing.assert_array_equal(watched.step(fire)[0], alone.step(fire)[0])
        self.assertEqual(int(info["ticks"][0]), 3000)
        simulator = os.environ.get("BRUMVIK_SIM")
        if simulator:
            out = subprocess.run([simulator, "--seed", "4", "--ticks", "3000", "--summary", "json"],
                                 capture_output=True, text=True, check=True)
            self.assertEqual(int(info["score"][0]), json.loads(out.stdout)["score"])
        from brumvik import demonstrations
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "bot.npz"
            demonstrations.write(path, 3, seed=4, envs=2, frame_skip=1, sticky_probability=0,
                                 actions="mask", max_ticks=3000)
            d = np.load(path)
            self.assertEqual(json.loads(str(d["options"]))["format"], 1)
            self.assertEqual(list(d["seeds"]), [4, 5, 6])
            self.assertEqual(int(d["scores"][0]), int(info["score"][0]), "the bot's game on seed 4")
            for g in range(3):
                rows = np.flatnonzero(d["game"] == g)
                self.assertEqual(len(rows), 3000)
                done = d["terminated"][rows] | d["truncated"][rows]
                self.assertEqual(list(np.flatnonzero(done)), [2999], "a game ends on its last row")
                self.assertEqual(d["rewards"][rows].sum(), d["scores"][g])
            first = benv.BrumvikVectorEnv(1, seed=5, expert=True, frame_skip=1, sticky_probability=0,
                                          actions="mask")
            obs, _ = first.reset()
            row = np.flatnonzero(d["game"] == 1)[0]
            np.testing.assert_array_equal(d["observations"][row], obs[0])
            self.assertEqual(d["actions"][row], first.expert_actions()[0])
        discrete = benv.BrumvikVectorEnv(2, expert=True)
        discrete.reset(seed=0)
        a = discrete.expert_actions()
        self.assertTrue(np.all((a >= 9) & (a < 54)), "fire held, a move and a weapon")


class SingleEnv(unittest.TestCase):
    def test_episode_then_reset(self):
        env = benv.BrumvikEnv(max_ticks=2000)
        obs, info = env.reset(seed=5)
        self.assertEqual(obs.shape, (benv.FEATURES,))
        self.assertEqual(info["seed"], 5)
        self.assertTrue(env.action_space.contains(env.action_space.sample()))
        total, steps, done = 0.0, 0, False
        while not done:
            obs, reward, terminated, truncated, info = env.step(env.action_space.sample())
            self.assertIsInstance(reward, float)
            self.assertIsInstance(terminated, bool)
            total += reward
            steps += 1
            done = terminated or truncated
        self.assertEqual(info["episode_length"], steps)
        self.assertAlmostEqual(info["episode_return"], total, places=3)
        obs, info = env.reset(seed=5)
        self.assertEqual((info["episode_length"], info["ticks"]), (0, 0))

    @unittest.skipUnless(os.environ.get("BRUMVIK_SIM"), "set BRUMVIK_SIM to the built brumvik-sim")
    def test_recording_replays_in_the_simulator(self):
        env = benv.BrumvikEnv(keep_inputs=True, max_ticks=3000)
        env.reset(seed=21)
        rng = np.random.default_rng(1)
        done = False
        while not done:
            _, _, terminated, truncated, info = env.step(int(rng.integers(54)))
            done = terminated or truncated
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "game.txt"
            path.write_text(env.recording())
            summary = json.loads(subprocess.run(
                [os.environ["BRUMVIK_SIM"], "--replay", str(path), "--summary", "json"],
                check=True, capture_output=True, text=True).stdout)
        self.assertEqual((summary["score"], summary["ticks"], summary["seed"]),
                         (info["score"], info["ticks"], 21))


class GymnasiumConventions(unittest.TestCase):
    def test_render_draws_each_games_frame(self):
        envs = benv.BrumvikVectorEnv(2, render_mode="rgb_array", seed=[3, 4])
        single = benv.BrumvikEnv(seed=3, render_mode="rgb_array", render_size=(160, 120))
        envs.reset()
        single.reset()
        for _ in range(40):
            envs.step([3, 7])
            single.step(3)
        frames = envs.render()
        self.assertEqual(len(frames), 2)
        self.assertEqual((frames[0].shape, frames[0].dtype), ((600, 800, 3), np.uint8))
        self.assertFalse(np.array_equal(frames[0], frames[1]), "each game its own frame")
        small = single.render()
        self.assertEqual(small.shape, (120, 160, 3))
        # the same drawing: a pixel centre of the small frame is one of the large frame's
        np.testing.assert_array_equal(small[60, 80], frames[0][302, 402])
        self.assertIsNone(benv.BrumvikVectorEnv(1).render())
        for bad, message in [(dict(render_mode="human"), "render_mode is 'human'"),
                             (dict(render_size=(0, 10)), "render width is 0")]:
            with self.assertRaisesRegex(benv.BrumvikEnvError, re.escape(message)):
                benv.BrumvikVectorEnv(1, **bad)

    def test_metadata_actions_and_step_limits(self):
        for frame_skip, fps in [(4, 15.0), (3, 20.0), (1, 60.0)]:
            self.assertEqual(benv.BrumvikVectorEnv(1, frame_skip=frame_skip).metadata["render_fps"], fps)
            self.assertEqual(benv.BrumvikEnv(frame_skip=frame_skip).metadata["render_fps"], fps)
        self.assertEqual(benv.BrumvikEnv().metadata["render_modes"], ["rgb_array"])
        names = benv.BrumvikEnv().get_action_meanings()
        self.assertEqual((len(names), names[0], names[9 + 3], names[18 + 9 + 1]),
                         (54, "NOOP_SPREAD", "RIGHTFIRE_SPREAD", "UPFIRE_WEAVE"))
        masks = benv.BrumvikVectorEnv(1, actions="mask").get_action_meanings()
        self.assertEqual((len(masks), masks[0], masks[16 + 2]), (1024, "NOOP", "UP|FIRE"))
        envs = benv.BrumvikVectorEnv(2, max_episode_steps=7, frame_skip=[4, 2])
        envs.reset(seed=0)
        for step in range(1, 8):
            _, _, terminated, truncated, info = envs.step([0, 0])
            self.assertEqual(bool(truncated.all()), step == 7, f"step {step}")
        self.assertEqual(list(info["ticks"]), [28, 14])
        with self.assertRaisesRegex(benv.BrumvikEnvError, "not both"):
            benv.BrumvikVectorEnv(1, max_episode_steps=3, max_ticks=12)

    def test_episode_statistics_as_record_episode_statistics_gives_them(self):
        envs = benv.BrumvikVectorEnv(2, max_ticks=[20, 40], seed=1)
        envs.reset()
        for _ in range(4):
            self.assertNotIn("episode", envs.step([9, 9])[4])
        *_, info = envs.step([9, 9])
        np.testing.assert_array_equal(info["_episode"], [True, False])
        episode = info["episode"]
        self.assertEqual(list(episode["l"]), [5, 0])
        self.assertEqual(episode["r"][0], info["episode_return"][0])
        self.assertEqual((episode["r"][1], episode["t"][1]), (0.0, 0.0), "zeros where not done")
        self.assertTrue(0 < episode["t"][0] < 60, "wall-clock seconds")
        single = benv.BrumvikEnv(max_episode_steps=3)
        single.reset(seed=2)
        for _ in range(2):
            self.assertNotIn("episode", single.step(0)[4])
        *_, truncated, info = single.step(0)
        self.assertTrue(truncated)
        self.assertEqual(set(info["episode"]), {"r", "l", "t"})
        self.assertEqual(info["episode"]["l"], 3)
        self.assertNotIn("_episode", info)

    def test_seeds_and_generators(self):
        a, b = (benv.BrumvikVectorEnv(3).reset()[1]["seed"] for _ in range(2))
        self.assertFalse(np.array_equal(a, b), "unseeded environments draw the OS's entropy")
        self.assertEqual(benv.BrumvikEnv(seed=5).reset()[1]["seed"], 5)
        self.assertEqual(list(benv.BrumvikVectorEnv(2, seed=7).reset()[1]["seed"]), [7, 8])
        draws = []
        for _ in range(2):
            envs = benv.BrumvikVectorEnv(1)
            envs.reset(seed=11)
            draws.append((envs.np_random.integers(1 << 30), envs.action_space.sample()[0]))
        self.assertEqual(draws[0], draws[1])
        box = benv.BrumvikVectorEnv(1).single_observation_space
        self.assertEqual((float(box.low.min()), float(box.high.max())), (-4.0, 4.0))

    def test_make_spec_unwrapped_and_with(self):
        env = benv.make("Brumvik-v1", frame_skip=2)
        self.assertEqual((env.spec.id, env.spec.kwargs["frame_skip"]), ("Brumvik-v1", 2))
        self.assertIs(env.unwrapped, env)
        with benv.make_vec("BrumvikPixels-v1", num_envs=3) as envs:
            self.assertEqual(envs.reset(seed=0)[0].shape, (3, 4, 84, 84))
            self.assertIs(envs.unwrapped, envs)
        self.assertTrue(envs.closed)
        with self.assertRaisesRegex(benv.BrumvikEnvError, "no environment 'Brumvik-v0'"):
            benv.make("Brumvik-v0")

    def test_reset_mask_starts_only_the_masked_games(self):
        envs = benv.BrumvikVectorEnv(3, seed=0)
        envs.reset()
        for _ in range(10):
            before, *_ = envs.step([3, 3, 3])
        # Seeded as a fresh set is: the restarted game is the fresh one's first.
        obs, info = envs.reset(seed=0, options={"reset_mask": np.array([True, False, True])})
        self.assertEqual(list(info["ticks"]), [0, 40, 0])
        np.testing.assert_array_equal(obs[1], before[1])
        fresh = benv.BrumvikVectorEnv(3, seed=0)
        np.testing.assert_array_equal(obs[0], fresh.reset()[0][0])
        with self.assertRaisesRegex(benv.BrumvikEnvError, "reset_mask must be bool"):
            envs.reset(options={"reset_mask": [1, 0, 1]})


class Spaces(unittest.TestCase):
    def test_own_spaces_without_gymnasium(self):
        # Runs the module in a Python where gymnasium cannot be imported.
        code = (
            "import sys; sys.modules['gymnasium'] = None; sys.path.insert(0, %r)\n"
            "import numpy as np\n"
            "from brumvik import env as e\n"
            "v = e.BrumvikVectorEnv(2)\n"
            "assert type(v).__mro__[1] is object and isinstance(v.single_action_space, e.Discrete)\n"
            "assert isinstance(v.action_space, e.MultiDiscrete) and v.action_space.shape == (2,)\n"
            "a = v.action_space.sample(); assert v.action_space.contains(a) and not v.action_space.contains(a + 54)\n"
            "box = v.single_observation_space; assert box.shape == (309,) and box.dtype == np.float32\n"
            "assert box.contains(v.reset(seed=0)[0][0]) and not box.contains(np.zeros(3, np.float32))\n"
            "p = e.BrumvikVectorEnv(1, observation='pixels').single_observation_space\n"
            "s = p.sample(); assert s.dtype == np.uint8 and p.contains(s)\n"
            "assert not e.register_with_gymnasium()\n"
            "m = e.make('Brumvik-v1', render_mode='rgb_array'); m.reset(seed=1)\n"
            "assert m.render().shape == (600, 800, 3) and m.spec.id == 'Brumvik-v1'\n"
            "print('own spaces')\n" % str(BINDING))
        out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                             text=True, env=os.environ)
        self.assertIn("own spaces", out.stdout)

    def test_registration_and_spaces_with_gymnasium(self):
        # A stand-in gymnasium package that records the calls made to it.
        stub = Path(__file__).resolve().parent / "gymnasium_stub"
        code = (
            "import sys; sys.path[:0] = [%r, %r]\n"
            "import gymnasium\n"
            "from brumvik import env as e\n"
            "ids = {k['id']: k for n, _, k in gymnasium.calls if n == 'register'}\n"
            "assert set(ids) == {'Brumvik-v1', 'BrumvikPixels-v1'}, ids\n"
            "assert ids['Brumvik-v1']['entry_point'] == 'brumvik.env:BrumvikEnv'\n"
            "assert ids['Brumvik-v1']['vector_entry_point'] == 'brumvik.env:BrumvikVectorEnv'\n"
            "assert ids['BrumvikPixels-v1']['kwargs'] == {'observation': 'pixels', 'frame_stack': 4}\n"
            "assert e.register_with_gymnasium() and len(gymnasium.calls) == 2, 'registered once'\n"
            "v = e.BrumvikVectorEnv(2)\n"
            "assert isinstance(v, gymnasium.vector.VectorEnv) and isinstance(e.BrumvikEnv(), gymnasium.Env)\n"
            "assert isinstance(v.single_action_space, gymnasium.spaces.Discrete)\n"
            "assert isinstance(v.observation_space, gymnasium.spaces.Box)\n"
            "assert v.metadata['autoreset_mode'] is gymnasium.vector.AutoresetMode.NEXT_STEP\n"
            "v.reset(seed=3); assert ('seed', ('MultiDiscrete', 3), {}) in gymnasium.calls\n"
            "print('stub gymnasium')\n" % (str(stub), str(BINDING)))
        out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                             text=True, env=os.environ)
        self.assertIn("stub gymnasium", out.stdout)

    def test_gymnasium_subclasses_and_spaces(self):
        try:
            import gymnasium
        except ImportError:
            self.skipTest("gymnasium is not installed: only the own spaces were tested")
        envs = benv.BrumvikVectorEnv(2)
        self.assertIsInstance(envs, gymnasium.vector.VectorEnv)
        self.assertIsInstance(benv.BrumvikEnv(), gymnasium.Env)
        self.assertIsInstance(envs.single_action_space, gymnasium.spaces.Discrete)
        self.assertIsInstance(envs.observation_space, gymnasium.spaces.Box)
        obs, _ = envs.reset(seed=0)
        self.assertTrue(envs.observation_space.contains(obs))


if __name__ == "__main__":
    unittest.main()
