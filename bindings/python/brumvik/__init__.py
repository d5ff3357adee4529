# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Python binding of libbrumvik, the game logic of a 2D shoot-'em-up, over
ctypes (standard library only).

    import ctypes, brumvik
    lib = brumvik.load()                  # the built-in world, as brumvik.classic; or
                                          # load("/path/to/libbrumvik.so.1")
    enemies = brumvik.new_enemies()       # 24 free Enemy slots
    px, py, cooldown = (ctypes.c_int32(v) for v in (380, 500, 0))
    lib.seed_random(42)
    lib.init_game_session()
    lib.spawn_enemy(enemies, x=400, y=-30, move_pattern=3, shot_pattern=1)
    lib.move_player_and_shoot(brumvik.KEY_FIRE, px, py, 5, cooldown, brumvik.WEAPON_SPREAD)

The library is found from an explicit path, else $BRUMVIK_LIBRARY, else the
installed location. brumvik.World runs an independent game of its own.
"""

__version__ = "1.1.0"  # the library's version

from .constants import *  # noqa: F401,F403
from .game import (BrumvikError, ClassicWorld, Library, World, code_paths, default_library,
                   diff_saves, keep_plain_code, version, version_string)
from .library import ENVIRONMENT_VARIABLE, find_library, load_library
from .records import (Enemy, EnemyGone, EnemySpec, HostActions, RenderData, TickEvents, new_enemies,
                      new_render_data)


def load(path=None):
    """Loads libbrumvik (see find_library) and returns its ClassicWorld."""
    return ClassicWorld(path)


def __getattr__(name):
    # brumvik.classic: the built-in world of the library find_library() finds,
    # loaded on first use.
    if name == "classic":
        return default_library()
    raise AttributeError(f"module 'brumvik' has no attribute {name!r}")
