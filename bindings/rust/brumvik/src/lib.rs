// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//! Safe Rust interface to libbrumvik, the game logic of a 2D shoot-'em-up.
//!
//! The host owns the enemy array, the ship, score and lives; a [`World`] owns
//! both sides' bullets, the enemy tick counters, the invulnerability counter
//! and the random generator. One frame is [`World::move_player_and_shoot`] then
//! [`World::update_game_objects`], and [`World::get_render_data`] before drawing.
//!
//! ```
//! use brumvik::{Enemy, RenderData, World, KEY_FIRE, WEAPON_SPREAD};
//!
//! let mut world = World::new();
//! world.seed_random(42);
//! world.init_game_session();
//! let mut enemies = [Enemy::default(); brumvik::MAX_ENEMIES];
//! world.order_spawn_enemy(&mut enemies, 0, 3, 400, -30, 1);
//! let (mut px, mut py, mut cooldown, mut score, mut lives) = (380, 500, 0, 0, 3);
//! let mut render = RenderData::default();
//! for _ in 0..600 {
//!     world.move_player_and_shoot(KEY_FIRE, &mut px, &mut py, 5, &mut cooldown, WEAPON_SPREAD);
//!     world.update_game_objects(&mut enemies, 0, px, py, &mut score, &mut lives, WEAPON_SPREAD);
//!     world.get_render_data(&mut render);
//! }
//! let saved = world.save();
//! let mut copy = World::new();
//! copy.load(&saved).unwrap();
//! assert_eq!(copy.save(), saved);
//! ```
//!
//! A `World` may move to another thread (`Send`) but takes one call at a time
//! (`&mut self`), so it is not `Sync`. The library's built-in world is reached
//! through [`classic`], whose calls are serialised by a lock.

use std::ffi::CStr;
use std::fmt;
use std::ptr::NonNull;

use brumvik_sys as sys;
pub use sys::{BrumvikEnemyGone as EnemyGone, BrumvikEnemySpec as EnemySpec,
              BrumvikHostActions as HostActions, BrumvikTickEvents as TickEvents, Enemy};

pub const FIELD_WIDTH: i32 = sys::BRUMVIK_FIELD_WIDTH;
pub const FIELD_HEIGHT: i32 = sys::BRUMVIK_FIELD_HEIGHT;
pub const MAX_BULLETS: usize = sys::BRUMVIK_MAX_BULLETS;
pub const MAX_ENEMIES: usize = sys::BRUMVIK_MAX_ENEMIES;
pub const MAX_INVINCIBLE_TICKS: i32 = sys::BRUMVIK_MAX_INVINCIBLE_TICKS;
pub const KEY_LEFT: i32 = sys::BRUMVIK_KEY_LEFT;
pub const KEY_UP: i32 = sys::BRUMVIK_KEY_UP;
pub const KEY_RIGHT: i32 = sys::BRUMVIK_KEY_RIGHT;
pub const KEY_DOWN: i32 = sys::BRUMVIK_KEY_DOWN;
pub const KEY_FIRE: i32 = sys::BRUMVIK_KEY_FIRE;
pub const WEAPON_SPREAD: i32 = sys::BRUMVIK_WEAPON_SPREAD;
pub const WEAPON_WEAVE: i32 = sys::BRUMVIK_WEAPON_WEAVE;
pub const WEAPON_TWIN: i32 = sys::BRUMVIK_WEAPON_TWIN;

pub const GONE_DESTROYED: i32 = sys::BRUMVIK_GONE_DESTROYED;
pub const GONE_RAMMED: i32 = sys::BRUMVIK_GONE_RAMMED;
pub const GONE_ESCAPED: i32 = sys::BRUMVIK_GONE_ESCAPED;
pub const SHIP_UNHURT: i32 = sys::BRUMVIK_SHIP_UNHURT;
pub const SHIP_HIT_BY_BULLET: i32 = sys::BRUMVIK_SHIP_HIT_BY_BULLET;
pub const SHIP_HIT_BY_ENEMY: i32 = sys::BRUMVIK_SHIP_HIT_BY_ENEMY;

