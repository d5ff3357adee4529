# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Whole bot games through libbrumvik_sweep (the game library's C entry for
sweeps), over ctypes.

The library is found from $BRUMVIK_SWEEP_LIBRARY, else where it is installed
or built beside the libbrumvik that brumvik.find_library() names, else by
soname (brumvik.library.find_companion)."""

import ctypes
import os

from ..library import find_companion

ENVIRONMENT_VARIABLE = "BRUMVIK_SWEEP_LIBRARY"
SONAME = "libbrumvik_sweep.so.1"
ABI = 1
MAX_LIVES_LOST = 16

OUTCOMES = {0: "game over", 1: "cleared", 2: "tick limit"}
CAUSES = {1: "contact", 2: "shot"}


class _Game(ctypes.Structure):
    _fields_ = [("ticks", ctypes.c_int64), ("score", ctypes.c_int32), ("lives", ctypes.c_int32),
                ("waves", ctypes.c_int32), ("end_difficulty", ctypes.c_int32),
                ("outcome", ctypes.c_int32), ("lives_lost", ctypes.c_int32)]


class _LifeLost(ctypes.Structure):
    _fields_ = [("tick", ctypes.c_int64), ("wave", ctypes.c_int32), ("difficulty", ctypes.c_int32),
                ("cause", ctypes.c_int32), ("move_pattern", ctypes.c_int32),
                ("shot_pattern", ctypes.c_int32), ("reserved", ctypes.c_int32),
                ("wave_name", ctypes.c_char * 48)]


class ScriptError(ValueError):
    """A wave script that does not parse; str() is "file:line: what was expected"."""


def find_sweep_library():
    return os.environ.get(ENVIRONMENT_VARIABLE) or find_companion(SONAME, "game/sweep")


_dll = None


def library():
    """libbrumvik_sweep, loaded once per process with its prototypes declared."""
    global _dll
    if _dll is None:
        where = find_sweep_library()
        try:
            dll = ctypes.CDLL(where)
        except OSError as error:
            raise OSError(f"cannot load libbrumvik_sweep from {where!r} ({error}); "
                          f"set {ENVIRONMENT_VARIABLE} or install the library") from error
        script = ctypes.c_void_p
        for name, restype, argtypes in [
                ("BrumvikSweepAbi", ctypes.c_int32, []),
                ("BrumvikSweepParseScript", script,
                 [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]),
                ("BrumvikSweepDefaultCampaign", script, []),
                ("BrumvikSweepFreeScript", None, [script]),
                ("BrumvikSweepScriptHash", ctypes.c_uint64, [script]),
                ("BrumvikSweepScriptName", ctypes.c_char_p, [script]),
                ("BrumvikSweepScriptWaveName", ctypes.c_char_p, [script, ctypes.c_int32]),
                ("BrumvikSweepPlayBotGame", ctypes.c_int32,
                 [script, ctypes.c_uint64, ctypes.c_int32, ctypes.c_int64,
                  ctypes.POINTER(_Game), ctypes.POINTER(_LifeLost), ctypes.c_int32])]:
            function = getattr(dll, name)
            function.restype = restype
            function.argtypes = argtypes
        if dll.BrumvikSweepAbi() != ABI:
            raise OSError(f"{where}: libbrumvik_sweep ABI {dll.BrumvikSweepAbi()}, "
                          f"this binding needs {ABI}")
        _dll = dll
    return _dll


class Script:
    """A parsed wave script; text None means the built-in campaign."""

    def __init__(self, text=None, name="script"):
        dll = library()
        if text is None:
            self._handle = dll.BrumvikSweepDefaultCampaign()
            if not self._handle:
                raise MemoryError("cannot make the built-in campaign")
        else:
            error = ctypes.create_string_buffer(512)
            self._handle = dll.BrumvikSweepParseScript(text.encode(), name.encode(), error,
                                                       len(error))
            if not self._handle:
                raise ScriptError(error.value.decode(errors="replace"))
        self.name = dll.BrumvikSweepScriptName(self._handle).decode()
        self.hash = f"{dll.BrumvikSweepScriptHash(self._handle):016x}"
        self.wave_names = []
        while (name := dll.BrumvikSweepScriptWaveName(self._handle, len(self.wave_names))) is not None:
            self.wave_names.append(name.decode(errors="replace"))

    def play_bot_game(self, seed, difficulty, tick_limit):
        """(game fields as a dict, [life lost dicts]) of one whole bot game."""
        game = _Game()
        lost = (_LifeLost * MAX_LIVES_LOST)()
        status = library().BrumvikSweepPlayBotGame(self._handle, seed, difficulty, tick_limit,
                                                   ctypes.byref(game), lost, MAX_LIVES_LOST)
        if status != 0:
            raise ValueError(f"cannot play seed {seed} at difficulty {difficulty} "
                             f"to tick {tick_limit}")
        fields = {name: getattr(game, name) for name, _ in _Game._fields_}
        fields["outcome"] = OUTCOMES[game.outcome]
        lives = [{"tick": lost[i].tick, "wave": lost[i].wave, "difficulty": lost[i].difficulty,
                  "cause": CAUSES[lost[i].cause], "move_pattern": lost[i].move_pattern,
                  "shot_pattern": lost[i].shot_pattern,
                  "wave_name": lost[i].wave_name.decode(errors="replace")}
                 for i in range(min(game.lives_lost, MAX_LIVES_LOST))]
        return fields, lives

    def __del__(self):
        if getattr(self, "_handle", None):
            library().BrumvikSweepFreeScript(self._handle)
            self._handle = None
