# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The six classic entry points through the real C boundary."""

import ctypes
import unittest

from .support import brumvik, counters, library


class ClassicCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = library()

    def setUp(self):
        self.lib.init_game_session()

    def test_spawn_fills_the_lowest_free_slot_only(self):
        enemies = brumvik.new_enemies(5)
        enemies[0].active = enemies[1].active = 1
        self.lib.order_spawn_enemy(enemies, 3, 6, 400, -30, 2)
        e = enemies[2]
        self.assertEqual((e.active, e.x, e.y, e.move_pattern, e.vx, e.vy, e.shot_timer,
                          e.ai_type, e.shot_pattern), (1, 400, -30, 6, 0, 0, 20, 3, 2))
        self.assertEqual((enemies[3].active, enemies[4].active), (0, 0))

    def test_volley_tick_and_render_copy(self):
        px, py, cooldown = counters(100, 300, 0)
        self.lib.move_player_and_shoot(brumvik.KEY_FIRE | brumvik.KEY_RIGHT, px, py, 5,
                                       cooldown, brumvik.WEAPON_SPREAD)
        self.assertEqual((px.value, py.value, cooldown.value), (105, 300, 12))
        render = self.lib.get_render_data()
        self.assertEqual(render.player_bullets(),
                         [(0, 1, 123, 290), (1, 1, 123, 290), (2, 1, 123, 290)])

        # An enemy in the way of the slot-0 bullet after its flight: vx -3.0
        # takes it to (120, 280), inside the hit box of an enemy at (110, 270).
        enemies = brumvik.new_enemies(3)
        self.lib.order_spawn_enemy(enemies, brumvik.AI_NONE, 0, 110, 270, 0)
        score, lives = counters(0, 3)
        self.lib.update_game_objects(enemies, 0, px.value, py.value, score, lives,
                                     brumvik.WEAPON_SPREAD)
        self.assertEqual((score.value, lives.value, enemies[0].active), (100, 3, 0))
        render = self.lib.get_render_data(render)
        self.assertEqual(render.player_bullets(), [(1, 1, 123, 280), (2, 1, 126, 280)])
        self.assertEqual((render.pb_x[0], render.pb_y[0]), (120, 280))  # freed, last position
        self.assertEqual(render.invincible.value, 0)

    def test_weaving_pair_mirrors_after_one_tick(self):
        px, py, cooldown = counters(82, 310, 0)
        self.lib.move_player_and_shoot(brumvik.KEY_FIRE, px, py, 5, cooldown,
                                       brumvik.WEAPON_WEAVE)
        score, lives = counters(0, 3)
        self.lib.update_game_objects(brumvik.new_enemies(0), 0, 82, 310, score, lives,
                                     brumvik.WEAPON_WEAVE)
        self.assertEqual(self.lib.get_render_data().player_bullets(),
                         [(0, brumvik.BULLET_WEAVE_LEFT, 98, 290),
                          (1, brumvik.BULLET_WEAVE_RIGHT, 102, 290)])


class Prototypes(unittest.TestCase):
    """Wrong calls fail in Python and never reach the library."""

    @classmethod
    def setUpClass(cls):
        cls.lib = library()

    def test_wrong_arguments_are_rejected(self):
        px, py, cooldown = counters(0, 0, 0)
        enemies = brumvik.new_enemies()
        dll = self.lib.dll
        wrong_calls = {
            "int for a pointer": lambda: dll.MovePlayerAndShoot(16, 100, py, 5, cooldown, 0),
            "list for the Enemy array": lambda: dll.OrderSpawnEnemy([0] * 9, 1, 0, 0, 0, 0, 0),
            "int32 array for the Enemy array":
                lambda: dll.UpdateGameObjects((ctypes.c_int32 * 9)(), 1, 0, 0, 0, px, py, 0),
            "text for an int": lambda: dll.OrderSpawnEnemy(enemies, 24, "3", 0, 0, 0, 0),
            "too few arguments": lambda: dll.GetRenderData(px, px),
            "int for a world": lambda: dll.BrumvikInitGameSession(1234),
            "float for an int": lambda: dll.SeedRandom(4.2),
            "wrapper, int for a pointer":
                lambda: self.lib.update_game_objects(enemies, 0, 0, 0, 0, 3, 0),
        }
        for what, call in wrong_calls.items():
            with self.subTest(what):
                with self.assertRaises((ctypes.ArgumentError, TypeError)):
                    call()

    def test_enemy_record_matches_the_c_layout(self):
        self.assertEqual(ctypes.sizeof(brumvik.Enemy), 36)
        names = [name for name, _ in brumvik.Enemy._fields_]
        self.assertEqual(names, ["active", "x", "y", "move_pattern", "vx", "vy",
                                 "shot_timer", "ai_type", "shot_pattern"])
        self.assertEqual([getattr(brumvik.Enemy, n).offset for n in names],
                         list(range(0, 36, 4)))

    def test_values_ctypes_would_wrap_or_overrun_are_refused(self):
        enemies = brumvik.new_enemies(2)
        score, lives = counters(0, 3)
        with self.assertRaises(ValueError):
            brumvik.new_enemies(brumvik.MAX_ENEMIES + 1)
        for seed in (-1, 2**64):
            with self.assertRaises(ValueError):
                self.lib.seed_random(seed)
        with self.assertRaises(ValueError):
            self.lib.order_spawn_enemy(enemies, 0, 0, 0, 0, 0, n_enemies=3)
        with self.assertRaises(ValueError):
            self.lib.update_game_objects(enemies, 0, 0, 0, score, lives, 0, n_enemies=24)
        self.assertEqual([e.active for e in enemies], [0, 0])


if __name__ == "__main__":
    unittest.main()


class OneVocabulary(unittest.TestCase):
    """The built-in world is ClassicWorld, as in every binding; 1.0's Library still works."""

    def test_classic_is_the_default_classic_world_and_library_warns(self):
        library()
        self.assertIsInstance(brumvik.classic, brumvik.ClassicWorld)
        self.assertIs(brumvik.classic, brumvik.default_library())
        with self.assertWarns(DeprecationWarning):
            old = brumvik.Library()
        self.assertIsInstance(old, brumvik.ClassicWorld)
        enemies = brumvik.new_enemies(2)
        old.init_game_session()
        old.order_spawn_enemy(enemies, 0, 3, 200, -30, 1)
        self.assertEqual((enemies[0].active, enemies[0].move_pattern), (1, 3))

    def test_classic_hash_and_diff_saves(self):
        library()
        classic = brumvik.classic
        classic.seed_random(4)
        seeded = classic.hash()
        classic.seed_random(6)
        self.assertNotEqual(classic.hash(), seeded)
        classic.seed_random(4)
        self.assertEqual(classic.hash(), seeded)
        world = brumvik.World()
        world.seed_random(4)
        other = brumvik.World()
        other.seed_random(5)
        self.assertEqual(brumvik.diff_saves(world.save(), world.save()), (0, "no value differs"))
        differing, first = brumvik.diff_saves(world.save(), other.save())
        self.assertGreater(differing, 0)
        self.assertIn("generator", first)
        with self.assertRaises(brumvik.BrumvikError):
            brumvik.diff_saves(world.save(), b"\0" * 16)

    def test_the_plain_code_can_be_chosen_and_left(self):
        library()
        paths = brumvik.code_paths()
        brumvik.keep_plain_code(True)
        self.assertEqual(brumvik.code_paths(), 0)
        brumvik.keep_plain_code(False)
        self.assertEqual(brumvik.code_paths(), paths)
