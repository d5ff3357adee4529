#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Writes the seed corpora of the fuzzers into fuzz/corpus/calls and
fuzz/corpus/load.

A seed of brumvik_fuzz_calls is a short game in its input format (see
fuzz_calls.cpp): an 8-byte seed, then operations, each an opcode byte and its
arguments. A seed of brumvik_fuzz_load is a mode byte and edits of a real save
(see fuzz_load.cpp)."""
import os
import struct

(INIT, SPAWN, MOVE, UPDATE, RENDER, SEED, EDIT_ENEMY, EDIT_HOST, BURST, NULL_WORLD,
 BAD_WORLD_MEMORY, LOAD_COUNTERS) = range(12)
ALL_VALID = 0  # a first mask byte below 192 passes every pointer


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def in_range(v, lo):
    """Encodes v for Input::in_range(lo, hi), for v within the range."""
    return u32(v - lo)


def value(v):
    """Encodes v for Input::value(): raw int32."""
    return bytes([3]) + u32(v)


def n_enemies(n):
    return bytes([2]) + in_range(n, -5) if n <= 30 else bytes([0]) + in_range(n, -5)


def mask(bits=None):
    return bytes([ALL_VALID]) if bits is None else bytes([255, bits])


def spawn(ai, move, x, y, shot, n=24, bits=None):
    return bytes([SPAWN]) + mask(bits) + n_enemies(n) + b"".join(
        value(v) for v in (ai, move, x, y, shot))


def move(keys, speed, shot_type, bits=None):
    return bytes([MOVE]) + mask(bits) + value(keys) + value(speed) + value(shot_type)


def update(difficulty, shot_type, n=24, px=None, py=None, bits=None):
    own = px is None
    out = bytes([UPDATE]) + mask(bits) + n_enemies(n) + value(difficulty) + bytes([1 if own else 0])
    if not own:
        out += value(px) + value(py)
    return out + value(shot_type)


def burst(length, keys, shot_type, difficulty, rapid, spawn_every, ai, mp, x, y, shot,
          long=False):
    return (bytes([BURST, 15 if long else 0]) + in_range(length, 1) + u32(keys) +
            in_range(shot_type, -1) +
            value(difficulty) + bytes([rapid, spawn_every]) + in_range(ai, -1) +
            in_range(mp, -1) + in_range(x, 0) + in_range(y, -30) + in_range(shot, -1))


def edit_enemy(slot, field, v):
    return bytes([EDIT_ENEMY]) + in_range(slot, 0) + in_range(field, 0) + value(v)


def edit_host(which, v):
    return bytes([EDIT_HOST, which]) + value(v)


def render(bits=None):
    return bytes([RENDER]) + mask(bits)


def seed(s):
    return struct.pack("<Q", s)


def load_counters(timer, invincible=0):
    """Every slot's tick counter set to `timer` (1000..1100) through a load."""
    return (bytes([LOAD_COUNTERS]) + (bytes([1]) + in_range(timer, 1000)) * 24 +
            in_range(invincible, 0))


