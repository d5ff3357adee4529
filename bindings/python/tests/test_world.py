# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""World objects: independence, seeding through uint64, save and load."""

import threading
import unittest

from .support import brumvik, counters, library

TICKS = 120


def play(game, ticks, enemies=None, seed=None):
    """Fires and ticks `game` against evading and teleporting enemies; returns
    everything the host can see."""
    if seed is not None:
        game.seed_random(seed)
        game.init_game_session()
    if enemies is None:
        enemies = brumvik.new_enemies()
        for slot, (ai, pattern) in enumerate([(1, 0), (3, 2), (5, 16), (9, 4)]):
            game.order_spawn_enemy(enemies, ai, pattern, 150 + 150 * slot, 100, slot)
    px, py, cooldown, score, lives = counters(380, 400, 0, 0, 3)
    for _ in range(ticks):
        game.move_player_and_shoot(brumvik.KEY_FIRE, px, py, 5, cooldown, brumvik.WEAPON_SPREAD)
        game.update_game_objects(enemies, 3, px.value, py.value, score, lives, 0)
    render = game.get_render_data()
    return ([tuple(getattr(e, n) for n, _ in e._fields_) for e in enemies],
            render.player_bullets(), render.enemy_bullets(), render.invincible.value,
            score.value, lives.value)


