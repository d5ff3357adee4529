// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Host scripts shared by the benchmarks and the agreement test. Each runs the
// same game on either path: the library's tick through its C boundary, or the
// plain reference tick on a world of the same type, so both see identical calls.
#ifndef BRUMVIK_BENCH_SCENES_H
#define BRUMVIK_BENCH_SCENES_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "brumvik.h"
#include "reference.h"
#include "state.h"

namespace scenes {

// The library, one world in host memory so that a scene can be copied back.
class LibraryGame {
public:
    LibraryGame() : size_(BrumvikGetWorldSize()) {
        const size_t align = BrumvikGetWorldAlignment();
        const size_t rounded = (size_ + align - 1) / align * align;
        memory_ = std::aligned_alloc(align, rounded);
        if (memory_ == nullptr) throw std::bad_alloc();
        world_ = BrumvikInitWorld(memory_, size_);
    }
    ~LibraryGame() { std::free(memory_); }
    LibraryGame(const LibraryGame &) = delete;
    LibraryGame &operator=(const LibraryGame &) = delete;

    BrumvikWorld *world() { return world_; }
    const BrumvikWorld *world() const { return world_; }
    size_t size() const { return size_; }
    void save(void *to) const { std::memcpy(to, memory_, size_); }
    void restore(const void *from) { std::memcpy(memory_, from, size_); }

    void seed(uint64_t s) { BrumvikSeedRandom(world_, s); }
    void init() { BrumvikInitGameSession(world_); }
    void spawn(Enemy *e, int32_t n, int32_t ai, int32_t pattern, int32_t x, int32_t y,
               int32_t shot) {
        BrumvikOrderSpawnEnemy(world_, e, n, ai, pattern, x, y, shot);
    }
    void move(int32_t keys, int32_t *px, int32_t *py, int32_t speed, int32_t *cooldown,
              int32_t shot_type) {
        BrumvikMovePlayerAndShoot(world_, keys, px, py, speed, cooldown, shot_type);
    }
    void tick(Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t *score,
              int32_t *lives, int32_t shot_type) {
        BrumvikUpdateGameObjects(world_, e, n, difficulty, px, py, score, lives, shot_type);
    }
    void render(int32_t *inv, int32_t *pk, int32_t *pxs, int32_t *pys, int32_t *ea, int32_t *ex,
                int32_t *ey) const {
        BrumvikGetRenderData(world_, inv, pk, pxs, pys, ea, ex, ey);
    }

private:
    size_t size_;
    void *memory_;
    BrumvikWorld *world_;
};

// The library with the host asking what every tick did, as the reference
// game does: the query's cost on top of the tick's.
class LibraryGameWithEvents : public LibraryGame {
public:
    void tick(Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t *score,
              int32_t *lives, int32_t shot_type) {
        LibraryGame::tick(e, n, difficulty, px, py, score, lives, shot_type);
        BrumvikGetTickEvents(world(), &events_);
    }
    const BrumvikTickEvents &events() const { return events_; }

private:
    BrumvikTickEvents events_{};
};

// The plain reference path of the same library, on a world of the same
// type, behind the same calls but for the tick.
class ReferenceGame {
public:
    using World = brumvik::World;

    ReferenceGame() : world_(std::make_unique<World>()) {}

    World *world() { return world_.get(); }
    const World *world() const { return world_.get(); }
    size_t size() const { return sizeof(World); }
    void save(void *to) const { std::memcpy(to, world_.get(), sizeof(World)); }
    void restore(const void *from) { std::memcpy(world_.get(), from, sizeof(World)); }

    void seed(uint64_t s) { BrumvikSeedRandom(world_.get(), s); }
    void init() { BrumvikInitGameSession(world_.get()); }
    void spawn(Enemy *e, int32_t n, int32_t ai, int32_t pattern, int32_t x, int32_t y,
               int32_t shot) {
        BrumvikOrderSpawnEnemy(world_.get(), e, n, ai, pattern, x, y, shot);
    }
    void move(int32_t keys, int32_t *px, int32_t *py, int32_t speed, int32_t *cooldown,
              int32_t shot_type) {
        BrumvikMovePlayerAndShoot(world_.get(), keys, px, py, speed, cooldown, shot_type);
    }
    void tick(Enemy *e, int32_t n, int32_t difficulty, int32_t px, int32_t py, int32_t *score,
              int32_t *lives, int32_t shot_type) {
        const brumvik::TickInput in{e,        brumvik::enemy_slots_in_use(n), difficulty, px, py,
                                    shot_type};
        brumvik::reference::update_game_objects(*world_, in, *score, *lives);
    }
    void render(int32_t *inv, int32_t *pk, int32_t *pxs, int32_t *pys, int32_t *ea, int32_t *ex,
                int32_t *ey) const {
        BrumvikGetRenderData(world_.get(), inv, pk, pxs, pys, ea, ex, ey);
    }

private:
    std::unique_ptr<World> world_;
};

// What GetRenderData reports, for counting and comparing.
struct Picture {
    int32_t invincible;
    int32_t pb_kind[BRUMVIK_MAX_BULLETS], pb_x[BRUMVIK_MAX_BULLETS], pb_y[BRUMVIK_MAX_BULLETS];
    int32_t eb_active[BRUMVIK_MAX_BULLETS], eb_x[BRUMVIK_MAX_BULLETS], eb_y[BRUMVIK_MAX_BULLETS];