SEEDS = {
    "every-pattern": seed(1) + b"".join(
        spawn(mp % 10 - 1, mp, 40 * (mp + 1), 20 + mp, mp % 10 - 1) for mp in range(-1, 18)) +
    b"".join(burst(30, 16 | (i & 5), i % 3, i % 8, 0, 255, 3, 2, 300, 0, 1) for i in range(4)),
    # Slow drifters and hoverers live long enough for every timed phase.
    "long-game": seed(6) + spawn(7, 0, 100, 60, 6) + spawn(7, 0, 600, 80, 2) +
    spawn(4, 7, 300, 50, 3) + spawn(2, 16, 500, 50, 7) + b"".join(
        burst(40, 16 | (4 if i & 1 else 1), i % 3, 1, 0, 255, 7, 0, 400, 60, 4)
        for i in range(6)),
    "full-bullet-arrays": seed(2) + b"".join(
        burst(30, 16 | 8, 0, 6, 1, 1, i % 9 - 1, 7, 30 * i, 0, 0) for i in range(4)),
    "null-pointers": seed(3) + spawn(1, 3, 100, 50, 0) + b"".join(
        spawn(1, 3, 100, 50, 0, bits=b) + move(31, 5, 0, bits=b) + update(2, 0, bits=b) +
        render(bits=b) for b in range(8)) + render(bits=0x7E) + bytes([NULL_WORLD]),
    "extreme-values": seed(4) + spawn(-2147483648, 2147483647, 2147483647, -2147483648,
                                      2147483647) +
    spawn(2147483647, 12, -2147483648, 2147483647, -2147483648) +
    edit_host(0, 2147483647) + move(-1, 2147483647, 0) + move(-1, -2147483648, 1) +
    edit_host(2, -2147483648) + edit_host(3, 2147483647) + edit_host(4, -2147483648) +
    update(-2147483648, 2, n=1000, px=2147483647, py=-2147483648) +
    update(2147483647, 1, n=-5, px=-2147483648, py=2147483647) +
    burst(30, 0xFFFFFFFF, 2, 2147483647, 1, 1, 8, 16, 760, 300, 8),
    "host-edits": seed(5) + spawn(3, 2, 380, 100, 4) + spawn(7, 16, 200, 100, 5) +
    edit_enemy(0, 0, 2) + edit_enemy(1, 4, -2147483648) + edit_enemy(1, 5, 2147483647) +
    edit_enemy(2, 0, -7) + edit_enemy(2, 1, 2147483647) + edit_enemy(3, 0, 1) +
    edit_enemy(3, 3, 12) + edit_enemy(4, 0, 1) + edit_enemy(4, 6, -2147483648) +
    edit_enemy(23, 0, 1) + edit_enemy(23, 7, 3) +
    burst(30, 16 | 1, 1, 3, 0, 9, 1, 14, 380, 0, 6) + bytes([INIT, SEED]) + seed(9) +
    burst(30, 16 | 4, 2, -20, 1, 3, 5, 11, 500, 100, 7),
    # Tick counters past the movement tables, loaded and then played through.
    "past-the-tables": seed(7) + b"".join(
        spawn(mp % 8, mp, 40 * mp + 60, 40 + 5 * mp, mp % 8) for mp in range(17)) +
    load_counters(1010, 30) + b"".join(
        burst(40, 16 | (4 if i & 1 else 1), i % 3, 2, 0, 255, 1, 5, 300, 60, 3) for i in range(2)),
    # A spread volley every call with no enemy in the way: 42 volleys fill 126
    # of the 128 player-bullet slots, so the next volleys are cut short and
    # must leave the cooldown counting.
    "nearly-full-player-bullets": seed(10) + b"".join(
        edit_host(2, 0) + move(16, 0, i // 43) + update(0, 0, n=0) for i in range(47)),
    # Still enemies on each edge of the contact box around the ship at
    # (380, 500) and one pixel outside it, each met with the ship vulnerable.
    "contact-box-edges": seed(11) + b"".join(
        spawn(0, 0, 380 + dx, 500 + dy, 0) + update(0, 0) + load_counters(1000, 0)
        for dx, dy in ((-30, 0), (40, 0), (0, -20), (0, 20), (-29, 0), (39, 0), (0, -19),
                       (0, 19), (-29, -19), (39, 19))),
    # Teleporters among enemies that never evade: two jumps each, whose draws
    # are judged against an independent generator.
    "teleports": seed(12) + spawn(0, 16, 300, 60, -1) + spawn(0, 16, 500, 80, -1) +
    b"".join(update(0, 0) for _ in range(125)),
    "long-burst": seed(8) + spawn(5, 9, 300, 40, 0) + spawn(0, 3, 500, 40, 1) +
    burst(1100, 16 | 1, 2, 1, 0, 97, 6, 13, 200, 20, 5, long=True),
}


def edits(*pairs):
    """(offset, byte) pairs written into a real save."""
    return b"".join(struct.pack("<HB", at, v) for at, v in pairs)


PLAYER_BULLETS_AT, ENEMY_BULLETS_AT = 16, 16 + 128 * 20
TIMERS_AT = ENEMY_BULLETS_AT + 128 * 40

LOAD_SEEDS = {
    "raw-header": bytes([0]) + b"BRMV" + struct.pack("<HHII", 1, 0, 7832, 0),
    "intact-save": bytes([1]),
    "bullet-fields": bytes([5]) + edits((PLAYER_BULLETS_AT, 1), (PLAYER_BULLETS_AT + 7, 0x80),
                                        (PLAYER_BULLETS_AT + 19, 0x7F),
                                        (ENEMY_BULLETS_AT + 11, 0xFF)),
    "counters": bytes([9]) + edits((TIMERS_AT + 3, 0x80), (TIMERS_AT + 96, 61)),
    "short-buffer": bytes([0x82]) + edits((4, 2)) + b"\x10",
    "stale-checksum": bytes([3]) + edits((100, 1)),
}


def write(folder, seeds):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", folder)
    os.makedirs(out, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


def main():
    write("calls", SEEDS)
    write("load", LOAD_SEEDS)


if __name__ == "__main__":
    main()
