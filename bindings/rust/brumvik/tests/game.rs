// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! The safe interface plays exactly the game the raw C calls play.
use brumvik::{classic, Enemy, RenderData, TickEvents, World, GONE_DESTROYED, KEY_FIRE, MAX_ENEMIES};

struct Host {
    enemies: [Enemy; MAX_ENEMIES],
    px: i32,
    py: i32,
    cooldown: i32,
    score: i32,
    lives: i32,
    render: RenderData,
}

impl Host {
    fn new() -> Host {
        Host { enemies: [Enemy::default(); MAX_ENEMIES], px: 380, py: 500, cooldown: 0,
               score: 0, lives: 1_000_000, render: RenderData::default() }
    }
}

// The built-in world is one for the whole test process: its tests take turns.
static CLASSIC: std::sync::Mutex<()> = std::sync::Mutex::new(());

fn keys_at(tick: i32) -> i32 {
    (tick * 7 % 16) | KEY_FIRE
}

#[test]
fn world_and_classic_world_play_the_same_game() {
    let _turn = CLASSIC.lock().unwrap_or_else(|e| e.into_inner());
    let mut world = World::new();
    classic::load(&world.save()).unwrap(); // as fresh as the new world, whatever ran before
    world.seed_random(7);
    world.init_game_session();
    classic::seed_random(7);
    classic::init_game_session();
    let (mut a, mut b) = (Host::new(), Host::new());
    for tick in 0..2000 {
        let weapon = tick / 300 % 3;
        if tick % 25 == 0 {
            let (pattern, ai, shot, x) = (tick / 25 % 17, tick / 25 % 9, tick / 25 % 8, 40 + tick % 720);
            world.order_spawn_enemy(&mut a.enemies, ai, pattern, x, -20, shot);
            classic::order_spawn_enemy(&mut b.enemies, ai, pattern, x, -20, shot);
        }
        world.move_player_and_shoot(keys_at(tick), &mut a.px, &mut a.py, 5, &mut a.cooldown, weapon);
        classic::move_player_and_shoot(keys_at(tick), &mut b.px, &mut b.py, 5, &mut b.cooldown, weapon);
        world.update_game_objects(&mut a.enemies, 3, a.px, a.py, &mut a.score, &mut a.lives, weapon);
        classic::update_game_objects(&mut b.enemies, 3, b.px, b.py, &mut b.score, &mut b.lives, weapon);
        world.get_render_data(&mut a.render);
        classic::get_render_data(&mut b.render);
        assert_eq!(a.enemies, b.enemies, "enemies at tick {}", tick);
        assert_eq!((a.px, a.py, a.cooldown, a.score, a.lives), (b.px, b.py, b.cooldown, b.score, b.lives));
        assert_eq!(a.render, b.render, "render data at tick {}", tick);
        assert_eq!(world.hash(), classic::hash(), "world hash at tick {}", tick);
    }
    assert!(a.score > 0, "the game should have destroyed something");
}

#[test]
fn clone_is_a_real_copy() {
    let mut world = World::new();
    world.seed_random(3);
    world.init_game_session();
    let mut host = Host::new();
    world.order_spawn_enemy(&mut host.enemies, 1, 2, 300, 40, 0);
    for _ in 0..50 {
        world.move_player_and_shoot(KEY_FIRE, &mut host.px, &mut host.py, 5, &mut host.cooldown, 0);
        world.update_game_objects(&mut host.enemies, 2, host.px, host.py, &mut host.score, &mut host.lives, 0);
    }
    let copy = world.clone();
    assert_eq!(copy.hash(), world.hash());
    assert_eq!(brumvik::diff_saves(&copy.save(), &world.save()).unwrap().0, 0);
    world.move_player_and_shoot(KEY_FIRE, &mut host.px, &mut host.py, 5, &mut host.cooldown, 0);
    world.update_game_objects(&mut host.enemies, 2, host.px, host.py, &mut host.score, &mut host.lives, 0);
    assert_ne!(copy.hash(), world.hash());
    let (differing, first) = brumvik::diff_saves(&copy.save(), &world.save()).unwrap();
    assert!(differing > 0 && !first.is_empty());
    drop(world);
    assert_eq!(copy.save().len(), World::save_size());
}

