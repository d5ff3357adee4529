# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Typed wrappers of the six entry points, for the built-in world
(ClassicWorld) and for worlds of their own (World).

Arrays are passed whole: n_enemies is the length of the Enemy array unless
given. The host's in/out counters (px, py, cooldown, score, lives) are
ctypes.c_int32 objects that the calls update in place."""

import ctypes
import threading
import warnings

from .constants import MAX_BULLETS
from .library import load_library
from .records import EnemySpec, HostActions, RenderData, TickEvents

INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


class BrumvikError(Exception):
    """A status other than BRUMVIK_OK from loading a saved world."""

    def __init__(self, status, description):
        super().__init__(f"{description} (status {status})")
        self.status = status


def _int32(name, value):
    """value unchanged; ctypes would wrap an int outside int32 silently."""
    if isinstance(value, int) and not INT32_MIN <= value <= INT32_MAX:
        raise ValueError(f"{name} {value} is outside int32")
    return value


def _render_buffers(render):
    """The seven buffers of `render`, each checked to hold what the library
    writes: an int32, then 128 int32 per row."""
    if not isinstance(render, RenderData):
        raise ValueError(f"render data must be a RenderData, not {type(render).__name__}")
    buffers = render.arguments()
    if type(buffers[0]) is not ctypes.c_int32:
        raise ValueError("invincible must be a ctypes.c_int32")
    for buffer in buffers[1:]:
        if not (isinstance(buffer, ctypes.Array) and buffer._type_ is ctypes.c_int32
                and len(buffer) >= MAX_BULLETS):
            raise ValueError(f"each bullet row must be a ctypes.c_int32 array of at least "
                             f"{MAX_BULLETS} entries, got {buffer!r}")
    return buffers


def _enemy_count(enemies, n_enemies):
    """n_enemies, defaulting to the array's length and never beyond it."""
    try:
        length = len(enemies)
    except TypeError:  # a bare pointer: the caller vouches for n_enemies
        length = None
    if n_enemies is None:
        if length is None:
            raise TypeError("pass n_enemies with an Enemy pointer")
        return length
    if length is not None and n_enemies > length:
        raise ValueError(f"n_enemies {n_enemies} exceeds the array's {length} records")
    return _int32("n_enemies", n_enemies)


