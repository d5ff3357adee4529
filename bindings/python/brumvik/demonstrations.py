# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The bot pilot's demonstrations: N whole games played by the expert of
brumvik.env, written to one compressed numpy file.

    /usr/bin/python3 -m brumvik.demonstrations --games 20 --out bot.npz

Arrays of the file, one row per agent step, games one after another:

    observations   float32 (steps, 309)  the observation the expert acted on
    actions        int32   (steps,)      the expert's action (the env's action kind)
    rewards        float32 (steps,)      the reward of that step
    terminated     bool    (steps,)      the step ended the game (lives out, script done)
    truncated      bool    (steps,)      the step reached max_ticks first
    game           int32   (steps,)      which game, 0 .. games-1
    seeds          uint64  (games,)      each game's seed
    scores         int32   (games,)      each game's final score
    options        str     ()            JSON: the environment's options and the format version

np.load(path) reads it; every game ends with a row whose terminated or
truncated is set.
"""

import argparse
import json
import sys

import numpy as np

from .env import BrumvikVectorEnv

FORMAT_VERSION = 1


def record(games, *, seed=0, threads=1, envs=None, **options):
    """Plays `games` games by the expert, on seeds seed, seed + 1, ..., at
    most `envs` at a time, and returns the arrays of the file as a dict."""
    n = min(games, envs or games)
    batch = BrumvikVectorEnv(n, threads=threads, expert=True, **options)
    rows = {k: [] for k in ("observations", "actions", "rewards", "terminated", "truncated",
                            "game")}
    seeds = np.arange(seed, seed + games, dtype=np.uint64)
    scores = np.zeros(games, dtype=np.int32)
    for first in range(0, games, n):  # a wave of games, one per environment
        playing = np.arange(first, first + n, dtype=np.int32)
        playing[playing >= games] = -1
        obs, _ = batch.reset(seed=[int(seeds[min(g, games - 1)]) for g in playing])
        while (playing >= 0).any():
            observed = obs.copy()
            actions = batch.expert_actions()
            obs, reward, terminated, truncated, info = batch.step(actions)
            live = playing >= 0
            for name, value in (("observations", observed), ("actions", actions),
                                ("rewards", reward), ("terminated", terminated),
                                ("truncated", truncated), ("game", playing)):
                rows[name].append(np.array(value[live]))
            for i in np.flatnonzero(live & (terminated | truncated)):
                scores[playing[i]] = info["score"][i]
                playing[i] = -1
    batch.close()
    out = {k: np.concatenate(v) for k, v in rows.items()}
    order = np.argsort(out["game"], kind="stable")
    out = {k: v[order] for k, v in out.items()}
    out["seeds"], out["scores"] = seeds, scores
    out["options"] = np.array(json.dumps({"format": FORMAT_VERSION, "seed": seed, **options}))
    return out


def write(path, games, **kwargs):
    """record() into a compressed .npz file at path; returns the arrays."""
    arrays = record(games, **kwargs)
    np.savez_compressed(path, **arrays)
    return arrays


def main(argv=None):
    p = argparse.ArgumentParser(prog="python3 -m brumvik.demonstrations",
                                description="Writes the bot's demonstrations to a .npz file.")
    p.add_argument("--games", type=int, required=True)
    p.add_argument("--out", required=True, help="the .npz file to write")
    p.add_argument("--seed", type=int, default=0, help="first game's seed")
    p.add_argument("--envs", type=int, default=64, help="games played at a time")
    p.add_argument("--threads", type=int, default=1)
    p.add_argument("--frame-skip", type=int, default=4)
    p.add_argument("--sticky-probability", type=float, default=0.25)
    p.add_argument("--start-difficulty", type=int, default=0)
    p.add_argument("--max-ticks", type=int, default=108000)
    p.add_argument("--actions", choices=("discrete", "mask"), default="discrete")
    a = p.parse_args(argv)
    if a.games < 1:
        p.error("--games must be at least 1")
    arrays = write(a.out, a.games, seed=a.seed, threads=a.threads, envs=a.envs,
                   frame_skip=a.frame_skip, sticky_probability=a.sticky_probability,
                   start_difficulty=a.start_difficulty, max_ticks=a.max_ticks, actions=a.actions)
    print(f"{a.out}: {len(arrays['actions'])} steps of {a.games} games, mean score "
          f"{arrays['scores'].mean():.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