class Worlds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = library()

    def test_both_worlds_spawn_by_field_name_save_load_and_report(self):
        """spawn_enemy places what order_spawn_enemy does; the built-in world
        saves, loads and reports its ticks as a World does."""
        with brumvik.World(self.lib) as world:
            for game in (self.lib, world):
                by_order, by_name = brumvik.new_enemies(), brumvik.new_enemies()
                by_order[0].active = by_name[0].active = 1
                game.order_spawn_enemy(by_order, 3, 6, 400, -30, 2)
                self.assertEqual(game.spawn_enemy(by_name, x=400, y=-30, move_pattern=6,
                                                  ai_type=3, shot_pattern=2), 1)
                self.assertEqual(bytes(by_order), bytes(by_name))
                full = brumvik.new_enemies()
                for enemy in full:
                    enemy.active = 1
                self.assertEqual(game.spawn_enemy(full, x=1), -1)

            played = [play(game, TICKS, seed=9) for game in (self.lib, world)]
            self.assertEqual(played[0], played[1])
            self.assertEqual(bytes(self.lib.get_tick_events()), bytes(world.get_tick_events()))
            saved = self.lib.save()
            self.assertEqual(saved, world.save())
            play(self.lib, 30)
            self.assertNotEqual(self.lib.hash(), world.hash())
            self.lib.load(saved)
            self.assertEqual(self.lib.hash(), world.hash())
            with self.assertRaises(brumvik.BrumvikError):
                self.lib.load(saved[:-1])
            self.assertEqual(self.lib.hash(), world.hash())

    def test_same_seed_same_game_in_a_world_and_the_built_in_one(self):
        seed = 2**64 - 3  # needs the full uint64 width
        with brumvik.World(self.lib) as world:
            self.assertEqual(play(world, TICKS, seed=seed), play(self.lib, TICKS, seed=seed))

    def test_worlds_are_independent(self):
        with brumvik.World(self.lib) as busy, brumvik.World(self.lib) as idle:
            self.lib.init_game_session()
            play(busy, 10, seed=1)
            idle.seed_random(1)
            self.assertEqual(idle.get_render_data().player_bullets(), [])
            self.assertEqual(self.lib.get_render_data().player_bullets(), [])
            self.assertNotEqual(busy.get_render_data().player_bullets(), [])

    def test_load_returns_to_the_saved_moment(self):
        with brumvik.World(self.lib) as world:
            enemies = brumvik.new_enemies()
            for slot in range(4):
                world.order_spawn_enemy(enemies, slot + 1, 16, 200 + 100 * slot, 150, slot)
            world.seed_random(99)
            play(world, 30, enemies)
            saved, saved_enemies, saved_hash = world.save(), bytes(enemies), world.hash()
            first = play(world, TICKS, enemies)
            self.assertNotEqual(world.hash(), saved_hash)
            world.load(saved)
            self.assertEqual(world.hash(), saved_hash)
            enemies = type(enemies).from_buffer_copy(saved_enemies)
            self.assertEqual(play(world, TICKS, enemies), first)

    def test_bad_saves_raise_and_leave_the_world_alone(self):
        with brumvik.World(self.lib) as world:
            play(world, 20, seed=5)
            saved = world.save()
            corrupt = bytearray(saved)
            corrupt[-1] ^= 0xFF
            cases = [(saved[:100], brumvik.ERROR_TRUNCATED),
                     (b"\0" * len(saved), brumvik.ERROR_NOT_A_SAVE),
                     (corrupt, brumvik.ERROR_CORRUPT)]
            for data, status in cases:
                with self.subTest(status=status):
                    with self.assertRaises(brumvik.BrumvikError) as raised:
                        world.load(data)
                    self.assertEqual(raised.exception.status, status)
                    self.assertTrue(str(raised.exception))
                    self.assertEqual(world.save(), saved)

    def test_threads_sharing_a_world_take_turns(self):
        # ctypes runs foreign calls without the GIL; the binding must still
        # keep calls on one world from overlapping (ThreadSanitizer sees it).
        with brumvik.World(self.lib) as world:
            world.seed_random(11)
            errors = []

            def host():
                try:
                    play(world, 40)
                except Exception as error:  # reported below, in the main thread
                    errors.append(error)

            threads = [threading.Thread(target=host) for _ in range(4)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(errors, [])

    def test_tick_events_name_the_enemies_gone_and_the_hit_on_the_ship(self):
        with brumvik.World(self.lib) as world:
            enemies = brumvik.new_enemies()
            world.order_spawn_enemy(enemies, 0, 0, 380, 400, 0)  # on the ship: rams it
            world.order_spawn_enemy(enemies, 0, 0, 950, 100, 0)  # beyond the cull line
            self.assertEqual(world.get_tick_events().gone, [])
            _, _, _, score, lives = counters(0, 0, 0, 0, 3)
            world.update_game_objects(enemies, 0, 380, 400, score, lives, 0)
            events = world.get_tick_events()
            self.assertEqual([(g.slot, g.cause, g.bullet) for g in events.gone],
                             [(0, brumvik.GONE_RAMMED, -1), (1, brumvik.GONE_ESCAPED, -1)])
            self.assertEqual((events.gone[1].x, events.gone[1].y), (950, 100))
            self.assertEqual((events.ship_hit, events.ship_hit_by),
                             (brumvik.SHIP_HIT_BY_ENEMY, 0))
            self.assertEqual((lives.value, events.enemy_bullets_fired), (2, 0))

    def test_host_actions_clear_bullets_set_the_shield_and_show_in_the_events(self):
        with brumvik.World(self.lib) as world:
            enemies = brumvik.new_enemies()
            world.order_spawn_enemy(enemies, 0, 13, 400, 300, 0)  # keeps still, fires rings of 8
            _, _, _, score, lives = counters(0, 0, 0, 0, 3)
            while world.get_tick_events().enemy_bullets_fired == 0:
                world.update_game_objects(enemies, 0, 380, 500, score, lives, 0)
            self.assertEqual(world.clear_enemy_bullets(400, 300, 10), 0)
            self.assertEqual(world.clear_enemy_bullets(), 8)
            world.set_invincible(brumvik.MAX_INVINCIBLE_TICKS + 5)
            actions = world.get_host_actions()
            self.assertEqual((actions.enemy_bullets_cleared, actions.invincible_set),
                             (8, brumvik.MAX_INVINCIBLE_TICKS))
            self.assertEqual(world.get_render_data().invincible.value, brumvik.MAX_INVINCIBLE_TICKS)

    def test_a_closed_world_refuses_calls(self):
        world = brumvik.World(self.lib)
        world.close()
        world.close()
        with self.assertRaises(ValueError):
            world.init_game_session()


if __name__ == "__main__":
    unittest.main()