#[test]
fn bad_saves_are_errors_and_leave_the_world_alone() {
    let mut world = World::new();
    world.seed_random(11);
    let before = world.save();
    let cases: Vec<(Vec<u8>, i32)> = vec![
        (vec![], brumvik_sys::BRUMVIK_ERROR_TRUNCATED),
        (vec![0; World::save_size()], brumvik_sys::BRUMVIK_ERROR_NOT_A_SAVE),
        ({ let mut b = before.clone(); let n = b.len(); b[n - 9] ^= 1; b }, brumvik_sys::BRUMVIK_ERROR_CORRUPT),
    ];
    for (bytes, status) in cases {
        let error = world.load(&bytes).unwrap_err();
        assert_eq!(error.status, status);
        assert!(!error.to_string().is_empty());
        assert_eq!(world.save(), before);
    }
    let mut small = [0u8; 16];
    assert_eq!(world.save_into(&mut small).unwrap_err().status, brumvik_sys::BRUMVIK_ERROR_BUFFER_TOO_SMALL);
}

#[test]
fn short_enemy_slices_are_respected() {
    let mut world = World::new();
    let mut two = [Enemy::default(); 2];
    for _ in 0..3 {
        world.order_spawn_enemy(&mut two, 0, 1, 100, 100, 0);
    }
    assert!(two.iter().all(|e| e.active == 1));
}

#[test]
fn tick_events_account_for_every_kill() {
    let mut world = World::new();
    world.seed_random(5);
    world.init_game_session();
    let mut host = Host::new();
    let mut kills = 0;
    for tick in 0..1500 {
        if tick % 30 == 0 {
            world.order_spawn_enemy(&mut host.enemies, 0, 1, 100 + tick % 600, 20, 0);
        }
        let score = host.score;
        world.move_player_and_shoot(keys_at(tick), &mut host.px, &mut host.py, 5, &mut host.cooldown, 2);
        world.update_game_objects(&mut host.enemies, 0, host.px, host.py, &mut host.score, &mut host.lives, 2);
        let events = world.get_tick_events();
        let destroyed = events.gone().iter().filter(|g| g.cause == GONE_DESTROYED).count() as i32;
        assert_eq!(host.score - score, 100 * destroyed, "tick {}", tick);
        kills += destroyed;
    }
    assert!(kills > 0);
}

#[test]
#[allow(deprecated)]
fn the_1_0_names_still_play_the_same_game() {
    let (mut new, mut old) = (World::new(), World::new());
    let (mut a, mut b) = (Host::new(), Host::new());
    for world in [&mut new, &mut old] {
        world.seed_random(11);
        world.init_game_session();
    }
    for tick in 0..600 {
        if tick % 40 == 0 {
            new.order_spawn_enemy(&mut a.enemies, tick % 8, tick / 40 % 17, 60 + tick % 600, -20, 3);
            old.spawn_enemy(&mut b.enemies, tick % 8, tick / 40 % 17, 60 + tick % 600, -20, 3);
        }
        new.move_player_and_shoot(keys_at(tick), &mut a.px, &mut a.py, 5, &mut a.cooldown, 0);
        old.move_player_and_shoot(keys_at(tick), &mut b.px, &mut b.py, 5, &mut b.cooldown, 0);
        new.update_game_objects(&mut a.enemies, 2, a.px, a.py, &mut a.score, &mut a.lives, 0);
        old.update(&mut b.enemies, 2, b.px, b.py, &mut b.score, &mut b.lives, 0);
        new.get_render_data(&mut a.render);
        old.render_data(&mut b.render);
        assert_eq!(new.get_tick_events(), old.tick_events(), "events at tick {}", tick);
    }
    assert_eq!((a.score, a.render, new.hash()), (b.score, b.render, old.hash()));
    assert!(a.score > 0, "the game should have destroyed something");
}