    template <class Game> void take(const Game &g) {
        g.render(&invincible, pb_kind, pb_x, pb_y, eb_active, eb_x, eb_y);
    }
    int32_t player_bullets() const {
        int32_t n = 0;
        for (int32_t k : pb_kind) n += k > 0;
        return n;
    }
    int32_t enemy_bullets() const {
        int32_t n = 0;
        for (int32_t a : eb_active) n += a == 1;
        return n;
    }
};

// The costliest tick: 24 enemies of profile 3, every one threatened, both
// bullet arrays full. The enemies sit in a block of 6 x 4 with 16 px between
// columns and 12 between rows, so each crowds its neighbours; the 128 player
// bullets stand below the block, close enough to threaten every enemy and
// low enough to hit none; the enemies' first ring shots fill the enemy-bullet
// slots. A tick from this scene changes it, so a benchmark copies the scene
// back before each tick.
template <class Game> struct WorstScene {
    static constexpr int32_t kEnemies = BRUMVIK_MAX_ENEMIES;
    static constexpr int32_t kProfile = 3;
    static constexpr int32_t kKeepVelocity = 13;  // stands still until threatened
    static constexpr int32_t kRing = 0;
    static constexpr int32_t kPx = 400, kPy = 560;  // the player, clear of the block
    static constexpr int32_t kDifficulty = 0;       // no second shot in the timed tick
    static constexpr int32_t kShotType = BRUMVIK_WEAPON_SPREAD;

    Enemy enemies[kEnemies];
    int32_t score = 0, lives = 3;

    void build(Game &g, uint64_t seed) {
        g.seed(seed);
        g.init();
        std::memset(enemies, 0, sizeof enemies);
        for (int32_t j = 0; j < kEnemies; ++j) {
            g.spawn(enemies, kEnemies, kProfile, kKeepVelocity, 260 + 16 * (j % 6),
                    140 + 12 * (j / 6), kRing);
        }
        // Spawned with 20 ticks to their first shot: after 20 ticks the first
        // 16 rings have taken all 128 enemy-bullet slots.
        for (int32_t t = 0; t < 20; ++t) {
            g.tick(enemies, kEnemies, kDifficulty, kPx, kPy, &score, &lives, kShotType);
        }
        // 42 spreads and one twin pair: 128 player bullets, 230..360 across
        // and 200..240 down after the next flight step.
        for (int32_t i = 0; i < 43; ++i) {
            int32_t px = 212 + 10 * (i % 14), py = 220 + 20 * (i / 14), cooldown = 0;
            g.move(BRUMVIK_KEY_FIRE, &px, &py, 0, &cooldown,
                   i < 42 ? BRUMVIK_WEAPON_SPREAD : BRUMVIK_WEAPON_TWIN);
        }
    }
    void tick(Game &g) {
        g.tick(enemies, kEnemies, kDifficulty, kPx, kPy, &score, &lives, kShotType);
    }
};

// The worst scene as built, put back into the world and the host's records
// before each tick that is timed or counted: a tick from it changes it.
template <class Game> class WorstReplay {
public:
    WorstReplay(Game &g, uint64_t seed) : g_(g), saved_(g.size()) {
        scene.build(g, seed);
        g.save(saved_.data());
        start_ = scene;
    }
    void put_back() {
        g_.restore(saved_.data());
        scene = start_;
    }
    const void *saved() const { return saved_.data(); }

    WorstScene<Game> scene;

private:
    Game &g_;
    std::vector<unsigned char> saved_;
    WorstScene<Game> start_;
};

// A typical stretch of play: the host keeps 12 enemy slots filled with a mix
// of patterns, profiles and shots, and sweeps its ship across the field with
// rapid fire (it caps the cooldown at 1 or 2), so that about 60 bullets of each
// side are in flight.
template <class Game> struct TypicalScene {
    static constexpr int32_t kEnemies = 12;
    static constexpr int32_t kDifficulty = 5;
    static constexpr int32_t kPlayerSpeed = 4;

    Enemy enemies[kEnemies];
    int32_t px = 380, py = 540, cooldown = 0, score = 0, lives = 3;
    int32_t frame = 0, spawned = 0, shot_type = BRUMVIK_WEAPON_SPREAD;

    void build(Game &g, uint64_t seed, int32_t warmup_frames = 600) {
        g.seed(seed);
        g.init();
        std::memset(enemies, 0, sizeof enemies);
        for (int32_t f = 0; f < warmup_frames; ++f) step(g);
    }

    // One frame of the host: maybe a spawn, the player's input, the tick.
    void step(Game &g) {
        if (frame % 4 == 0) spawn_next(g);
        const int32_t sweep = (frame / 170) % 2 == 0 ? BRUMVIK_KEY_RIGHT : BRUMVIK_KEY_LEFT;
        if (frame % 300 == 0) shot_type = (frame / 300) % 3;
        const int32_t rapid_fire_cap = frame % 3 == 0 ? 2 : 1;
        if (cooldown > rapid_fire_cap) cooldown = rapid_fire_cap;
        g.move(sweep | BRUMVIK_KEY_FIRE, &px, &py, kPlayerSpeed, &cooldown, shot_type);
        g.tick(enemies, kEnemies, kDifficulty, px, py, &score, &lives, shot_type);
        ++frame;
    }

    void spawn_next(Game &g) {
        const int32_t k = spawned++;
        const int32_t pattern = 1 + (k * 7) % 16;  // 1..16: all of them fire
        const int32_t ai = (k * 5) % 8;            // 0..7
        // Every shot pattern, the ring and the wide fan more often than the rest.
        constexpr int32_t kShots[] = {0, 4, 3, 0, 6, 4, 0, 5, 2, 0, 7, 4, 1, 6};
        const int32_t shot = kShots[k % 14];
        const int32_t x = 40 + (k * 137) % 700;
        g.spawn(enemies, kEnemies, ai, pattern, x, 10 + (k % 5) * 10, shot);
    }

    int32_t enemies_present() const {
        int32_t n = 0;
        for (const Enemy &e : enemies) n += e.active != 0;
        return n;
    }
};

}  // namespace scenes

#endif
