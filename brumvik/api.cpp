// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Every exported function, in the order of brumvik.h: the checks of the
// host's arguments (NULL pointers, n_enemies) are made here, once, and the
// classic entry points are bound to the built-in world.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "brumvik.h"
#include "events.h"
#include "processor.h"
#include "frame.h"
#include "host_actions.h"
#include "player.h"
#include "random.h"
#include "save.h"
#include "session.h"
#include "state.h"

using brumvik::World;

namespace {

void init_game_session_on(World *world) {
    if (world != nullptr) brumvik::init_game_session(*world);
}

int32_t order_spawn_enemy_on(World *world, Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                             int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern) {
    if (world == nullptr || enemies == nullptr) return -1;
    return brumvik::order_spawn_enemy(*world, enemies, brumvik::enemy_slots_in_use(n_enemies),
                                      ai_type, move_pattern, x, y, shot_pattern);
}

int32_t spawn_enemy_on(World *world, Enemy *enemies, int32_t n_enemies,
                       const BrumvikEnemySpec *spec) {
    if (spec == nullptr) return -1;
    return order_spawn_enemy_on(world, enemies, n_enemies, spec->ai_type, spec->move_pattern,
                                spec->x, spec->y, spec->shot_pattern);
}

void get_tick_events_of(const World *world, BrumvikTickEvents *events) {
    if (world != nullptr && events != nullptr) brumvik::get_tick_events(*world, *events);
}

int32_t save_world_of(const World *world, void *buffer, size_t size) {
    if (world == nullptr || buffer == nullptr) return BRUMVIK_ERROR_NULL_ARGUMENT;
    if (size < brumvik::save_size()) return BRUMVIK_ERROR_BUFFER_TOO_SMALL;
    brumvik::save_world(*world, static_cast<uint8_t *>(buffer));
    return BRUMVIK_OK;
}

int32_t load_world_into(World *world, const void *buffer, size_t size) {
    if (world == nullptr || buffer == nullptr) return BRUMVIK_ERROR_NULL_ARGUMENT;
    return brumvik::load_world(*world, static_cast<const uint8_t *>(buffer), size);
}

void move_player_and_shoot_on(World *world, int32_t keys, int32_t *px, int32_t *py, int32_t speed,
                              int32_t *cooldown, int32_t shot_type) {
    if (world == nullptr || px == nullptr || py == nullptr || cooldown == nullptr) return;
    brumvik::move_player_and_shoot(*world, keys, *px, *py, speed, *cooldown, shot_type);
}

void update_game_objects_on(World *world, Enemy *enemies, int32_t n_enemies, int32_t difficulty,
                            int32_t px, int32_t py, int32_t *score, int32_t *lives,
                            int32_t shot_type) {
    if (world == nullptr || enemies == nullptr || score == nullptr || lives == nullptr) return;
    const brumvik::TickInput in{
        enemies, brumvik::enemy_slots_in_use(n_enemies), difficulty, px, py, shot_type};
    brumvik::update_game_objects(*world, in, *score, *lives);
}

void get_render_data_of(const World *world, const brumvik::RenderArrays &out) {
    if (world == nullptr || !out.invincible || !out.pb_kind || !out.pb_x || !out.pb_y ||
        !out.eb_active || !out.eb_x || !out.eb_y) {
        return;
    }
    brumvik::get_render_data(*world, out);
}

}  // namespace

// ---- Version -------------------------------------------------------------------

static_assert(BRUMVIK_VERSION_MINOR < 100 && BRUMVIK_VERSION_PATCH < 100,
              "BrumvikVersion packs MINOR and PATCH into two decimal digits each");

BRUMVIK_API int32_t BrumvikVersion(void) { return BRUMVIK_VERSION_NUMBER; }

BRUMVIK_API const char *BrumvikVersionString(void) { return BRUMVIK_VERSION_STRING; }

// ---- The classic entry points: one built-in world --------------------------