#[test]
fn spawning_by_field_name_places_what_the_classic_call_places() {
    let mut world = World::new();
    world.init_game_session();
    let (mut by_name, mut by_order) = ([Enemy::default(); 3], [Enemy::default(); 3]);
    by_name[0].active = 1;
    by_order[0].active = 1;
    let spec = brumvik::EnemySpec { x: 400, y: -30, move_pattern: 3, ai_type: 5, shot_pattern: 1 };
    assert_eq!(world.spawn(&mut by_name, &spec), Some(1));
    world.order_spawn_enemy(&mut by_order, 5, 3, 400, -30, 1);
    assert_eq!(by_name, by_order);
    assert_eq!(world.spawn(&mut by_name, &Default::default()), Some(2));
    assert_eq!(by_name[2].move_pattern, 0);
    assert_eq!(world.spawn(&mut by_name, &spec), None, "a full array took an enemy");
}

#[test]
fn the_built_in_world_saves_loads_and_reports_as_a_world_does() {
    let _turn = CLASSIC.lock().unwrap_or_else(|e| e.into_inner());
    let mut world = World::new();
    let mut host = Host::new();
    world.seed_random(2);
    world.init_game_session();
    for tick in 0..300 {
        if tick % 30 == 0 {
            world.order_spawn_enemy(&mut host.enemies, 0, 1, 100 + tick, 20, 0);
        }
        world.move_player_and_shoot(keys_at(tick), &mut host.px, &mut host.py, 5,
                                    &mut host.cooldown, 2);
        world.update_game_objects(&mut host.enemies, 0, host.px, host.py, &mut host.score,
                                  &mut host.lives, 2);
    }
    classic::load(&world.save()).unwrap();
    assert_eq!(classic::hash(), world.hash());
    let events: TickEvents = classic::get_tick_events();
    assert_eq!((events.gone_count, events.ship_hit), (0, brumvik::SHIP_UNHURT),
               "a load reports a quiet tick");
    assert_eq!(classic::save(), world.save());
    assert!(classic::load(&[0u8; 16]).is_err());
    assert_eq!(classic::hash(), world.hash(), "a refused load changed the world");
}

#[test]
fn the_loaded_library_is_this_crates_version() {
    assert_eq!(brumvik::version_string(), brumvik::VERSION);
    let parts: Vec<i32> = brumvik::VERSION.split('.').map(|p| p.parse().unwrap()).collect();
    assert_eq!(brumvik::version(), parts[0] * 10000 + parts[1] * 100 + parts[2]);
}

#[test]
fn host_actions_clear_bullets_and_set_the_shield() {
    let mut world = World::new();
    let mut host = Host::new();
    world.init_game_session();
    world.order_spawn_enemy(&mut host.enemies, 0, 13, 400, 300, 0); // keeps still, fires rings of 8
    while world.get_tick_events().enemy_bullets_fired == 0 {
        world.update_game_objects(&mut host.enemies, 0, 380, 500, &mut host.score, &mut host.lives, 0);
    }
    assert_eq!(world.clear_enemy_bullets(400, 300, 10), 0);
    assert_eq!(world.clear_enemy_bullets(0, 0, -1), 8);
    world.set_invincible(brumvik::MAX_INVINCIBLE_TICKS + 5);
    assert_eq!(world.get_host_actions(),
               brumvik::HostActions { enemy_bullets_cleared: 8,
                                      invincible_set: brumvik::MAX_INVINCIBLE_TICKS });
    world.get_render_data(&mut host.render);
    assert_eq!(host.render.invincible, brumvik::MAX_INVINCIBLE_TICKS);
}
