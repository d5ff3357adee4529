# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Environments for learning agents with the Gymnasium API, over libbrumvik_env.

    from brumvik.env import BrumvikVectorEnv
    envs = BrumvikVectorEnv(64, threads=4)
    obs, info = envs.reset(seed=0)                  # obs: float32 (64, 309)
    obs, reward, terminated, truncated, info = envs.step(envs.action_space.sample())

Each environment is one game of the reference game; the C library steps the
batch on its own threads and writes observations, rewards, flags and
statistics straight into numpy arrays that the environment owns. A call
returns copies of them (copy=False: those arrays themselves, overwritten by
the next call). Automatic reset is next-step: the step after an episode ends
ignores that environment's action and returns the new game's first
observation with reward 0 (metadata["autoreset_mode"]). batch_size below
num_envs gives EnvPool's asynchronous mode (send(actions, env_id), recv());
render() draws the game's frame; expert_actions() gives the bot pilot's.

With gymnasium importable the classes subclass gymnasium.Env and
gymnasium.vector.VectorEnv, use its spaces and are registered with it
(ENV_IDS); without it they use the small Box, Discrete and MultiDiscrete
below, which have the same shape, dtype, sample(), contains() and seed(),
and make() / make_vec() give the same ids.

The library is found from the library= argument, else $BRUMVIK_ENV_LIBRARY,
else where it is installed or built beside libbrumvik, else by its soname
through the dynamic loader (brumvik.library.find_companion). Needs numpy.
"""

import collections
import ctypes
import functools
import operator
import os
import threading
import time

import numpy as np

from .library import find_companion

try:
    import gymnasium
    from gymnasium import spaces as _spaces
except ImportError:  # gymnasium is optional
    gymnasium = None
    _spaces = None

ENVIRONMENT_VARIABLE = "BRUMVIK_ENV_LIBRARY"
SONAME = "libbrumvik_env.so.1"

FEATURES = 309
FEATURE_BOUND = 4.0  # every feature lies within -4..4
PIXELS = 84
DISCRETE_ACTIONS = 54
MASK_ACTIONS = 1024
_OBSERVATIONS = {"features": 0, "pixels": 1, "pixels_rgb": 2}
_ACTIONS = {"discrete": 0, "mask": 1}


class BrumvikEnvError(ValueError):
    """A call the library refused; the message says what was wrong."""


# ---- the C structures ------------------------------------------------------------


class _Options(ctypes.Structure):
    _fields_ = [("script", ctypes.c_char_p), ("start_difficulty", ctypes.c_int32),
                ("frame_skip", ctypes.c_int32), ("sticky_probability", ctypes.c_float),
                ("life_penalty", ctypes.c_float), ("max_ticks", ctypes.c_int64),
                ("observation", ctypes.c_int32), ("frame_stack", ctypes.c_int32),
                ("actions", ctypes.c_int32), ("keep_inputs", ctypes.c_int32)]


class _Info(ctypes.Structure):
    _fields_ = [("n_envs", ctypes.c_int32), ("n_threads", ctypes.c_int32),
                ("observation", ctypes.c_int32), ("observation_rank", ctypes.c_int32),
                ("observation_shape", ctypes.c_int32 * 3), ("n_actions", ctypes.c_int32),
                ("observation_bytes", ctypes.c_size_t), ("options", _Options)]


class _Buffers(ctypes.Structure):
    _fields_ = [("observations", ctypes.c_void_p), ("observations_bytes", ctypes.c_size_t),
                ("rewards", ctypes.c_void_p), ("terminated", ctypes.c_void_p),
                ("truncated", ctypes.c_void_p), ("stats", ctypes.c_void_p),
                ("length", ctypes.c_size_t)]


# BrumvikEnvStats, field for field.
STATS_DTYPE = np.dtype([("seed", np.uint64), ("episode_return", np.float32),
                        ("episode_length", np.int32), ("ticks", np.int32),
                        ("score", np.int32), ("lives", np.int32), ("wave", np.int32),
                        ("difficulty", np.int32), ("input", np.int32)], align=True)

_P = ctypes.c_void_p
_I32 = ctypes.c_int32
_SIZE = ctypes.c_size_t
_PROTOTYPES = {
    "BrumvikEnvDefaultOptions": (None, [ctypes.POINTER(_Options)]),
    "BrumvikEnvDescribeStatus": (ctypes.c_char_p, [_I32]),
    "BrumvikEnvLastError": (ctypes.c_char_p, []),
    "BrumvikEnvCreate": (_I32, [ctypes.POINTER(_Options), _I32, _P, _I32, ctypes.POINTER(_P)]),
    "BrumvikEnvCreateEach": (_I32, [ctypes.POINTER(_Options), _I32, _P, _I32, ctypes.POINTER(_P)]),
    "BrumvikEnvDestroy": (None, [_P]),
    "BrumvikEnvGetInfo": (_I32, [_P, ctypes.POINTER(_Info)]),
    "BrumvikEnvReset": (_I32, [_P, _P, _SIZE, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvResetSome": (_I32, [_P, _P, _SIZE, _P, _SIZE, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvRender": (_I32, [_P, _I32, _I32, _I32, _P, _SIZE]),
    "BrumvikEnvStep": (_I32, [_P, _P, _SIZE, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvSend": (_I32, [_P, _P, _SIZE, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvReceive": (_I32, [_P]),
    "BrumvikEnvSendSome": (_I32, [_P, _P, _P, _SIZE, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvReceiveSome": (_I32, [_P, _P, _SIZE]),
    "BrumvikEnvObserve": (_I32, [_P, ctypes.POINTER(_Buffers)]),
    "BrumvikEnvCreateState": (_P, [_P]),
    "BrumvikEnvDestroyState": (None, [_P]),
    "BrumvikEnvClone": (_I32, [_P, _I32, _P]),
    "BrumvikEnvRestore": (_I32, [_P, _I32, _P]),
    "BrumvikEnvFollowWithExpert": (_I32, [_P]),
    "BrumvikEnvExpertActions": (_I32, [_P, _P, _SIZE]),
    "BrumvikEnvGetRecording": (_I32, [_P, _I32, ctypes.c_char_p, _SIZE, ctypes.POINTER(_SIZE)]),
}

_loaded = {}


def load_library(path=None):
    """libbrumvik_env with every prototype declared (loaded once per path)."""
    if path is not None:
        name = os.fspath(path)
    else:
        name = os.environ.get(ENVIRONMENT_VARIABLE) or find_companion(SONAME, "env")
    if name not in _loaded:
        lib = ctypes.CDLL(name)
        for function, (restype, argtypes) in _PROTOTYPES.items():
            f = getattr(lib, function)
            f.restype, f.argtypes = restype, argtypes
        _loaded[name] = lib
    return _loaded[name]


# The ranges brumvik_env.h gives, checked here so that no value wraps on its
# way through ctypes.
_INT32 = (-2**31, 2**31 - 1)
_RANGES = {"n_envs": (1, 65536), "n_threads": (1, 256), "start_difficulty": (0, 1000),
           "frame_skip": (1, 64), "max_ticks": (1, 2**31 - 1), "frame_stack": (1, 16)}


def _integer(name, value, low=None, high=None):
    """value as a Python int within low..high (the header's range for name)."""
    if low is None:
        low, high = _RANGES.get(name, _INT32)
    try:
        number = operator.index(value)
    except TypeError:
        raise BrumvikEnvError(f"{name} is {value!r}, not an integer") from None
    if not low <= number <= high:
        raise BrumvikEnvError(f"{name} is {number}, outside {low}..{high}")
    return number


def _serialised(method):
    """Runs method under the batch's lock: ctypes lets go of the GIL, so two
    threads could otherwise be inside one batch at once."""
    @functools.wraps(method)
    def locked(self, *args, **kwargs):
        with self._lock:
            if self.handle is None and method.__name__ != "close":
                raise BrumvikEnvError("the environment is closed")
            return method(self, *args, **kwargs)
    return locked


def _check(lib, status):
    if status != 0:
        detail = lib.BrumvikEnvLastError().decode()
        raise BrumvikEnvError(detail or lib.BrumvikEnvDescribeStatus(status).decode())


# ---- spaces when gymnasium is absent ---------------------------------------------


class Space:
    def __init__(self, shape, dtype, seed=None):
        self.shape = tuple(shape)
        self.dtype = np.dtype(dtype)
        self.np_random = np.random.default_rng(seed)

    def seed(self, seed=None):
        self.np_random = np.random.default_rng(seed)
        return [seed]


class Box(Space):
    """Values between low and high, of one shape and dtype."""

    def __init__(self, low, high, shape, dtype, seed=None):
        super().__init__(shape, dtype, seed)
        self.low = np.full(self.shape, low, dtype=self.dtype)
        self.high = np.full(self.shape, high, dtype=self.dtype)

    def sample(self):
        if self.dtype.kind in "ui":
            return self.np_random.integers(self.low, self.high, endpoint=True, dtype=self.dtype)
        low = np.where(np.isfinite(self.low), self.low, -1.0)
        high = np.where(np.isfinite(self.high), self.high, 1.0)
        return self.np_random.uniform(low, high).astype(self.dtype)

    def contains(self, x):
        x = np.asarray(x)
        return (x.shape == self.shape and np.can_cast(x.dtype, self.dtype)
                and bool(np.all(x >= self.low) and np.all(x <= self.high)))

    def __repr__(self):
        return f"Box({self.low.min()}, {self.high.max()}, {self.shape}, {self.dtype})"


class Discrete(Space):
    """The integers 0 .. n-1."""

    def __init__(self, n, seed=None):
        super().__init__((), np.int64, seed)
        self.n = int(n)
        self.start = 0

    def sample(self):
        return np.int64(self.np_random.integers(self.n))

    def contains(self, x):
        x = np.asarray(x)
        return x.shape == () and x.dtype.kind in "ui" and 0 <= int(x) < self.n

    def __repr__(self):
        return f"Discrete({self.n})"


class MultiDiscrete(Space):
    """One integer 0 .. nvec[i]-1 per position."""

    def __init__(self, nvec, seed=None):
        self.nvec = np.asarray(nvec, dtype=np.int64)
        super().__init__(self.nvec.shape, np.int64, seed)

    def sample(self):
        return self.np_random.integers(self.nvec).astype(np.int64)

    def contains(self, x):
        x = np.asarray(x)
        return (x.shape == self.shape and x.dtype.kind in "ui"
                and bool(np.all(x >= 0) and np.all(x < self.nvec)))

    def __repr__(self):
        return f"MultiDiscrete({self.nvec})"


def _box(low, high, shape, dtype):
    if _spaces is not None:
        return _spaces.Box(low, high, shape, dtype)
    return Box(low, high, shape, dtype)


def _discrete(n):
    return _spaces.Discrete(n) if _spaces is not None else Discrete(n)


def _multi_discrete(nvec):
    return _spaces.MultiDiscrete(nvec) if _spaces is not None else MultiDiscrete(nvec)


def _autoreset_mode():
    if gymnasium is not None:
        try:
            from gymnasium.vector import AutoresetMode
            return AutoresetMode.NEXT_STEP
        except ImportError:
            pass
    return "next_step"


_EnvBase = gymnasium.Env if gymnasium is not None else object
_VectorBase = gymnasium.vector.VectorEnv if gymnasium is not None else object


# ---- the batch -----------------------------------------------------------------


class _Batch:
    """A libbrumvik_env batch and the numpy arrays it writes into."""

    handle = None  # until made

    def __init__(self, num_envs, threads, seeds, observation, frame_stack, frame_skip,
                 sticky_probability, life_penalty, max_ticks, actions, script,
                 start_difficulty, keep_inputs, library):
        self._lock = threading.RLock()
        num_envs = _integer("n_envs", num_envs)
        threads = _integer("n_threads", threads)
        frame_stack = _integer("frame_stack", frame_stack)
        if observation not in _OBSERVATIONS:
            raise BrumvikEnvError(f"observation is {observation!r}, not 'features', 'pixels' "
                                  "or 'pixels_rgb'")
        if actions not in _ACTIONS:
            raise BrumvikEnvError(f"actions is {actions!r}, not 'discrete' or 'mask'")
        self.lib = load_library(library)
        per_env = dict(start_difficulty=start_difficulty, frame_skip=frame_skip,
                       sticky_probability=sticky_probability, life_penalty=life_penalty,
                       max_ticks=max_ticks, script=script, keep_inputs=keep_inputs)
        each = any(isinstance(v, (list, tuple, np.ndarray)) for v in per_env.values())
        count = num_envs if each else 1
        for name, value in per_env.items():
            if each and not isinstance(value, (list, tuple, np.ndarray)):
                per_env[name] = [value] * num_envs
            elif each and len(value) != num_envs:
                raise BrumvikEnvError(f"{name} has {len(value)} values for {num_envs} environments")
        options = (_Options * count)()
        self._scripts = []  # the texts stay alive as long as the batch
        for i, o in enumerate(options):
            self.lib.BrumvikEnvDefaultOptions(ctypes.byref(o))
            pick = {k: (v[i] if each else v) for k, v in per_env.items()}
            text = pick["script"].encode() if pick["script"] is not None else None
            self._scripts.append(text)
            o.script = text
            o.start_difficulty = _integer("start_difficulty", pick["start_difficulty"])
            o.frame_skip = _integer("frame_skip", pick["frame_skip"])
            o.sticky_probability = float(pick["sticky_probability"])
            o.life_penalty = float(pick["life_penalty"])
            o.max_ticks = _integer("max_ticks", pick["max_ticks"])
            o.observation = _OBSERVATIONS[observation]
            o.frame_stack = frame_stack
            o.actions = _ACTIONS[actions]
            o.keep_inputs = int(bool(pick["keep_inputs"]))
        seed_array = None
        if seeds is not None:
            seed_array = self._seeds(seeds, num_envs)
        handle = ctypes.c_void_p()
        create = self.lib.BrumvikEnvCreateEach if each else self.lib.BrumvikEnvCreate
        _check(self.lib, create(
            options, num_envs,
            seed_array.ctypes.data if seed_array is not None else None, threads,
            ctypes.byref(handle)))
        self.handle = handle.value
        info = _Info()
        _check(self.lib, self.lib.BrumvikEnvGetInfo(self.handle, ctypes.byref(info)))
        self.n = info.n_envs
        self.threads = info.n_threads
        self.n_actions = info.n_actions
        shape = tuple(info.observation_shape[:info.observation_rank])
        dtype = np.float32 if observation == "features" else np.uint8
        self.observations = np.zeros((self.n,) + shape, dtype=dtype)
        self.rewards = np.zeros(self.n, dtype=np.float32)
        self.terminated = np.zeros(self.n, dtype=np.bool_)
        self.truncated = np.zeros(self.n, dtype=np.bool_)
        self.stats = np.zeros(self.n, dtype=STATS_DTYPE)
        self.buffers = _Buffers(self.observations.ctypes.data, self.observations.nbytes,
                                self.rewards.ctypes.data, self.terminated.ctypes.data,
                                self.truncated.ctypes.data, self.stats.ctypes.data, self.n)
        self._buffers_ref = ctypes.byref(self.buffers)
        self._actions = np.zeros(self.n, dtype=np.int32)
        self.in_flight = False
        self.some_in_flight = 0  # environments sent one by one, not yet received
        self.following = False  # by the bot, for expert_actions()

    @staticmethod
    def _seeds(seeds, n):
        if isinstance(seeds, (int, np.integer)):
            seeds = [int(seeds) + i for i in range(n)]
        array = np.asarray([int(s) % 2**64 for s in seeds], dtype=np.uint64)
        if array.shape != (n,):
            raise BrumvikEnvError(f"{array.size} seeds for {n} environments")
        return array

    def _action_array(self, actions):
        a = np.asarray(actions)
        if a.shape != (self.n,):
            raise BrumvikEnvError(f"actions have shape {a.shape}, expected ({self.n},)")
        if a.dtype.kind not in "ui":
            raise BrumvikEnvError(f"actions are {a.dtype}, expected integers")
        if a.dtype == np.int32 and a.flags.c_contiguous and a.flags.aligned:
            return a
        if a.size and (a.min() < 0 or a.max() >= self.n_actions):
            bad = int(np.flatnonzero((a < 0) | (a >= self.n_actions))[0])
            raise BrumvikEnvError(f"actions[{bad}] is {a[bad]}, outside 0..{self.n_actions - 1}")
        np.copyto(self._actions, a, casting="unsafe")
        return self._actions

    @_serialised
    def reset(self, seeds):
        if seeds is None:
            _check(self.lib, self.lib.BrumvikEnvReset(self.handle, None, 0, self._buffers_ref))
        else:
            s = self._seeds(seeds, self.n)
            _check(self.lib, self.lib.BrumvikEnvReset(self.handle, s.ctypes.data, self.n,
                                                      self._buffers_ref))

    @_serialised
    def reset_some(self, mask, seeds):
        m = np.ascontiguousarray(mask, dtype=np.uint8)
        s = None if seeds is None else self._seeds(seeds, self.n)
        _check(self.lib, self.lib.BrumvikEnvResetSome(
            self.handle, m.ctypes.data, self.n, None if s is None else s.ctypes.data,
            0 if s is None else self.n, self._buffers_ref))

    @_serialised
    def render(self, index, width, height):
        frame = np.zeros((height, width, 3), dtype=np.uint8)
        _check(self.lib, self.lib.BrumvikEnvRender(self.handle, index, width, height,
                                                   frame.ctypes.data, frame.nbytes))
        return frame

    @_serialised
    def step(self, actions):
        a = self._action_array(actions)
        _check(self.lib, self.lib.BrumvikEnvStep(self.handle, a.ctypes.data, self.n,
                                                 self._buffers_ref))

    @_serialised
    def send(self, actions):
        a = self._action_array(actions)
        _check(self.lib, self.lib.BrumvikEnvSend(self.handle, a.ctypes.data, self.n,
                                                 self._buffers_ref))
        self.in_flight = True

    @_serialised
    def receive(self):
        _check(self.lib, self.lib.BrumvikEnvReceive(self.handle))
        self.in_flight = False

    @_serialised
    def send_some(self, actions, env_ids):
        ids = np.asarray(env_ids)
        if ids.ndim != 1 or ids.dtype.kind not in "ui":
            raise BrumvikEnvError(f"env_id must be integers of one dimension, got {ids.dtype} {ids.shape}")
        if ids.size and (ids.min() < 0 or ids.max() >= self.n):
            bad = int(np.flatnonzero((ids < 0) | (ids >= self.n))[0])
            raise BrumvikEnvError(f"env_id[{bad}] is {ids[bad]}, outside 0..{self.n - 1}")
        a = np.asarray(actions)
        if a.shape != ids.shape:
            raise BrumvikEnvError(f"actions have shape {a.shape}, env_id {ids.shape}")
        if a.dtype.kind not in "ui":
            raise BrumvikEnvError(f"actions are {a.dtype}, expected integers")
        if a.size and (a.min() < 0 or a.max() >= self.n_actions):
            bad = int(np.flatnonzero((a < 0) | (a >= self.n_actions))[0])
            raise BrumvikEnvError(f"actions[{bad}] is {a[bad]}, outside 0..{self.n_actions - 1}")
        ids = np.ascontiguousarray(ids, dtype=np.int32)
        a = np.ascontiguousarray(a, dtype=np.int32)
        _check(self.lib, self.lib.BrumvikEnvSendSome(self.handle, a.ctypes.data, ids.ctypes.data,
                                                     ids.size, self._buffers_ref))
        self.some_in_flight += ids.size

    @_serialised
    def receive_some(self, batch_size):
        ids = np.zeros(batch_size, dtype=np.int32)
        _check(self.lib, self.lib.BrumvikEnvReceiveSome(self.handle, ids.ctypes.data, batch_size))
        self.some_in_flight -= batch_size
        return ids

    @_serialised
    def clone(self, index):
        index = _integer("index", index, 0, self.n - 1)
        state = self.lib.BrumvikEnvCreateState(self.handle)
        if not state:
            raise BrumvikEnvError(self.lib.BrumvikEnvLastError().decode())
        s = EnvState(self.lib, state)
        _check(self.lib, self.lib.BrumvikEnvClone(self.handle, index, state))
        return s

    @_serialised
    def restore(self, index, state):
        index = _integer("index", index, 0, self.n - 1)
        _check(self.lib, self.lib.BrumvikEnvRestore(self.handle, index, state.handle))
        _check(self.lib, self.lib.BrumvikEnvObserve(self.handle, self._buffers_ref))

    @_serialised
    def expert_actions(self):
        if not self.following:
            _check(self.lib, self.lib.BrumvikEnvFollowWithExpert(self.handle))
            self.following = True
        out = np.zeros(self.n, dtype=np.int32)
        _check(self.lib, self.lib.BrumvikEnvExpertActions(self.handle, out.ctypes.data, self.n))
        return out

    @_serialised
    def recording(self, index):
        index = _integer("index", index, 0, self.n - 1)
        length = ctypes.c_size_t()
        status = self.lib.BrumvikEnvGetRecording(self.handle, index, None, 0, ctypes.byref(length))
        if status != 10:  # anything but "too small" is an error worth its message
            _check(self.lib, status)
        text = ctypes.create_string_buffer(length.value + 1)
        _check(self.lib, self.lib.BrumvikEnvGetRecording(self.handle, index, text, len(text),
                                                         ctypes.byref(length)))
        return text.value.decode()

    @_serialised
    def close(self):
        if self.handle:  # also when __init__ refused the options
            self.lib.BrumvikEnvDestroy(self.handle)
            self.handle = None
            self.in_flight = False

    def __del__(self):
        if hasattr(self, "_lock"):
            self.close()


class EnvState:
    """One environment's whole state (its game with the world's random source,
    its own generator, pending reset, statistics and frame stack), from
    clone_state(); restore_state() puts it back. Belongs to its batch."""

    def __init__(self, lib, handle):
        self._lib, self.handle = lib, handle

    def __del__(self):
        if self.handle:
            self._lib.BrumvikEnvDestroyState(self.handle)
            self.handle = None


_DEFAULTS = dict(observation="features", frame_stack=1, frame_skip=4, sticky_probability=0.25,
                 life_penalty=0.0, max_ticks=108000, actions="discrete", script=None,
                 start_difficulty=0, keep_inputs=False, library=None)

GAME_FPS = 60  # frames a second the game runs at
FIELD_SIZE = (800, 600)  # width, height
RENDER_MODES = ["rgb_array"]

_MOVE_NAMES = ["NOOP", "UP", "UPRIGHT", "RIGHT", "DOWNRIGHT", "DOWN", "DOWNLEFT", "LEFT",
               "UPLEFT"]
_WEAPON_NAMES = ["SPREAD", "WEAVE", "TWIN"]
_MASK_BITS = ["LEFT", "UP", "RIGHT", "DOWN", "FIRE", "SLOW", "CHOOSE_SPREAD", "CHOOSE_WEAVE",
              "CHOOSE_TWIN", "NEXT_WEAPON"]


def action_meanings(actions="discrete"):
    """A name for each action: 'UPRIGHTFIRE_TWIN' style for the 54 discrete
    actions (move, FIRE when firing, then the weapon chosen), the set bits
    joined by '|' for the 1024 input masks ('NOOP' for 0)."""
    if actions == "discrete":
        return [_MOVE_NAMES[a % 9] + ("FIRE" if a // 9 % 2 else "") + "_" + _WEAPON_NAMES[a // 18]
                for a in range(DISCRETE_ACTIONS)]
    return ["|".join(n for b, n in enumerate(_MASK_BITS) if m >> b & 1) or "NOOP"
            for m in range(MASK_ACTIONS)]


def _info(stats):
    return {name: stats[name] for name in STATS_DTYPE.names}


def _first(value):
    return value[0] if isinstance(value, (list, tuple, np.ndarray)) else value


def _entropy_seeds(n):
    """n seeds from the operating system's entropy."""
    return [int(s) for s in np.random.SeedSequence().generate_state(n, np.uint64)]


def _render_size(size):
    width, height = (int(v) for v in size)
    for name, v in (("width", width), ("height", height)):
        if not 1 <= v <= 4096:
            raise BrumvikEnvError(f"render {name} is {v}, outside 1..4096")
    return width, height


class BrumvikVectorEnv(_VectorBase):
    """num_envs games stepped together on `threads` threads.

    Options (see brumvik_env.h): observation 'features' (float32 (309,),
    every value within -4..4), 'pixels' (uint8 (frame_stack, 84, 84), grey)
    or 'pixels_rgb' (uint8 (3 frame_stack, 84, 84), colour planes); actions
    'discrete' (54) or 'mask' (the game's input mask, 1024); frame_skip (4),
    sticky_probability (0.25), life_penalty (0, points per life lost),
    max_episode_steps (agent steps, then truncated) or max_ticks (game
    frames; 108000 when neither is given), script (wave script text; None:
    the built-in campaign), start_difficulty, keep_inputs (for recording()).
    Any of frame_skip .. keep_inputs may be a list of one value per
    environment.

    seed: an int (environment i plays seed + i), a list, or None (seeds from
    the operating system's entropy); the first reset() without a seed plays
    these. copy=True (the default) returns fresh arrays from every call;
    copy=False returns the arrays the library writes in place, overwritten by
    the next call (faster; keep nothing across calls). render_mode
    'rgb_array': render() draws each game's frame at render_size (width,
    height; the field's 800 x 600 by default). expert=True makes the bot
    follow every game for expert_actions().

    info holds each environment's statistics (seed, episode_return,
    episode_length, ticks, score, lives, wave, difficulty, input) and, on a
    step where an episode ended, "episode" {"r", "l", "t"} and "_episode" as
    Gymnasium's RecordEpisodeStatistics gives them: zeros for the others, "t"
    the wall-clock seconds the episode took."""

    metadata = {"autoreset_mode": _autoreset_mode(), "render_modes": RENDER_MODES,
                "render_fps": GAME_FPS / _DEFAULTS["frame_skip"]}

    def __init__(self, num_envs, threads=1, seed=None, copy=True, expert=False, render_mode=None,
                 render_size=FIELD_SIZE, max_episode_steps=None, batch_size=None, **options):
        unknown = set(options) - set(_DEFAULTS)
        if unknown:
            raise TypeError(f"unknown options: {', '.join(sorted(unknown))}")
        if render_mode not in (None, *RENDER_MODES):
            raise BrumvikEnvError(f"render_mode is {render_mode!r}, not None or 'rgb_array'")
        self.render_size = _render_size(render_size)
        settings = {**_DEFAULTS, **options}
        if max_episode_steps is not None:
            if "max_ticks" in options:
                raise BrumvikEnvError("give max_episode_steps or max_ticks, not both")
            skip = settings["frame_skip"]
            if isinstance(skip, (list, tuple, np.ndarray)):
                settings["max_ticks"] = [_integer("max_episode_steps", max_episode_steps,
                                                  1, 2**31 - 1) * _integer("frame_skip", f)
                                         for f in skip]
            else:
                settings["max_ticks"] = _integer("max_episode_steps", max_episode_steps,
                                                 1, 2**31 - 1) * _integer("frame_skip", skip)
        n = _integer("n_envs", num_envs)
        if seed is None:
            seed = _entropy_seeds(n)
        self._batch = _Batch(n, threads, seed, **settings)
        b = self._batch
        if expert:
            b.expert_actions()
        self._pending_seed = seed  # the first reset without a seed plays these
        self.num_envs = b.n
        self.batch_size = b.n if batch_size is None else _integer("batch_size", batch_size, 1, b.n)
        self._ready = collections.deque()  # reset by async_reset, not yet received
        self.copy = copy
        self.options = settings
        self.render_mode = render_mode
        self.max_episode_steps = max_episode_steps
        self.metadata = {**type(self).metadata,
                         "render_fps": GAME_FPS / _first(settings["frame_skip"])}
        if settings["observation"] == "features":
            self.single_observation_space = _box(-FEATURE_BOUND, FEATURE_BOUND, (FEATURES,),
                                                 np.float32)
            low, high = -FEATURE_BOUND, FEATURE_BOUND
        else:
            self.single_observation_space = _box(0, 255, b.observations.shape[1:], np.uint8)
            low, high = 0, 255
        self.single_action_space = _discrete(b.n_actions)
        self.observation_space = _box(low, high, b.observations.shape,
                                      self.single_observation_space.dtype)
        self.action_space = _multi_discrete([b.n_actions] * b.n)
        self.closed = False
        self._done = np.zeros(b.n, dtype=np.bool_)
        self._info = _info(b.stats)
        self._episode_start = np.full(b.n, time.perf_counter())
        self._np_random = None
        self.spec = None

    @property
    def threads(self):
        return self._batch.threads

    @property
    def np_random(self):
        """A generator for the caller's own draws (seeded by reset(seed=...))."""
        if self._np_random is None:
            self._np_random = np.random.default_rng()
        return self._np_random

    @np_random.setter
    def np_random(self, value):
        self._np_random = value

    @property
    def unwrapped(self):
        return self

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def get_action_meanings(self):
        return action_meanings(self.options["actions"])

    def _result(self, *arrays):
        return tuple(a.copy() for a in arrays) if self.copy else arrays

    def _step_info(self, stepped=True):
        info = dict(self._info)
        b = self._batch
        if stepped:
            np.logical_or(b.terminated, b.truncated, out=self._done)
            now = time.perf_counter()
            if self._done.any():
                done = self._done
                info["episode"] = {
                    "r": np.where(done, b.stats["episode_return"], 0.0),
                    "l": np.where(done, b.stats["episode_length"], 0),
                    "t": np.where(done, np.round(now - self._episode_start, 6), 0.0),
                }
                info["_episode"] = done.copy()
                self._episode_start[done] = now
        if not self.copy:
            return info
        return {k: (v.copy() if isinstance(v, np.ndarray) else v) for k, v in info.items()}

    def reset(self, *, seed=None, options=None):
        """New games: seed int (environment i plays seed + i), a list of
        seeds, or None (the constructor's seeds at the first reset, then seeds
        from each environment's generator). options={"reset_mask": mask}
        starts new games only where mask is True (the others go on; all
        observations are returned)."""
        options = dict(options or {})
        mask = options.pop("reset_mask", None)
        if options:
            raise BrumvikEnvError(f"reset takes only the option reset_mask, got {sorted(options)}")
        if seed is not None:
            self._np_random = np.random.default_rng(seed)
            self.action_space.seed(seed)
        elif self._pending_seed is not None:
            seed = self._pending_seed
        self._pending_seed = None
        if mask is None:
            self._batch.reset(seed)
            self._episode_start[:] = time.perf_counter()
        else:
            mask = np.asarray(mask)
            if mask.shape != (self.num_envs,) or mask.dtype != np.bool_:
                raise BrumvikEnvError(f"reset_mask must be bool ({self.num_envs},), got "
                                      f"{mask.dtype} {mask.shape}")
            self._batch.reset_some(mask, seed)
            self._episode_start[mask] = time.perf_counter()
        obs, = self._result(self._batch.observations)
        return obs, self._step_info(stepped=False)

    def step(self, actions):
        self._batch.step(actions)
        b = self._batch
        return self._result(b.observations, b.rewards, b.terminated, b.truncated) + \
            (self._step_info(),)

    def send(self, actions, env_id=None):
        """Starts a step and returns at once; recv() waits for its results.
        Without env_id: every environment, one action each. With env_id
        (EnvPool's asynchronous mode): the environments named, actions[k]
        for env_id[k], each stepped as soon as a thread is free."""
        if env_id is None and self.batch_size == self.num_envs and not self._some_mode():
            self._batch.send(actions)
        else:
            self._batch.send_some(actions, np.arange(self.num_envs) if env_id is None else env_id)

    def _some_mode(self):
        return self._batch.some_in_flight > 0 or bool(self._ready)

    def async_reset(self, seed=None):
        """Starts new games everywhere; the following recv() calls return
        them batch_size at a time (as EnvPool's async_reset does). Steps
        still in flight are waited for and their results dropped."""
        if self._batch.some_in_flight:
            self._batch.receive_some(self._batch.some_in_flight)
        self._ready.clear()
        self.reset(seed=seed)
        self._ready.extend(range(self.num_envs))

    def recv(self):
        """The results of the step sent last; in the asynchronous mode, of the
        batch_size environments that finished first, with info["env_id"]
        naming them (arrays of batch_size rows, always fresh copies)."""
        b = self._batch
        if not self._some_mode():
            b.receive()
            return self._result(b.observations, b.rewards, b.terminated, b.truncated) + \
                (self._step_info(),)
        ready = [self._ready.popleft() for _ in range(min(self.batch_size, len(self._ready)))]
        fresh = np.zeros(self.num_envs, dtype=np.bool_)
        if len(ready) < self.batch_size:
            got = b.receive_some(min(self.batch_size - len(ready), b.some_in_flight))
            fresh[got] = True
            ready += [int(i) for i in got]
        ids = np.asarray(ready, dtype=np.int32)
        done = np.zeros(self.num_envs, dtype=np.bool_)
        done[ids] = (b.terminated[ids] | b.truncated[ids]) & fresh[ids]
        info = {k: v[ids].copy() for k, v in self._info.items()}
        info["env_id"] = ids
        if done.any():
            now = time.perf_counter()
            info["episode"] = {
                "r": np.where(done[ids], b.stats["episode_return"][ids], 0.0),
                "l": np.where(done[ids], b.stats["episode_length"][ids], 0),
                "t": np.where(done[ids], np.round(now - self._episode_start[ids], 6), 0.0),
            }
            info["_episode"] = done[ids]
            self._episode_start[done] = now
        rewards = np.where(fresh[ids], b.rewards[ids], 0.0).astype(np.float32)
        return (b.observations[ids].copy(), rewards, b.terminated[ids] & fresh[ids],
                b.truncated[ids] & fresh[ids], info)

    def render(self):
        """Each game's frame (uint8 (height, width, 3)) as a tuple, with
        render_mode 'rgb_array'; None otherwise."""
        if self.render_mode is None:
            return None
        return tuple(self._batch.render(i, *self.render_size) for i in range(self.num_envs))

    def clone_state(self, index):
        return self._batch.clone(index)

    def restore_state(self, index, state):
        """Puts environment `index` back as it was; self.observations then
        shows its observation as of the clone."""
        self._batch.restore(index, state)

    @property
    def observations(self):
        """The array the library writes observations into (read, never keep)."""
        return self._batch.observations

    def expert_actions(self):
        """The bot pilot's action for each environment's current state, in the
        action set (int32 (num_envs,)). The first call (or expert=True at
        creation) sets the bot following every game; it only watches, the
        games are not changed. With actions='mask' these are the bot's own
        inputs; with 'discrete' its move, fire and weapon (slow moves become
        full-speed ones)."""
        return self._batch.expert_actions()

    def recording(self, index):
        """The recording of environment index's game so far (needs
        keep_inputs), which brumvik-sim --replay plays."""
        return self._batch.recording(index)

    def close(self, **kwargs):
        self._batch.close()  # a step in flight is finished first
        self.closed = True


class BrumvikEnv(_EnvBase):
    """One game with the Gymnasium Env API; options as BrumvikVectorEnv's
    (seed None: the operating system's entropy). After an episode ends, call
    reset() (a step instead starts the next game on a seed from the
    environment's generator)."""

    metadata = {"render_modes": RENDER_MODES, "render_fps": GAME_FPS / _DEFAULTS["frame_skip"]}

    def __init__(self, seed=None, render_mode=None, render_size=FIELD_SIZE, **options):
        self._vector = BrumvikVectorEnv(1, threads=1, seed=None if seed is None else [seed],
                                        copy=False, render_mode=render_mode,
                                        render_size=render_size, **options)
        self.observation_space = self._vector.single_observation_space
        self.action_space = self._vector.single_action_space
        self.render_mode = render_mode
        self.metadata = {**type(self).metadata, "render_fps": self._vector.metadata["render_fps"]}
        self._np_random = None
        self.spec = None

    @property
    def np_random(self):
        if self._np_random is None:
            self._np_random = np.random.default_rng()
        return self._np_random

    @np_random.setter
    def np_random(self, value):
        self._np_random = value

    @property
    def unwrapped(self):
        return self

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def get_action_meanings(self):
        return self._vector.get_action_meanings()

    def _single_info(self, info):
        single = {k: v[0].item() for k, v in info.items() if isinstance(v, np.ndarray)
                  and not k.startswith("_")}
        if "episode" in info:
            e = info["episode"]
            single["episode"] = {"r": float(e["r"][0]), "l": int(e["l"][0]), "t": float(e["t"][0])}
        return single

    def reset(self, *, seed=None, options=None):
        if seed is not None:
            self._np_random = np.random.default_rng(seed)
            self.action_space.seed(seed)
        obs, info = self._vector.reset(seed=None if seed is None else [seed], options=options)
        return obs[0].copy(), self._single_info(info)

    def step(self, action):
        obs, reward, terminated, truncated, info = self._vector.step(np.asarray([action]))
        return (obs[0].copy(), float(reward[0]), bool(terminated[0]), bool(truncated[0]),
                self._single_info(info))

    def render(self):
        """The game's frame, uint8 (height, width, 3), with render_mode 'rgb_array'."""
        frames = self._vector.render()
        return None if frames is None else frames[0]

    def expert_actions(self):
        return int(self._vector.expert_actions()[0])

    def clone_state(self):
        return self._vector.clone_state(0)

    def restore_state(self, state):
        self._vector.restore_state(0, state)
        return self._vector.observations[0].copy()

    def recording(self):
        return self._vector.recording(0)

    def close(self):
        self._vector.close()


# ---- registration -----------------------------------------------------------------

# Every id, with the options it stands for; make() and gymnasium.make() take
# further options as keywords.
ENV_IDS = {
    "Brumvik-v1": {},
    "BrumvikPixels-v1": {"observation": "pixels", "frame_stack": 4},
}


class EnvSpec:
    """What make() made an environment from (gymnasium's EnvSpec when it imports)."""

    def __init__(self, id, kwargs):
        self.id, self.kwargs = id, dict(kwargs)
        self.entry_point = "brumvik.env:BrumvikEnv"
        self.vector_entry_point = "brumvik.env:BrumvikVectorEnv"

    def __repr__(self):
        return f"EnvSpec(id={self.id!r}, kwargs={self.kwargs!r})"


def _options_of(id):
    if id not in ENV_IDS:
        raise BrumvikEnvError(f"no environment {id!r}; the ids are {', '.join(ENV_IDS)}")
    return ENV_IDS[id]


def make(id, **kwargs):
    """The single environment `id` (see ENV_IDS) with kwargs as options, as
    gymnasium.make(id, ...) gives it without wrappers."""
    options = {**_options_of(id), **kwargs}
    env = BrumvikEnv(**options)
    env.spec = EnvSpec(id, options)
    return env


def make_vec(id, num_envs=1, **kwargs):
    """The vector environment `id` of num_envs games, as
    gymnasium.make_vec(id, num_envs, vectorization_mode="vector_entry_point")."""
    options = {**_options_of(id), **kwargs}
    envs = BrumvikVectorEnv(num_envs, **options)
    envs.spec = EnvSpec(id, options)
    return envs


def register_with_gymnasium():
    """Registers every id of ENV_IDS with gymnasium (done on import when
    gymnasium imports); ids already registered are left as they are."""
    if gymnasium is None:
        return False
    registry = getattr(gymnasium.envs.registration, "registry", {})
    for id, options in ENV_IDS.items():
        if id in registry:
            continue
        gymnasium.register(id=id, entry_point="brumvik.env:BrumvikEnv",
                           vector_entry_point="brumvik.env:BrumvikVectorEnv", kwargs=dict(options))
    return True


register_with_gymnasium()
