# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""What a careless host may do is refused, or made safe: copies of worlds,
render buffers of the wrong shape, integers ctypes would wrap."""

import copy
import ctypes
import pickle
import unittest

from .support import brumvik, counters, library
from .test_world import play


class Misuse(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = library()

    def test_copies_of_a_world_are_worlds_of_their_own(self):
        makers = {"copy": copy.copy, "deepcopy": copy.deepcopy,
                  "pickle": lambda w: pickle.loads(pickle.dumps(w))}
        for name, make in makers.items():
            with self.subTest(name):
                world = brumvik.World(self.lib)
                play(world, 30, seed=5)
                saved = world.save()
                twin = make(world)
                world.close()
                self.assertEqual(twin.save(), saved)
                with brumvik.World(self.lib) as fresh:
                    fresh.load(saved)
                    self.assertEqual(play(twin, 60), play(fresh, 60))
                twin.close()

    def test_a_copy_of_a_closed_world_is_refused(self):
        world = brumvik.World(self.lib)
        world.close()
        for make in (copy.copy, copy.deepcopy, pickle.dumps):
            with self.assertRaises(ValueError):
                make(world)

    def test_render_buffers_of_the_wrong_shape_are_refused(self):
        def with_buffer(name, value):
            render = brumvik.RenderData()
            setattr(render, name, value)
            return render
        wrong = {
            "short row": with_buffer("pb_x", (ctypes.c_int32 * 4)()),
            "row of int16": with_buffer("eb_y", (ctypes.c_int16 * 128)()),
            "list for a row": with_buffer("eb_active", [0] * 128),
            "int64 counter": with_buffer("invincible", ctypes.c_int64()),
            "not render data": object(),
        }
        with brumvik.World(self.lib) as world:
            play(world, 20, seed=3)
            for what, render in wrong.items():
                for game in (world, self.lib):
                    with self.subTest(what, game=type(game).__name__):
                        with self.assertRaises(ValueError):
                            game.get_render_data(render)
            self.assertEqual(len(world.get_render_data().pb_x), brumvik.MAX_BULLETS)

    def test_integers_outside_int32_are_refused_not_wrapped(self):
        enemies = brumvik.new_enemies()
        px, py, cooldown, score, lives = counters(380, 400, 0, 0, 3)
        calls = {
            "px": lambda g: g.update_game_objects(enemies, 0, 2**32 + 5, 400, score, lives, 0),
            "difficulty": lambda g: g.update_game_objects(enemies, 2**40, 380, 400, score, lives, 0),
            "shot_type": lambda g: g.update_game_objects(enemies, 0, 380, 400, score, lives, -2**31 - 1),
            "keys": lambda g: g.move_player_and_shoot(2**31, px, py, 5, cooldown, 0),
            "speed": lambda g: g.move_player_and_shoot(16, px, py, 2**32 + 6, cooldown, 0),
            "x": lambda g: g.order_spawn_enemy(enemies, 0, 3, 2**31, 0, 0),
            "move_pattern": lambda g: g.order_spawn_enemy(enemies, 0, 2**32 + 3, 10, 0, 0),
        }
        with brumvik.World(self.lib) as world:
            world.seed_random(1)
            before = world.save()
            for what, call in calls.items():
                with self.subTest(what):
                    with self.assertRaises(ValueError):
                        call(world)
            self.assertEqual(world.save(), before)
        self.assertEqual([e.active for e in enemies], [0] * brumvik.MAX_ENEMIES)
        self.assertEqual((px.value, py.value, score.value, lives.value), (380, 400, 0, 3))
        # The limits themselves pass.
        with brumvik.World(self.lib) as world:
            world.update_game_objects(enemies, 2**31 - 1, -2**31, 2**31 - 1, score, lives, 0)


if __name__ == "__main__":
    unittest.main()