BRUMVIK_API void InitGameSession(void) { init_game_session_on(&brumvik::classic_world); }

BRUMVIK_API void OrderSpawnEnemy(Enemy *enemies, int32_t n_enemies, int32_t ai_type,
                                 int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern) {
    order_spawn_enemy_on(&brumvik::classic_world, enemies, n_enemies, ai_type, move_pattern, x, y,
                         shot_pattern);
}

BRUMVIK_API void MovePlayerAndShoot(int32_t keys, int32_t *px, int32_t *py, int32_t speed,
                                    int32_t *cooldown, int32_t shot_type) {
    move_player_and_shoot_on(&brumvik::classic_world, keys, px, py, speed, cooldown, shot_type);
}

BRUMVIK_API void UpdateGameObjects(Enemy *enemies, int32_t n_enemies, int32_t difficulty,
                                   int32_t px, int32_t py, int32_t *score, int32_t *lives,
                                   int32_t shot_type) {
    update_game_objects_on(&brumvik::classic_world, enemies, n_enemies, difficulty, px, py, score,
                           lives, shot_type);
}

BRUMVIK_API void GetRenderData(int32_t *invincible, int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y,
                               int32_t *eb_active, int32_t *eb_x, int32_t *eb_y) {
    get_render_data_of(&brumvik::classic_world,
                       {invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y});
}

BRUMVIK_API void SeedRandom(uint64_t seed) {
    brumvik::seed_random(brumvik::classic_world.random, seed);
}

// ---- Worlds: independent games, one per handle -----------------------------

// malloc rather than new keeps the C++ runtime out of the library's dependencies.
BRUMVIK_API BrumvikWorld *BrumvikCreateWorld(void) {
    void *memory = std::malloc(sizeof(World));
    return memory == nullptr ? nullptr : new (memory) World{};
}

BRUMVIK_API void BrumvikDestroyWorld(BrumvikWorld *world) { std::free(world); }

BRUMVIK_API size_t BrumvikGetWorldSize(void) { return sizeof(World); }

BRUMVIK_API size_t BrumvikGetWorldAlignment(void) { return alignof(World); }

BRUMVIK_API BrumvikWorld *BrumvikInitWorld(void *memory, size_t size) {
    if (memory == nullptr || size < sizeof(World)) return nullptr;
    if (reinterpret_cast<uintptr_t>(memory) % alignof(World) != 0) return nullptr;
    return new (memory) World{};
}

BRUMVIK_API void BrumvikInitGameSession(BrumvikWorld *world) { init_game_session_on(world); }

BRUMVIK_API void BrumvikOrderSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                        int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y,
                                        int32_t shot_pattern) {
    order_spawn_enemy_on(world, enemies, n_enemies, ai_type, move_pattern, x, y, shot_pattern);
}

BRUMVIK_API void BrumvikMovePlayerAndShoot(BrumvikWorld *world, int32_t keys, int32_t *px,
                                           int32_t *py, int32_t speed, int32_t *cooldown,
                                           int32_t shot_type) {
    move_player_and_shoot_on(world, keys, px, py, speed, cooldown, shot_type);
}

BRUMVIK_API void BrumvikUpdateGameObjects(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                          int32_t difficulty, int32_t px, int32_t py,
                                          int32_t *score, int32_t *lives, int32_t shot_type) {
    update_game_objects_on(world, enemies, n_enemies, difficulty, px, py, score, lives, shot_type);
}

BRUMVIK_API void BrumvikGetRenderData(const BrumvikWorld *world, int32_t *invincible,
                                      int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y,
                                      int32_t *eb_active, int32_t *eb_x, int32_t *eb_y) {
    get_render_data_of(world, {invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y});
}

BRUMVIK_API void BrumvikSeedRandom(BrumvikWorld *world, uint64_t seed) {
    if (world != nullptr) brumvik::seed_random(world->random, seed);
}

// ---- Spawning by field name ---------------------------------------------------