class _Game:
    """The six entry points over a `_call(name, *args)` that supplies the world,
    and the tools every world has (spawning by field name, tick events, save,
    load, hash) over `_tool(name, *args)`.

    ctypes lets other Python threads run while a call is in the library, so
    each world's calls are serialised here: the library requires that calls
    on one world never overlap."""

    def init_game_session(self):
        self._call("InitGameSession")

    def order_spawn_enemy(self, enemies, ai_type, move_pattern, x, y, shot_pattern,
                          *, n_enemies=None):
        """Writes a new enemy into the lowest free slot. Note ai_type before
        move_pattern, as in the C function."""
        count = _enemy_count(enemies, n_enemies)
        self._call("OrderSpawnEnemy", enemies, count, _int32("ai_type", ai_type),
                   _int32("move_pattern", move_pattern), _int32("x", x), _int32("y", y),
                   _int32("shot_pattern", shot_pattern))

    def spawn_enemy(self, enemies, *, x=0, y=0, move_pattern=0, ai_type=0, shot_pattern=0,
                    n_enemies=None):
        """Writes a new enemy, given by field name, into the lowest free slot
        and returns that slot, or -1 when every slot is taken."""
        count = _enemy_count(enemies, n_enemies)
        spec = EnemySpec(_int32("x", x), _int32("y", y), _int32("move_pattern", move_pattern),
                         _int32("ai_type", ai_type), _int32("shot_pattern", shot_pattern))
        return self._tool("SpawnEnemy", enemies, count, ctypes.byref(spec))

    def move_player_and_shoot(self, keys, px, py, speed, cooldown, shot_type):
        self._call("MovePlayerAndShoot", _int32("keys", keys), px, py, _int32("speed", speed),
                   cooldown, _int32("shot_type", shot_type))

    def update_game_objects(self, enemies, difficulty, px, py, score, lives, shot_type,
                            *, n_enemies=None):
        """One tick. px and py by value (ints); score and lives are c_int32."""
        count = _enemy_count(enemies, n_enemies)
        self._call("UpdateGameObjects", enemies, count, _int32("difficulty", difficulty),
                   _int32("px", px), _int32("py", py), score, lives, _int32("shot_type", shot_type))

    def get_render_data(self, into=None):
        """Fills `into` (new RenderData if None) and returns it; raises
        ValueError if its buffers are not all there and large enough."""
        render = RenderData() if into is None else into
        self._call("GetRenderData", *_render_buffers(render))
        return render

    def get_tick_events(self, into=None):
        """What the last update_game_objects did: fills `into` (a new
        TickEvents if None) and returns it. `.gone` lists the enemies that
        went (slot, cause, bullet, x, y) in order; ship_hit says what hit the
        ship; enemy_bullets_fired counts the bullets the enemies placed."""
        events = TickEvents() if into is None else into
        self._tool("GetTickEvents", ctypes.byref(events))
        return events

    def save(self):
        """The complete state of the world as bytes (little-endian, checksummed)."""
        buffer = ctypes.create_string_buffer(self._dll.BrumvikGetSaveSize())
        self._check(self._tool("SaveWorld", buffer, len(buffer)))
        return buffer.raw

    def load(self, data):
        """Restores a saved state; raises BrumvikError and leaves the world as
        it was when the data is not a valid save."""
        data = bytes(data)
        self._check(self._tool("LoadWorld", data, len(data)))

    def hash(self):
        """A 64-bit hash of every value the world holds (BrumvikHashWorld):
        equal on every platform for equal states."""
        return self._tool("HashWorld")

    def _check(self, status):
        if status != 0:
            raise BrumvikError(status, self._dll.BrumvikDescribeStatus(status).decode())

    def seed_random(self, seed):
        """seed is a uint64; ctypes would wrap anything outside silently."""
        if not 0 <= seed < 2**64:
            raise ValueError(f"seed {seed} is not a uint64")
        self._call("SeedRandom", seed)


class ClassicWorld(_Game):
    """A loaded libbrumvik; its methods act on the library's built-in world,
    the one the classic C calls reach (brumvik.classic is the default one)."""

    # The built-in world's name of each tool that worlds have.
    _CLASSIC_TOOLS = {
        "SpawnEnemy": "BrumvikSpawnClassicEnemy",
        "GetTickEvents": "BrumvikGetClassicTickEvents",
        "SaveWorld": "BrumvikSaveClassicWorld",
        "LoadWorld": "BrumvikLoadClassicWorld",
        "HashWorld": "BrumvikHashClassicWorld",
    }

    def __init__(self, path=None):
        self.dll = load_library(path)
        self._dll = self.dll

    def _call(self, name, *args):
        with _built_in_world_lock:  # one built-in world per process
            return getattr(self.dll, name)(*args)

    def _tool(self, name, *args):
        return self._call(self._CLASSIC_TOOLS[name], *args)

    def describe_status(self, status):
        return self.dll.BrumvikDescribeStatus(status).decode()

    def version(self):
        """The loaded library's version as one number, MAJOR * 10000 + MINOR *
        100 + PATCH (1.1.0 is 10100), as BrumvikVersion gives it."""
        return self.dll.BrumvikVersion()

    def version_string(self):
        """The same as text, "MAJOR.MINOR.PATCH"."""
        return self.dll.BrumvikVersionString().decode()

    def diff_saves(self, a, b):
        """How two saves differ: (the number of differing values, the first as
        text, "enemy bullet 17 vx: 3.0999999999999996 vs 3.1"); BrumvikError
        if either is not an intact save."""
        a, b = bytes(a), bytes(b)
        text = ctypes.create_string_buffer(256)
        differing = ctypes.c_int32()
        status = self.dll.BrumvikDiffSaves(a, len(a), b, len(b), text, len(text),
                                           ctypes.byref(differing))
        if status != 0:
            raise BrumvikError(status, self.describe_status(status))
        return differing.value, text.value.decode()