pub const CODE_AVX2: i32 = sys::BRUMVIK_CODE_AVX2;
pub const CODE_CRC_FOLD_16: i32 = sys::BRUMVIK_CODE_CRC_FOLD_16;
pub const CODE_CRC_FOLD_32: i32 = sys::BRUMVIK_CODE_CRC_FOLD_32;
pub const CODE_CRC_FOLD_64: i32 = sys::BRUMVIK_CODE_CRC_FOLD_64;

/// The library's version, the same as the C header's and every binding's.
pub const VERSION: &str = env!("CARGO_PKG_VERSION");

/// Why the library refused a save or a load; `status` is the C status code.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Error {
    pub status: i32,
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        // SAFETY: BrumvikDescribeStatus returns a static, NUL-terminated text for any code.
        let text = unsafe { CStr::from_ptr(sys::BrumvikDescribeStatus(self.status)) };
        write!(f, "{} (status {})", text.to_string_lossy(), self.status)
    }
}

impl std::error::Error for Error {}

fn check(status: i32) -> Result<(), Error> {
    if status == sys::BRUMVIK_OK { Ok(()) } else { Err(Error { status }) }
}

/// What a host draws: the invulnerability counter and both sides' 128 slots.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct RenderData {
    pub invincible: i32,
    pub pb_kind: [i32; MAX_BULLETS],
    pub pb_x: [i32; MAX_BULLETS],
    pub pb_y: [i32; MAX_BULLETS],
    pub eb_active: [i32; MAX_BULLETS],
    pub eb_x: [i32; MAX_BULLETS],
    pub eb_y: [i32; MAX_BULLETS],
}

impl Default for RenderData {
    fn default() -> Self {
        let zero = [0; MAX_BULLETS];
        RenderData { invincible: 0, pb_kind: zero, pb_x: zero, pb_y: zero, eb_active: zero,
                     eb_x: zero, eb_y: zero }
    }
}

/// A slot the library returned, or none for -1.
fn slot(returned: i32) -> Option<usize> {
    usize::try_from(returned).ok()
}

/// The loaded library's version as one number, `MAJOR * 10000 + MINOR * 100 +
/// PATCH` (1.1.0 is 10100).
pub fn version() -> i32 {
    unsafe { sys::BrumvikVersion() }
}

/// The loaded library's version as text, `"MAJOR.MINOR.PATCH"`.
pub fn version_string() -> &'static str {
    // SAFETY: the library returns a static NUL-terminated ASCII string.
    unsafe { CStr::from_ptr(sys::BrumvikVersionString()) }.to_str().unwrap_or("")
}

/// The paths the library runs now: `CODE_*` bits, 0 for the plain code.
pub fn code_paths() -> i32 {
    unsafe { sys::BrumvikGetCodePaths() }
}

/// `true`: the plain code from now on (every path gives the same bits);
/// `false`: the processor's best again.
pub fn keep_plain_code(plain: bool) {
    unsafe { sys::BrumvikKeepPlainCode(plain as i32) }
}

/// The library processes at most 24 records, whatever the slice's length.
fn enemy_count(enemies: &[Enemy]) -> i32 {
    enemies.len().min(MAX_ENEMIES) as i32
}

/// An independent game: both sides' bullets, tick counters, invulnerability
/// and the random generator. Freed when dropped.
pub struct World {
    raw: NonNull<sys::BrumvikWorld>,
}

// SAFETY: a world holds no thread-bound state; `&mut self` keeps calls from overlapping.
unsafe impl Send for World {}

impl World {
    /// A new world, as the library is at load: all zero, generator unseeded.
    /// Panics only if memory runs out, like `Box::new`.
    pub fn new() -> World {
        Self::try_new().expect("out of memory creating a brumvik world")
    }

    /// A new world, or `None` if memory runs out.
    pub fn try_new() -> Option<World> {
        // SAFETY: no arguments; the result is null or a world we now own.
        NonNull::new(unsafe { sys::BrumvikCreateWorld() }).map(|raw| World { raw })
    }

