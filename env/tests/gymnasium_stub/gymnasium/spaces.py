# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
import numpy as np


class Space:
    def seed(self, seed=None):
        import gymnasium
        gymnasium.calls.append(("seed", (type(self).__name__, seed), {}))
        self.np_random = np.random.default_rng(seed)


class Box(Space):
    def __init__(self, low, high, shape, dtype):
        self.low, self.high, self.shape, self.dtype = low, high, tuple(shape), np.dtype(dtype)


class Discrete(Space):
    def __init__(self, n):
        self.n, self.shape = n, ()


class MultiDiscrete(Space):
    def __init__(self, nvec):
        self.nvec = np.asarray(nvec)
        self.shape = self.nvec.shape
