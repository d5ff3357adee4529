# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The imitation learner's look-ahead reads the features right: weighted
as the bot weighs risk against aim, its values pick the bot's own move in
nearly every state the bot plays, when the learner sees every frame (the
bot's move is then a function of what the learner sees); and a new game
clears what it remembers."""

import os
import sys
import unittest
from pathlib import Path

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import numpy as np  # noqa: E402
import torch  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
import imitate  # noqa: E402
import lookahead  # noqa: E402


def weighted_choice(inputs):
    """The move whose candidate costs least: danger first, then near misses,
    distance from the aim, from the waiting height and from the sides."""
    p = inputs[:, imitate.FEATURES:imitate.FEATURES + lookahead.N_PLANS * lookahead.PLAN_VALUES]
    p = p.reshape(len(inputs), lookahead.N_PLANS, lookahead.PLAN_VALUES).astype(np.float64)
    cost = p[..., 1] * 100 * 10000 + p[..., 3] * 50 * 2 + p[..., 4] * 100 + p[..., 5] * 50 + \
        p[..., 6] * 60
    return np.array(lookahead.PLAN_MOVES)[cost.argmin(1)]


def agreement(frame_skip, steps, n=16):
    envs = imitate.make_envs(n, 1, frame_skip, 108000)
    envs.reset(seed=list(range(300, 300 + n)))
    sight = imitate.Sight(n, frame_skip)
    agreed = 0
    for _ in range(steps):
        inputs = sight(envs.observations)
        expert = envs.expert_actions()
        agreed += int((weighted_choice(inputs) == imitate.labels_of(expert)[0]).sum())
        envs.step(expert)
    envs.close()
    return agreed / (steps * n)


class LookaheadTest(unittest.TestCase):
    def setUp(self):
        torch.set_num_threads(1)

    def test_bot_moves_follow_from_every_frame(self):
        self.assertGreater(agreement(frame_skip=1, steps=1500), 0.995)

    def test_every_other_frame_loses_only_the_last_frame_of_motion(self):
        self.assertGreater(agreement(frame_skip=2, steps=800), 0.85)

    def test_new_game_forgets_the_target_and_the_motion(self):
        envs = imitate.make_envs(2, 1, 2, 108000)
        envs.reset(seed=[5, 6])
        sight = imitate.Sight(2, 2)
        for _ in range(400):
            sight(envs.observations)
            envs.step(envs.expert_actions())
        self.assertTrue((sight.lookahead.target >= 0).any())
        envs.reset(seed=[5, 6])
        first = sight(envs.observations)
        fresh = imitate.Sight(2, 2)(envs.observations)
        np.testing.assert_array_equal(first, fresh)
        envs.close()


if __name__ == "__main__":
    unittest.main()