    /// The raw handle, for calling `brumvik_sys` directly.
    pub fn as_ptr(&mut self) -> *mut sys::BrumvikWorld {
        self.raw.as_ptr()
    }

    /// Starts a game: frees every bullet, zeroes the tick and invulnerability counters.
    pub fn init_game_session(&mut self) {
        unsafe { sys::BrumvikInitGameSession(self.raw.as_ptr()) }
    }

    /// Restarts the random sequence: the same seed and calls give the same game.
    pub fn seed_random(&mut self, seed: u64) {
        unsafe { sys::BrumvikSeedRandom(self.raw.as_ptr(), seed) }
    }

    /// Places an enemy in the lowest free slot of `enemies` (nothing if all are
    /// taken). As in the C call, `ai_type` comes before `move_pattern`.
    pub fn order_spawn_enemy(&mut self, enemies: &mut [Enemy], ai_type: i32, move_pattern: i32,
                             x: i32, y: i32, shot_pattern: i32) {
        unsafe {
            sys::BrumvikOrderSpawnEnemy(self.raw.as_ptr(), enemies.as_mut_ptr(),
                                        enemy_count(enemies), ai_type, move_pattern, x, y,
                                        shot_pattern)
        }
    }

    /// Places the enemy `spec` names (every field it leaves at zero is zero)
    /// in the lowest free slot of `enemies` and returns that slot, or `None`
    /// when every slot is taken. `BrumvikSpawnEnemy` in C; `spawn_enemy`
    /// stays 1.0's positional call until 2.0.
    pub fn spawn(&mut self, enemies: &mut [Enemy], spec: &EnemySpec) -> Option<usize> {
        slot(unsafe {
            sys::BrumvikSpawnEnemy(self.raw.as_ptr(), enemies.as_mut_ptr(), enemy_count(enemies),
                                   spec)
        })
    }

    /// The 1.0 name of [`World::order_spawn_enemy`].
    #[deprecated(since = "1.1.0", note = "renamed order_spawn_enemy, as the C call")]
    pub fn spawn_enemy(&mut self, enemies: &mut [Enemy], ai_type: i32, move_pattern: i32, x: i32,
                       y: i32, shot_pattern: i32) {
        self.order_spawn_enemy(enemies, ai_type, move_pattern, x, y, shot_pattern)
    }

    /// One tick of the player: move, clamp, count down, fire a volley.
    pub fn move_player_and_shoot(&mut self, keys: i32, px: &mut i32, py: &mut i32, speed: i32,
                                 cooldown: &mut i32, shot_type: i32) {
        unsafe {
            sys::BrumvikMovePlayerAndShoot(self.raw.as_ptr(), keys, px, py, speed, cooldown,
                                           shot_type)
        }
    }

    /// One tick of the world: bullets, hits, every enemy's turn.
    #[allow(clippy::too_many_arguments)]
    pub fn update_game_objects(&mut self, enemies: &mut [Enemy], difficulty: i32, px: i32,
                               py: i32, score: &mut i32, lives: &mut i32, shot_type: i32) {
        unsafe {
            sys::BrumvikUpdateGameObjects(self.raw.as_ptr(), enemies.as_mut_ptr(),
                                          enemy_count(enemies), difficulty, px, py, score, lives,
                                          shot_type)
        }
    }

    /// The 1.0 name of [`World::update_game_objects`].
    #[deprecated(since = "1.1.0", note = "renamed update_game_objects, as the C call")]
    #[allow(clippy::too_many_arguments)]
    pub fn update(&mut self, enemies: &mut [Enemy], difficulty: i32, px: i32, py: i32,
                  score: &mut i32, lives: &mut i32, shot_type: i32) {
        self.update_game_objects(enemies, difficulty, px, py, score, lives, shot_type)
    }

    /// Copies what the host draws into `out`.
    pub fn get_render_data(&self, out: &mut RenderData) {
        unsafe {
            sys::BrumvikGetRenderData(self.raw.as_ptr(), &mut out.invincible,
                                      out.pb_kind.as_mut_ptr(), out.pb_x.as_mut_ptr(),
                                      out.pb_y.as_mut_ptr(), out.eb_active.as_mut_ptr(),
                                      out.eb_x.as_mut_ptr(), out.eb_y.as_mut_ptr())
        }
    }

