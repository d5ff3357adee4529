// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! Raw declarations of every function `brumvik.h` exports, and its records and
//! constants. Use the `brumvik` crate for a safe interface.

#![allow(non_snake_case)]

use std::os::raw::{c_char, c_void};

mod constants;
pub use constants::*;

/// The enemy record shared with the host: nine `i32`, 36 bytes, as in C.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, Hash)]
pub struct Enemy {
    pub active: i32,
    pub x: i32,
    pub y: i32,
    pub move_pattern: i32,
    pub vx: i32,
    pub vy: i32,
    pub shot_timer: i32,
    pub ai_type: i32,
    pub shot_pattern: i32,
}

const _: () = assert!(core::mem::size_of::<Enemy>() == 36);

/// One enemy that left the game during a tick.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct BrumvikEnemyGone {
    pub slot: i32,
    pub cause: i32,
    pub bullet: i32,
    pub x: i32,
    pub y: i32,
}

/// Everything a tick did besides moving things, in the order it happened.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct BrumvikTickEvents {
    pub gone_count: i32,
    pub gone: [BrumvikEnemyGone; BRUMVIK_MAX_ENEMIES],
    pub ship_hit: i32,
    pub ship_hit_by: i32,
    pub ship_hit_x: i32,
    pub ship_hit_y: i32,
    pub enemy_bullets_fired: i32,
}

/// What the host's own calls did since the last tick began.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct BrumvikHostActions {
    /// Freed by BrumvikClearEnemyBullets.
    pub enemy_bullets_cleared: i32,
    /// Set by BrumvikSetInvincible; -1 if it was not called.
    pub invincible_set: i32,
}

impl BrumvikTickEvents {
    /// The enemies that left the game, in the order they went.
    pub fn gone(&self) -> &[BrumvikEnemyGone] {
        &self.gone[..(self.gone_count.clamp(0, BRUMVIK_MAX_ENEMIES as i32) as usize)]
    }
}

/// An enemy to spawn, its fields named; zero is every field's default.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, Hash)]
pub struct BrumvikEnemySpec {
    pub x: i32,
    pub y: i32,
    pub move_pattern: i32,
    pub ai_type: i32,
    pub shot_pattern: i32,
}

/// The opaque world; only pointers to it cross the boundary.
#[repr(C)]
pub struct BrumvikWorld {
    _private: [u8; 0],
}

extern "C" {
    pub fn InitGameSession();
    pub fn OrderSpawnEnemy(enemies: *mut Enemy, n_enemies: i32, ai_type: i32, move_pattern: i32,
                           x: i32, y: i32, shot_pattern: i32);
    pub fn MovePlayerAndShoot(keys: i32, px: *mut i32, py: *mut i32, speed: i32,
                              cooldown: *mut i32, shot_type: i32);
    pub fn UpdateGameObjects(enemies: *mut Enemy, n_enemies: i32, difficulty: i32, px: i32,
                             py: i32, score: *mut i32, lives: *mut i32, shot_type: i32);
    pub fn GetRenderData(invincible: *mut i32, pb_kind: *mut i32, pb_x: *mut i32,
                         pb_y: *mut i32, eb_active: *mut i32, eb_x: *mut i32, eb_y: *mut i32);
    pub fn SeedRandom(seed: u64);

    pub fn BrumvikCreateWorld() -> *mut BrumvikWorld;
    pub fn BrumvikDestroyWorld(world: *mut BrumvikWorld);
    pub fn BrumvikGetWorldSize() -> usize;
    pub fn BrumvikGetWorldAlignment() -> usize;
    pub fn BrumvikInitWorld(memory: *mut c_void, size: usize) -> *mut BrumvikWorld;
    pub fn BrumvikInitGameSession(world: *mut BrumvikWorld);
    pub fn BrumvikOrderSpawnEnemy(world: *mut BrumvikWorld, enemies: *mut Enemy, n_enemies: i32,
                                  ai_type: i32, move_pattern: i32, x: i32, y: i32,
                                  shot_pattern: i32);
    pub fn BrumvikMovePlayerAndShoot(world: *mut BrumvikWorld, keys: i32, px: *mut i32,
                                     py: *mut i32, speed: i32, cooldown: *mut i32,
                                     shot_type: i32);
    pub fn BrumvikUpdateGameObjects(world: *mut BrumvikWorld, enemies: *mut Enemy,
                                    n_enemies: i32, difficulty: i32, px: i32, py: i32,
                                    score: *mut i32, lives: *mut i32, shot_type: i32);
    pub fn BrumvikGetRenderData(world: *const BrumvikWorld, invincible: *mut i32,
                                pb_kind: *mut i32, pb_x: *mut i32, pb_y: *mut i32,
                                eb_active: *mut i32, eb_x: *mut i32, eb_y: *mut i32);
    pub fn BrumvikSeedRandom(world: *mut BrumvikWorld, seed: u64);
    pub fn BrumvikGetTickEvents(world: *const BrumvikWorld, events: *mut BrumvikTickEvents);

    pub fn BrumvikGetSaveSize() -> usize;
    pub fn BrumvikSaveWorld(world: *const BrumvikWorld, buffer: *mut c_void, size: usize) -> i32;
    pub fn BrumvikLoadWorld(world: *mut BrumvikWorld, buffer: *const c_void, size: usize) -> i32;
    pub fn BrumvikDescribeStatus(status: i32) -> *const c_char;
    pub fn BrumvikDiffSaves(a: *const c_void, a_size: usize, b: *const c_void, b_size: usize,
                            text: *mut c_char, text_size: usize, differing: *mut i32) -> i32;
    pub fn BrumvikHashWorld(world: *const BrumvikWorld) -> u64;
    pub fn BrumvikHashClassicWorld() -> u64;
    pub fn BrumvikSpawnEnemy(world: *mut BrumvikWorld, enemies: *mut Enemy, n_enemies: i32,
                             spec: *const BrumvikEnemySpec) -> i32;
    pub fn BrumvikSpawnClassicEnemy(enemies: *mut Enemy, n_enemies: i32,
                                    spec: *const BrumvikEnemySpec) -> i32;
    pub fn BrumvikGetClassicTickEvents(events: *mut BrumvikTickEvents);
    pub fn BrumvikSaveClassicWorld(buffer: *mut c_void, size: usize) -> i32;
    pub fn BrumvikLoadClassicWorld(buffer: *const c_void, size: usize) -> i32;
    pub fn BrumvikGetCodePaths() -> i32;
    pub fn BrumvikGetHostActions(world: *const BrumvikWorld, actions: *mut BrumvikHostActions);
    pub fn BrumvikClearEnemyBullets(world: *mut BrumvikWorld, x: i32, y: i32, radius: i32) -> i32;
    pub fn BrumvikSetInvincible(world: *mut BrumvikWorld, ticks: i32);
    pub fn BrumvikVersion() -> i32;
    pub fn BrumvikVersionString() -> *const c_char;
    pub fn BrumvikKeepPlainCode(plain: i32);
}