BRUMVIK_API int32_t BrumvikSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies,
                                      const BrumvikEnemySpec *spec) {
    return spawn_enemy_on(world, enemies, n_enemies, spec);
}

// ---- What the last tick did -------------------------------------------------

BRUMVIK_API void BrumvikGetTickEvents(const BrumvikWorld *world, BrumvikTickEvents *events) {
    get_tick_events_of(world, events);
}

// ---- Host actions -------------------------------------------------------------

BRUMVIK_API int32_t BrumvikClearEnemyBullets(BrumvikWorld *world, int32_t x, int32_t y,
                                             int32_t radius) {
    return world != nullptr ? brumvik::clear_enemy_bullets(*world, x, y, radius) : 0;
}

BRUMVIK_API void BrumvikSetInvincible(BrumvikWorld *world, int32_t ticks) {
    if (world != nullptr) brumvik::set_invincible(*world, ticks);
}

BRUMVIK_API void BrumvikGetHostActions(const BrumvikWorld *world, BrumvikHostActions *actions) {
    if (world != nullptr && actions != nullptr) brumvik::get_host_actions(*world, *actions);
}

// ---- Save and restore --------------------------------------------------------

BRUMVIK_API size_t BrumvikGetSaveSize(void) { return brumvik::save_size(); }

BRUMVIK_API int32_t BrumvikSaveWorld(const BrumvikWorld *world, void *buffer, size_t size) {
    return save_world_of(world, buffer, size);
}

BRUMVIK_API int32_t BrumvikLoadWorld(BrumvikWorld *world, const void *buffer, size_t size) {
    return load_world_into(world, buffer, size);
}

BRUMVIK_API const char *BrumvikDescribeStatus(int32_t status) {
    return brumvik::describe_status(status);
}

BRUMVIK_API int32_t BrumvikDiffSaves(const void *a, size_t a_size, const void *b, size_t b_size,
                                     char *text, size_t text_size, int32_t *differing) {
    char no_text[1];
    if (text == nullptr || text_size == 0) {
        text = no_text;
        text_size = sizeof no_text;
    }
    if (a == nullptr || b == nullptr) {
        std::snprintf(text, text_size, "a save pointer is NULL");
        return BRUMVIK_ERROR_NULL_ARGUMENT;
    }
    return brumvik::diff_saves(static_cast<const uint8_t *>(a), a_size,
                               static_cast<const uint8_t *>(b), b_size, text, text_size, differing);
}

// ---- State hash ----------------------------------------------------------------

BRUMVIK_API uint64_t BrumvikHashWorld(const BrumvikWorld *world) {
    return world == nullptr ? 0 : brumvik::hash_world(*world);
}

BRUMVIK_API uint64_t BrumvikHashClassicWorld(void) {
    return brumvik::hash_world(brumvik::classic_world);
}

// ---- The same tools for the built-in world ------------------------------------

BRUMVIK_API int32_t BrumvikSpawnClassicEnemy(Enemy *enemies, int32_t n_enemies,
                                             const BrumvikEnemySpec *spec) {
    return spawn_enemy_on(&brumvik::classic_world, enemies, n_enemies, spec);
}

BRUMVIK_API void BrumvikGetClassicTickEvents(BrumvikTickEvents *events) {
    get_tick_events_of(&brumvik::classic_world, events);
}

BRUMVIK_API int32_t BrumvikSaveClassicWorld(void *buffer, size_t size) {
    return save_world_of(&brumvik::classic_world, buffer, size);
}

BRUMVIK_API int32_t BrumvikLoadClassicWorld(const void *buffer, size_t size) {
    return load_world_into(&brumvik::classic_world, buffer, size);
}

// ---- Code paths ------------------------------------------------------------------

BRUMVIK_API int32_t BrumvikGetCodePaths(void) { return brumvik::code_in_use(); }

BRUMVIK_API void BrumvikKeepPlainCode(int32_t plain) { brumvik::keep_plain_code(plain != 0); }
