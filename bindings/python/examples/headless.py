#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""A headless host: a scripted wave of enemies against a ship that follows the
nearest one and keeps firing. Plays a few hundred ticks and prints the score.

    BRUMVIK_LIBRARY=build/dev/brumvik/libbrumvik.so \
        python3 bindings/python/examples/headless.py --ticks 600 --seed 7
"""

import argparse
import ctypes
import sys
from pathlib import Path

try:
    import brumvik
except ImportError:  # not installed: the package beside this example
    sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
    import brumvik

SPAWN_EVERY = 25        # ticks between two enemies
SHIP_SPEED = 5          # pixels per held direction and tick
SHIP_HALF_WIDTH = 18    # the ship's volley starts at px + 18
DIFFICULTY = 2


def spawn_wave(world, enemies, tick):
    """One enemy every SPAWN_EVERY ticks, cycling through patterns and profiles."""
    if tick % SPAWN_EVERY:
        return
    n = tick // SPAWN_EVERY
    world.order_spawn_enemy(enemies,
                            ai_type=n % (brumvik.AI_PROFILE_COUNT + 1),
                            move_pattern=n % brumvik.MOVE_PATTERN_COUNT,
                            x=80 + (n * 130) % 640, y=-20,
                            shot_pattern=n % brumvik.SHOT_PATTERN_COUNT)


def steer(enemies, px):
    """Keys that bring the ship under the lowest enemy on the field, firing."""
    targets = [e for e in enemies if e.active and 0 <= e.y < brumvik.FIELD_HEIGHT]
    keys = brumvik.KEY_FIRE
    if targets:
        aim = max(targets, key=lambda e: e.y).x + SHIP_HALF_WIDTH
        if aim < px + SHIP_HALF_WIDTH - SHIP_SPEED:
            keys |= brumvik.KEY_LEFT
        elif aim > px + SHIP_HALF_WIDTH + SHIP_SPEED:
            keys |= brumvik.KEY_RIGHT
    return keys


def play(ticks, seed, library=None):
    with brumvik.World(brumvik.load(library)) as world:
        enemies = brumvik.new_enemies()
        px, py, cooldown, score, lives = (ctypes.c_int32(v) for v in (380, 540, 0, 0, 3))
        world.seed_random(seed)
        world.init_game_session()
        render = brumvik.new_render_data()
        for tick in range(ticks):
            spawn_wave(world, enemies, tick)
            world.move_player_and_shoot(steer(enemies, px.value), px, py, SHIP_SPEED,
                                        cooldown, brumvik.WEAPON_SPREAD)
            world.update_game_objects(enemies, DIFFICULTY, px.value, py.value, score, lives,
                                      brumvik.WEAPON_SPREAD)
            world.get_render_data(render)  # what a drawing host would draw now
        return score.value, lives.value, len(render.enemy_bullets())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ticks", type=int, default=600)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--library", help="path of libbrumvik (default: $BRUMVIK_LIBRARY, "
                                          "then the installed one)")
    args = parser.parse_args()
    score, lives, bullets = play(args.ticks, args.seed, args.library)
    print(f"ticks {args.ticks} score {score} lives {lives} enemy bullets {bullets}")


if __name__ == "__main__":
    main()
