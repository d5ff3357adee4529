# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The records shared with the library, and the host memory its calls fill."""

import ctypes

from .constants import MAX_BULLETS, MAX_ENEMIES

Int32 = ctypes.c_int32
BulletRow = Int32 * MAX_BULLETS


class Enemy(ctypes.Structure):
    """One enemy: nine int32, 36 bytes, laid out exactly as the C record."""

    _fields_ = [
        ("active", Int32),
        ("x", Int32),
        ("y", Int32),
        ("move_pattern", Int32),
        ("vx", Int32),
        ("vy", Int32),
        ("shot_timer", Int32),
        ("ai_type", Int32),
        ("shot_pattern", Int32),
    ]

    def __repr__(self):
        fields = ", ".join(f"{name}={getattr(self, name)}" for name, _ in self._fields_)
        return f"Enemy({fields})"


class EnemySpec(ctypes.Structure):
    """An enemy to spawn (BrumvikEnemySpec): its fields by name, in the Enemy
    record's order, every one 0 unless given."""

    _fields_ = [
        ("x", Int32),
        ("y", Int32),
        ("move_pattern", Int32),
        ("ai_type", Int32),
        ("shot_pattern", Int32),
    ]


class EnemyGone(ctypes.Structure):
    """One enemy that left the game during a tick (BrumvikEnemyGone)."""

    _fields_ = [
        ("slot", Int32),    # the enemy's index in the host's array
        ("cause", Int32),   # GONE_DESTROYED, GONE_RAMMED or GONE_ESCAPED
        ("bullet", Int32),  # destroyed: the player bullet's slot; else -1
        ("x", Int32),       # destroyed: where the bullet hit; else the enemy's position
        ("y", Int32),
    ]

    def __repr__(self):
        fields = ", ".join(f"{name}={getattr(self, name)}" for name, _ in self._fields_)
        return f"EnemyGone({fields})"


class HostActions(ctypes.Structure):
    """What the host's own calls did since the last tick began
    (BrumvikHostActions), filled by World.get_host_actions."""

    _fields_ = [
        ("enemy_bullets_cleared", Int32),  # by clear_enemy_bullets
        ("invincible_set", Int32),         # by set_invincible; -1 if not called
    ]


class TickEvents(ctypes.Structure):
    """What the last tick did (BrumvikTickEvents), filled by World.get_tick_events."""

    _fields_ = [
        ("gone_count", Int32),
        ("gone_slots", EnemyGone * MAX_ENEMIES),
        ("ship_hit", Int32),        # SHIP_UNHURT, SHIP_HIT_BY_BULLET or SHIP_HIT_BY_ENEMY
        ("ship_hit_by", Int32),     # the enemy bullet's slot or the rammer's slot; -1
        ("ship_hit_x", Int32),
        ("ship_hit_y", Int32),
        ("enemy_bullets_fired", Int32),
    ]

    @property
    def gone(self):
        """The enemies that went, in the order they went."""
        return list(self.gone_slots[:self.gone_count])


def new_enemies(count=MAX_ENEMIES):
    """A zeroed array of `count` Enemy records (every slot free), owned by Python."""
    if not 0 <= count <= MAX_ENEMIES:
        raise ValueError(f"the library processes at most {MAX_ENEMIES} enemies, not {count}")
    return (Enemy * count)()


class RenderData:
    """The buffers that get_render_data fills: the invulnerability counter and,
    for each of the 128 bullet slots per side, the kind / active flag and the
    position. Free slots hold kind / active 0 and their last position."""

    def __init__(self):
        self.invincible = Int32()
        self.pb_kind = BulletRow()
        self.pb_x = BulletRow()
        self.pb_y = BulletRow()
        self.eb_active = BulletRow()
        self.eb_x = BulletRow()
        self.eb_y = BulletRow()

    def arguments(self):
        """The seven buffers in the order of GetRenderData's parameters."""
        return (self.invincible, self.pb_kind, self.pb_x, self.pb_y,
                self.eb_active, self.eb_x, self.eb_y)

    def player_bullets(self):
        """(slot, kind, x, y) of every player bullet in flight."""
        return [(i, self.pb_kind[i], self.pb_x[i], self.pb_y[i])
                for i in range(MAX_BULLETS) if self.pb_kind[i] != 0]

    def enemy_bullets(self):
        """(slot, x, y) of every enemy bullet in flight."""
        return [(i, self.eb_x[i], self.eb_y[i])
                for i in range(MAX_BULLETS) if self.eb_active[i] != 0]


def new_render_data():
    """Freshly allocated, zeroed render buffers."""
    return RenderData()
