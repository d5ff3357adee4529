// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! A host in Rust: a world of its own, a row of enemies, the ship firing
//! while it sweeps from side to side; then a save, a rewind and a replay of
//! the same frames, which must give the same world.
use brumvik::{Enemy, World, KEY_FIRE, KEY_LEFT, KEY_RIGHT, MAX_ENEMIES, WEAPON_SPREAD};

struct Host {
    enemies: [Enemy; MAX_ENEMIES],
    px: i32,
    py: i32,
    cooldown: i32,
    score: i32,
    lives: i32,
}

fn frame(world: &mut World, host: &mut Host, tick: i32) {
    let side = if tick / 60 % 2 == 0 { KEY_LEFT } else { KEY_RIGHT };
    world.move_player_and_shoot(KEY_FIRE | side, &mut host.px, &mut host.py, 5,
                                &mut host.cooldown, WEAPON_SPREAD);
    world.update(&mut host.enemies, 2, host.px, host.py, &mut host.score, &mut host.lives,
                 WEAPON_SPREAD);
}

fn main() -> Result<(), brumvik::Error> {
    let mut world = World::new();
    world.seed_random(42);
    world.init_game_session();
    let mut host = Host { enemies: [Enemy::default(); MAX_ENEMIES], px: 380, py: 500,
                          cooldown: 0, score: 0, lives: 3 };
    for i in 0..6 {
        // ai_type 1 (evades), move_pattern 3 (descends weaving), shot_pattern i
        world.spawn_enemy(&mut host.enemies, 1, 3, 80 + 120 * i, -30, i);
    }
    for tick in 0..300 {
        frame(&mut world, &mut host, tick);
    }

    let saved = world.save();
    let enemies_saved = host.enemies;
    let (px, py, cooldown, score, lives) = (host.px, host.py, host.cooldown, host.score, host.lives);
    for tick in 300..600 {
        frame(&mut world, &mut host, tick);
    }
    let first_time = (world.hash(), host.score, host.lives);

    world.load(&saved)?;
    host = Host { enemies: enemies_saved, px, py, cooldown, score, lives };
    for tick in 300..600 {
        frame(&mut world, &mut host, tick);
    }
    assert_eq!((world.hash(), host.score, host.lives), first_time);
    println!("after 600 ticks: score {}, lives {}; the replay from the save agrees ({:016x})",
             host.score, host.lives, world.hash());
    Ok(())
}