    /// The 1.0 name of [`World::get_render_data`].
    #[deprecated(since = "1.1.0", note = "renamed get_render_data, as the C call")]
    pub fn render_data(&self, out: &mut RenderData) {
        self.get_render_data(out)
    }

    /// What the last [`World::update_game_objects`] did: enemies gone and why, the hit on the ship.
    pub fn get_tick_events(&self) -> TickEvents {
        let mut events = TickEvents::default();
        unsafe { sys::BrumvikGetTickEvents(self.raw.as_ptr(), &mut events) };
        events
    }

    /// Frees the enemy bullets within `radius` px of (`x`, `y`), every one if
    /// `radius` is negative, and returns how many it freed.
    pub fn clear_enemy_bullets(&mut self, x: i32, y: i32, radius: i32) -> i32 {
        unsafe { sys::BrumvikClearEnemyBullets(self.raw.as_ptr(), x, y, radius) }
    }

    /// Sets the invulnerability counter, held to 0..`MAX_INVINCIBLE_TICKS`.
    pub fn set_invincible(&mut self, ticks: i32) {
        unsafe { sys::BrumvikSetInvincible(self.raw.as_ptr(), ticks) }
    }

    /// What [`World::clear_enemy_bullets`] and [`World::set_invincible`] did
    /// since the last tick began.
    pub fn get_host_actions(&self) -> HostActions {
        let mut actions = HostActions::default();
        unsafe { sys::BrumvikGetHostActions(self.raw.as_ptr(), &mut actions) };
        actions
    }

    /// The 1.0 name of [`World::get_tick_events`].
    #[deprecated(since = "1.1.0", note = "renamed get_tick_events, as the C call")]
    pub fn tick_events(&self) -> TickEvents {
        self.get_tick_events()
    }

    /// A 64-bit hash of everything the world holds, the same on every platform:
    /// compare it between machines to know they still agree.
    pub fn hash(&self) -> u64 {
        unsafe { sys::BrumvikHashWorld(self.raw.as_ptr()) }
    }

    /// Bytes a save takes.
    pub fn save_size() -> usize {
        unsafe { sys::BrumvikGetSaveSize() }
    }

    /// Writes the complete state into `buffer` (at least [`World::save_size`] bytes).
    pub fn save_into(&self, buffer: &mut [u8]) -> Result<(), Error> {
        check(unsafe {
            sys::BrumvikSaveWorld(self.raw.as_ptr(), buffer.as_mut_ptr().cast(), buffer.len())
        })
    }

    /// The complete state as a new buffer.
    pub fn save(&self) -> Vec<u8> {
        let mut buffer = vec![0; Self::save_size()];
        self.save_into(&mut buffer).expect("a buffer of the save size is always accepted");
        buffer
    }

    /// Restores a saved state; on any error the world is left exactly as it was.
    pub fn load(&mut self, buffer: &[u8]) -> Result<(), Error> {
        check(unsafe {
            sys::BrumvikLoadWorld(self.raw.as_ptr(), buffer.as_ptr().cast(), buffer.len())
        })
    }
}

/// How two saves differ: the number of differing values and the first one as
/// text (`"enemy bullet 17 vx: 3.0999999999999996 vs 3.1"`, or
/// `"no value differs"`); an `Error` if either is not an intact save.
pub fn diff_saves(a: &[u8], b: &[u8]) -> Result<(i32, String), Error> {
    let mut text = [0 as std::os::raw::c_char; 256];
    let mut differing = 0;
    let status = unsafe {
        sys::BrumvikDiffSaves(a.as_ptr().cast(), a.len(), b.as_ptr().cast(), b.len(),
                              text.as_mut_ptr(), text.len(), &mut differing)
    };
    check(status)?;
    // SAFETY: the library always ends the text with a NUL inside the buffer.
    let text = unsafe { CStr::from_ptr(text.as_ptr()) }.to_string_lossy().into_owned();
    Ok((differing, text))
}

impl Default for World {
    fn default() -> Self {
        World::new()
    }
}

