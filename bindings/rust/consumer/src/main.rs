// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! Plays the lockstep harness's scripted games (web/tools/lockstep.c) through
//! the brumvik crate and prints, per seed, the hash of what the host sees and
//! the hash of the saved world: the same lines as the C program.
//! Usage: brumvik-consumer [first_seed] [seeds] [ticks] [bench]
//! With `bench`, plays without hashing and prints nanoseconds per tick (best of 5).
use brumvik::{Enemy, RenderData, World, KEY_FIRE, MAX_ENEMIES};

const SPAWN_EVERY: i32 = 25;
const PLAYER_SPEED: i32 = 5;
const FNV_OFFSET: u64 = 1469598103934665603;

fn fnv(mut h: u64, bytes: &[u8]) -> u64 {
    for &b in bytes {
        h = (h ^ b as u64).wrapping_mul(1099511628211);
    }
    h
}

fn fnv_i32s(h: u64, values: &[i32]) -> u64 {
    values.iter().fold(h, |h, v| fnv(h, &v.to_le_bytes()))
}

/// The script's own generator, apart from the library's.
fn script_next(s: &mut u32) -> u32 {
    *s = s.wrapping_mul(1664525).wrapping_add(1013904223);
    *s >> 8
}

fn play(seed: u64, ticks: i32, hash: bool) -> (u64, u64) {
    let mut world = World::new();
    let mut enemies = [Enemy::default(); MAX_ENEMIES];
    let (mut px, mut py, mut cooldown, mut score, mut lives) = (380, 500, 0, 0, 1_000_000);
    let mut render = RenderData::default();
    let mut script = (seed as u32).wrapping_mul(2654435761).wrapping_add(1);
    let mut seen = FNV_OFFSET;
    world.seed_random(seed);
    world.init_game_session();
    for t in 0..ticks {
        if t % SPAWN_EVERY == 0 {
            let pattern = (script_next(&mut script) % 17) as i32;
            let ai = (script_next(&mut script) % 9) as i32;
            let shot = (script_next(&mut script) % 8) as i32;
            let x = 40 + (script_next(&mut script) % 720) as i32;
            world.order_spawn_enemy(&mut enemies, ai, pattern, x, -20, shot);
        }
        let keys = (script_next(&mut script) % 32) as i32 | KEY_FIRE;
        let weapon = (t / 300) % 3;
        world.move_player_and_shoot(keys, &mut px, &mut py, PLAYER_SPEED, &mut cooldown, weapon);
        world.update_game_objects(&mut enemies, 1 + (t / 500) % 5, px, py, &mut score, &mut lives, weapon);
        world.get_render_data(&mut render);
        if !hash {
            continue;
        }
        for e in &enemies {
            seen = fnv_i32s(seen, &[e.active, e.x, e.y, e.move_pattern, e.vx, e.vy, e.shot_timer,
                                   e.ai_type, e.shot_pattern]);
        }
        seen = fnv_i32s(seen, &[score, lives]);
        seen = fnv_i32s(seen, &render.eb_active);
        seen = fnv_i32s(seen, &render.eb_x);
        seen = fnv_i32s(seen, &render.eb_y);
    }
    (seen, fnv(FNV_OFFSET, &world.save()))
}

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    let arg = |i: usize, default: u64| -> u64 {
        args.get(i).map(|a| a.parse().expect("arguments are whole numbers")).unwrap_or(default)
    };
    let (first, seeds, ticks) = (arg(0, 1), arg(1, 20), arg(2, 3000));
    if args.get(3).map(String::as_str) == Some("bench") {
        let best = (0..5)
            .map(|_| {
                let start = std::time::Instant::now();
                for seed in first..first + seeds {
                    play(seed, ticks as i32, false);
                }
                start.elapsed().as_nanos() as f64 / (seeds * ticks) as f64
            })
            .fold(f64::INFINITY, f64::min);
        println!("ns_per_tick {:.1}", best);
        return;
    }
    for seed in first..first + seeds {
        let (seen, saved) = play(seed, ticks as i32, true);
        println!("{} {:016x} {:016x}", seed, seen, saved);
    }
}
