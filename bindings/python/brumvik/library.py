# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Finding libbrumvik and declaring every exported function's prototype.

Every foreign function gets its argtypes and restype, so a call with a wrong
number or type of arguments raises ctypes.ArgumentError (or TypeError) in
Python before anything reaches the library."""

import ctypes
import os
from pathlib import Path

from .records import Enemy, EnemySpec, HostActions, TickEvents

ENVIRONMENT_VARIABLE = "BRUMVIK_LIBRARY"
# The prototypes below are those of this ABI, the one the soname names; the
# tests check it against the library they are run with.
SONAME = "libbrumvik.so.1"

_I32 = ctypes.c_int32
_P_I32 = ctypes.POINTER(ctypes.c_int32)
_P_ENEMY = ctypes.POINTER(Enemy)


class WorldHandle(ctypes.Structure):
    """The opaque BrumvikWorld; only pointers to it cross the boundary."""


_WORLD = ctypes.POINTER(WorldHandle)
_SIZE = ctypes.c_size_t

# name: (restype, argtypes), as in brumvik.h.
_RENDER_ARGS = [_P_I32] * 7
PROTOTYPES = {
    "InitGameSession": (None, []),
    "OrderSpawnEnemy": (None, [_P_ENEMY, _I32, _I32, _I32, _I32, _I32, _I32]),
    "MovePlayerAndShoot": (None, [_I32, _P_I32, _P_I32, _I32, _P_I32, _I32]),
    "UpdateGameObjects": (None, [_P_ENEMY, _I32, _I32, _I32, _I32, _P_I32, _P_I32, _I32]),
    "GetRenderData": (None, _RENDER_ARGS),
    "SeedRandom": (None, [ctypes.c_uint64]),
    "BrumvikCreateWorld": (_WORLD, []),
    "BrumvikDestroyWorld": (None, [_WORLD]),
    "BrumvikGetWorldSize": (_SIZE, []),
    "BrumvikGetWorldAlignment": (_SIZE, []),
    "BrumvikInitWorld": (_WORLD, [ctypes.c_void_p, _SIZE]),
    "BrumvikInitGameSession": (None, [_WORLD]),
    "BrumvikOrderSpawnEnemy": (None, [_WORLD, _P_ENEMY, _I32, _I32, _I32, _I32, _I32, _I32]),
    "BrumvikMovePlayerAndShoot": (None, [_WORLD, _I32, _P_I32, _P_I32, _I32, _P_I32, _I32]),
    "BrumvikUpdateGameObjects": (None, [_WORLD, _P_ENEMY, _I32, _I32, _I32, _I32,
                                        _P_I32, _P_I32, _I32]),
    "BrumvikGetRenderData": (None, [_WORLD] + _RENDER_ARGS),
    "BrumvikSeedRandom": (None, [_WORLD, ctypes.c_uint64]),
    "BrumvikSpawnEnemy": (_I32, [_WORLD, _P_ENEMY, _I32, ctypes.POINTER(EnemySpec)]),
    "BrumvikGetTickEvents": (None, [_WORLD, ctypes.POINTER(TickEvents)]),
    "BrumvikClearEnemyBullets": (_I32, [_WORLD, _I32, _I32, _I32]),
    "BrumvikSetInvincible": (None, [_WORLD, _I32]),
    "BrumvikGetHostActions": (None, [_WORLD, ctypes.POINTER(HostActions)]),
    "BrumvikGetSaveSize": (_SIZE, []),
    "BrumvikSaveWorld": (_I32, [_WORLD, ctypes.c_void_p, _SIZE]),
    "BrumvikLoadWorld": (_I32, [_WORLD, ctypes.c_void_p, _SIZE]),
    "BrumvikDescribeStatus": (ctypes.c_char_p, [_I32]),
    "BrumvikHashWorld": (ctypes.c_uint64, [_WORLD]),
    "BrumvikHashClassicWorld": (ctypes.c_uint64, []),
    "BrumvikSpawnClassicEnemy": (_I32, [_P_ENEMY, _I32, ctypes.POINTER(EnemySpec)]),
    "BrumvikGetClassicTickEvents": (None, [ctypes.POINTER(TickEvents)]),
    "BrumvikSaveClassicWorld": (_I32, [ctypes.c_void_p, _SIZE]),
    "BrumvikLoadClassicWorld": (_I32, [ctypes.c_void_p, _SIZE]),
    "BrumvikGetCodePaths": (_I32, []),
    "BrumvikKeepPlainCode": (None, [_I32]),
    "BrumvikDiffSaves": (_I32, [ctypes.c_void_p, _SIZE, ctypes.c_void_p, _SIZE,
                             ctypes.c_char_p, _SIZE, _P_I32]),
    "BrumvikVersion": (_I32, []),
    "BrumvikVersionString": (ctypes.c_char_p, []),
}


def _installed_library():
    try:
        from ._location import LIBRARY  # written by the install
    except ImportError:  # the source tree: no library installed beside it
        return None
    return (Path(__file__).resolve().parent / LIBRARY).resolve()


def find_library(path=None):
    """The library to load: `path` if given, else $BRUMVIK_LIBRARY, else the
    installed library (the one installed with this package, else by soname
    through the dynamic loader's search: LD_LIBRARY_PATH, ld.so.cache).
    Returns a path or a name for ctypes.CDLL."""
    if path is not None:
        return os.fspath(path)
    from_env = os.environ.get(ENVIRONMENT_VARIABLE)
    if from_env:
        return from_env
    installed = _installed_library()
    return str(installed) if installed and installed.is_file() else SONAME


def find_companion(soname, build_folder):
    """One of the native libraries the Python modules load (brumvik.env's,
    brumvik.sweep's), found beside the libbrumvik that find_library() names:
    in its brumvik/ folder (cmake --install, the wheel, the Debian package),
    beside it, or where a build tree puts it (build_folder, relative to the
    build's top); else its soname, for the dynamic loader to find."""
    core = Path(find_library())
    if core.parent != Path("."):
        for candidate in (core.parent / "brumvik" / soname, core.parent / soname,
                          core.parent.parent / build_folder / soname):
            if candidate.is_file():
                return str(candidate)
    return soname


def load_library(path=None):
    """Loads libbrumvik and declares its prototypes; raises OSError naming
    where it looked when there is no library to load."""
    where = find_library(path)
    try:
        dll = ctypes.CDLL(where)
    except OSError as error:
        raise OSError(f"cannot load libbrumvik from {where!r} ({error}); pass a path, "
                      f"set {ENVIRONMENT_VARIABLE} or install the library") from error
    for name, (restype, argtypes) in PROTOTYPES.items():
        function = getattr(dll, name)
        function.restype = restype
        function.argtypes = argtypes
    return dll