def diff_saves(a, b):
    """ClassicWorld.diff_saves on the default library."""
    return default_library().diff_saves(a, b)


def version():
    """ClassicWorld.version on the default library: 10100 for 1.1.0."""
    return default_library().version()


def version_string():
    """ClassicWorld.version_string on the default library: "1.1.0"."""
    return default_library().version_string()


def code_paths():
    """The CODE_* bits of the code the library runs now (0: the plain code)."""
    return default_library().dll.BrumvikGetCodePaths()


def keep_plain_code(plain):
    """True: the plain code from now on (every path gives the same bits);
    False: the processor's best again."""
    default_library().dll.BrumvikKeepPlainCode(1 if plain else 0)


_built_in_world_lock = threading.Lock()
_default = None
_default_lock = threading.Lock()


def default_library():
    """The library found by find_library(), loaded once per process."""
    global _default
    with _default_lock:
        if _default is None:
            _default = ClassicWorld()
        return _default


class Library(ClassicWorld):
    """The 1.0 name of ClassicWorld; goes in 2.0."""

    def __init__(self, path=None):
        warnings.warn("brumvik.Library is deprecated since 1.1.0: use brumvik.ClassicWorld "
                      "(or brumvik.classic)", DeprecationWarning, stacklevel=2)
        super().__init__(path)


def _world_from_save(data):
    """A new World on the default library, holding the saved state (unpickling)."""
    world = World()
    world.load(data)
    return world


class World(_Game):
    """An independent game of its own (BrumvikCreateWorld), destroyed by
    close(), by leaving a `with` block, or when collected.

    copy.copy, copy.deepcopy and pickle make a new world holding this one's
    saved state: never a second handle on the same world."""

    def __init__(self, library=None):
        self.library = library or default_library()
        self._dll = self.library.dll
        self._lock = threading.Lock()
        self._handle = self._dll.BrumvikCreateWorld()
        if not self._handle:
            raise MemoryError("BrumvikCreateWorld could not allocate a world")

    def _call(self, name, *args):
        with self._lock:
            return getattr(self._dll, "Brumvik" + name)(self._live_handle(), *args)

    def _tool(self, name, *args):
        return self._call(name, *args)

    def _live_handle(self):
        if not self._handle:
            raise ValueError("this world has been closed")
        return self._handle

    def clear_enemy_bullets(self, x=0, y=0, radius=-1):
        """Frees the enemy bullets within `radius` px of (x, y), every one if
        radius is negative (the default); returns how many it freed."""
        return self._call("ClearEnemyBullets", _int32("x", x), _int32("y", y),
                          _int32("radius", radius))

    def set_invincible(self, ticks):
        """Sets the invulnerability counter, held to 0..MAX_INVINCIBLE_TICKS."""
        self._call("SetInvincible", _int32("ticks", ticks))

    def get_host_actions(self, into=None):
        """What clear_enemy_bullets and set_invincible did since the last tick
        began: fills `into` (a new HostActions if None) and returns it."""
        actions = HostActions() if into is None else into
        self._call("GetHostActions", ctypes.byref(actions))
        return actions

    def close(self):
        with self._lock:
            if self._handle:
                self._dll.BrumvikDestroyWorld(self._handle)
                self._handle = None

    def __copy__(self):
        twin = World(self.library)
        twin.load(self.save())
        return twin

    def __deepcopy__(self, memo):
        return self.__copy__()

    def __reduce__(self):
        return _world_from_save, (self.save(),)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        if getattr(self, "_handle", None):
            self.close()