impl Clone for World {
    /// A real copy, through save and load.
    fn clone(&self) -> World {
        let mut copy = World::new();
        copy.load(&self.save()).expect("a world's own save always loads");
        copy
    }
}

impl Drop for World {
    fn drop(&mut self) {
        unsafe { sys::BrumvikDestroyWorld(self.raw.as_ptr()) }
    }
}

/// The classic entry points, on the library's one built-in world. A lock keeps
/// calls from different threads from overlapping.
pub mod classic {
    use super::*;
    use std::sync::Mutex;

    static LOCK: Mutex<()> = Mutex::new(());

    fn locked<T>(f: impl FnOnce() -> T) -> T {
        let _guard = LOCK.lock().unwrap_or_else(|e| e.into_inner());
        f()
    }

    pub fn init_game_session() {
        locked(|| unsafe { sys::InitGameSession() })
    }

    pub fn seed_random(seed: u64) {
        locked(|| unsafe { sys::SeedRandom(seed) })
    }

    /// As the C call: `ai_type` before `move_pattern`.
    pub fn order_spawn_enemy(enemies: &mut [Enemy], ai_type: i32, move_pattern: i32, x: i32,
                             y: i32, shot_pattern: i32) {
        let n = enemy_count(enemies);
        locked(|| unsafe {
            sys::OrderSpawnEnemy(enemies.as_mut_ptr(), n, ai_type, move_pattern, x, y,
                                 shot_pattern)
        })
    }

    pub fn move_player_and_shoot(keys: i32, px: &mut i32, py: &mut i32, speed: i32,
                                 cooldown: &mut i32, shot_type: i32) {
        locked(|| unsafe { sys::MovePlayerAndShoot(keys, px, py, speed, cooldown, shot_type) })
    }

    pub fn update_game_objects(enemies: &mut [Enemy], difficulty: i32, px: i32, py: i32,
                               score: &mut i32, lives: &mut i32, shot_type: i32) {
        let n = enemy_count(enemies);
        locked(|| unsafe {
            sys::UpdateGameObjects(enemies.as_mut_ptr(), n, difficulty, px, py, score, lives,
                                   shot_type)
        })
    }

    /// The built-in world's hash, as [`World::hash`].
    pub fn hash() -> u64 {
        locked(|| unsafe { sys::BrumvikHashClassicWorld() })
    }

    /// As [`World::spawn`], on the built-in world.
    pub fn spawn(enemies: &mut [Enemy], spec: &EnemySpec) -> Option<usize> {
        let n = enemy_count(enemies);
        slot(locked(|| unsafe { sys::BrumvikSpawnClassicEnemy(enemies.as_mut_ptr(), n, spec) }))
    }

    /// As [`World::get_tick_events`], on the built-in world.
    pub fn get_tick_events() -> TickEvents {
        let mut events = TickEvents::default();
        locked(|| unsafe { sys::BrumvikGetClassicTickEvents(&mut events) });
        events
    }

    /// As [`World::save`], on the built-in world.
    pub fn save() -> Vec<u8> {
        let mut buffer = vec![0; World::save_size()];
        let status = locked(|| unsafe {
            sys::BrumvikSaveClassicWorld(buffer.as_mut_ptr().cast(), buffer.len())
        });
        check(status).expect("a buffer of the save size is always accepted");
        buffer
    }

    /// As [`World::load`], on the built-in world: saves of either kind load.
    pub fn load(buffer: &[u8]) -> Result<(), Error> {
        check(locked(|| unsafe {
            sys::BrumvikLoadClassicWorld(buffer.as_ptr().cast(), buffer.len())
        }))
    }

    pub fn get_render_data(out: &mut RenderData) {
        locked(|| unsafe {
            sys::GetRenderData(&mut out.invincible, out.pb_kind.as_mut_ptr(),
                               out.pb_x.as_mut_ptr(), out.pb_y.as_mut_ptr(),
                               out.eb_active.as_mut_ptr(), out.eb_x.as_mut_ptr(),
                               out.eb_y.as_mut_ptr())
        })
    }
}
