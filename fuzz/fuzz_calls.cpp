// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Plays whatever call sequence the input spells out against the six classic
// entry points, with any int32 values, null pointers and host edits of the
// enemy records between calls, and checks after every call what must always
// hold. The same calls also run on a world in host memory through the
// Brumvik* functions (spawning by field name, BrumvikSpawnEnemy, where the
// others spawn by position) and on the plain loop-by-loop path: all three games must
// stay identical in everything they hold. Every call of the hosted world is
// also judged against the rules written out in rule_checks.h, and every state it
// reaches must save, load and save again to the same bytes.
//
// Input: a stream of operations, each an opcode byte followed by its
// arguments; a missing byte reads as 0, so every input is valid.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "../tests/support/save_bytes.h"
#include "brumvik.h"
#include "invariants.h"
#include "plain_path.h"
#include "rule_checks.h"
#include "state.h"

namespace {

constexpr int32_t kSlots = BRUMVIK_MAX_ENEMIES;  // the host's array has exactly this many records
constexpr int32_t kBullets = BRUMVIK_MAX_BULLETS;
constexpr int32_t kMaxOpsPerInput = 400;
constexpr int32_t kMaxTicksPerInput = 1300;  // past the movement tables (1024 ticks)
constexpr int32_t kMaxBurst = 40;
constexpr int32_t kMaxLongBurst = 1100;

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Reads the input front to back.
class Input {
public:
    Input(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    uint8_t byte() { return p_ == end_ ? 0 : *p_++; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{byte()} << (8 * i);
        return v;
    }
    uint64_t u64() { return uint64_t{u32()} | (uint64_t{u32()} << 32); }
    int32_t raw() {
        const uint32_t v = u32();
        int32_t r;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }
    int32_t in_range(int32_t lo, int32_t hi) {
        const uint64_t span = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>(u32() % span));
    }

    // Any int32, weighted toward the edges of the rules and of the type.
    int32_t value() {
        static constexpr int32_t kEdges[] = {
            kIntMin,    kIntMin + 1, -1000000000, -214748365, -65536, -1001,     -901,
            -701,       -601,        -102,        -101,       -100,   -99,       -30,
            -17,        -16,         -1,          0,          1,      2,         3,
            5,          6,           7,           8,          12,     13,        16,
            17,         19,          20,          24,         25,     29,        30,
            31,         39,          40,          59,         60,     99,        100,
            149,        150,         199,         200,        299,    300,       319,
            320,        349,         350,         569,        570,    571,       599,
            600,        601,         700,         701,        759,    760,       761,
            800,        801,         900,         901,        65536,  214748364, 214748365,
            1000000000, kIntMax - 1, kIntMax};
        switch (byte() & 3) {
            case 0: return kEdges[byte() % (sizeof kEdges / sizeof kEdges[0])];
            case 1: return in_range(-20, 20);  // every behaviour number and its neighbours
            case 2: return in_range(-150, 950);
            default: return raw();
        }
    }

    int32_t n_enemies() {
        switch (byte() & 7) {
            case 0: return in_range(-5, 1000);
            case 1: return byte() & 1 ? kIntMax : kIntMin;
            default: return in_range(-5, 30);
        }
    }

private:
    const uint8_t *p_;
    const uint8_t *end_;
};

template <typename T> T *heap_array(size_t n) {
    // Exactly n elements, so AddressSanitizer catches the first access past them.
    void *p = std::calloc(n, sizeof(T));
    if (p == nullptr) std::abort();
    return static_cast<T *>(p);
}

// Everything a host owns, each piece in its own allocation.
struct Host {
    Enemy *enemies = heap_array<Enemy>(kSlots);
    int32_t *px = heap_array<int32_t>(1);
    int32_t *py = heap_array<int32_t>(1);
    int32_t *cooldown = heap_array<int32_t>(1);
    int32_t *score = heap_array<int32_t>(1);
    int32_t *lives = heap_array<int32_t>(1);
    int32_t *invincible = heap_array<int32_t>(1);
    int32_t *out[6] = {heap_array<int32_t>(kBullets), heap_array<int32_t>(kBullets),
                       heap_array<int32_t>(kBullets), heap_array<int32_t>(kBullets),
                       heap_array<int32_t>(kBullets), heap_array<int32_t>(kBullets)};

    void reset() {
        std::memset(enemies, 0, sizeof(Enemy) * kSlots);
        *px = 380;
        *py = 500;
        *cooldown = 0;
        *score = 0;
        *lives = 3;
        *invincible = 0;
        for (int32_t *a : out) std::memset(a, 0, sizeof(int32_t) * kBullets);
    }
    int32_t *scalar(int which) {
        int32_t *const all[] = {px, py, cooldown, score, lives};
        return all[which % 5];
    }
};

// A copy of everything a call may change, host side and library side.
struct Snapshot {
    Enemy enemies[kSlots];
    int32_t scalars[6];
    int32_t out[6][kBullets];
    unsigned char world[sizeof(BrumvikWorld)];
    BrumvikWorld library_world;  // typed, for the rules

    template <class World> void take(const Host &h, const World &w) {
        std::memcpy(enemies, h.enemies, sizeof enemies);
        const int32_t s[6] = {*h.px, *h.py, *h.cooldown, *h.score, *h.lives, *h.invincible};
        std::memcpy(scalars, s, sizeof s);
        for (int i = 0; i < 6; ++i) std::memcpy(out[i], h.out[i], sizeof out[i]);
        std::memset(world, 0, sizeof world);
        std::memcpy(world, &w, sizeof w);
    }
    template <class World> bool same(const Host &h, const World &w) const {
        static Snapshot now;
        now.take(h, w);
        return std::memcmp(enemies, now.enemies, sizeof enemies) == 0 &&
               std::memcmp(scalars, now.scalars, sizeof scalars) == 0 &&
               std::memcmp(out, now.out, sizeof out) == 0 &&
               std::memcmp(world, now.world, sizeof world) == 0;
    }
};

struct Game {
    Host host;
    BrumvikWorld *world = nullptr;       // null: the classic built-in world
    plain_path::World *plain = nullptr;  // set: the plain path instead of the library
    BrumvikWorld &state() const { return world ? *world : brumvik::classic_world; }
};

// Calls of the library made and judged, and ticks among them, for the
// long runs' figures (printed when the fuzzer exits).
struct Tally {
    uint64_t calls = 0, ticks = 0;
    ~Tally() {
        std::fprintf(stderr, "brumvik_fuzz_calls: %llu library calls judged, %llu of them ticks\n",
                     static_cast<unsigned long long>(calls),
                     static_cast<unsigned long long>(ticks));
    }
} tally;

Game classic;
Game hosted;  // runs in memory the fuzzer owns, through the Brumvik* functions
Game plain;   // the plain loop-by-loop path
plain_path::World plain_world;
Snapshot before;

// Render copies as the host sees them, for the invariants and the comparison.
struct Render {
    int32_t invincible;
    int32_t a[6][kBullets];
};

void render(const Game &g, Render &r) {
    if (g.plain) {
        plain_path::render(*g.plain, &r.invincible, r.a[0], r.a[1], r.a[2], r.a[3], r.a[4], r.a[5]);
    } else if (g.world) {
        BrumvikGetRenderData(g.world, &r.invincible, r.a[0], r.a[1], r.a[2], r.a[3], r.a[4],
                             r.a[5]);
    } else {
        GetRenderData(&r.invincible, r.a[0], r.a[1], r.a[2], r.a[3], r.a[4], r.a[5]);
    }
}

Render first, second, other;

// What must hold after every call, whatever it was.
void check_always(const Game &g) {
    render(g, first);
    render(g, second);
    EXPECT(std::memcmp(&first, &second, sizeof first) == 0);  // a render copy changes nothing
    EXPECT(first.invincible >= 0 && first.invincible <= BRUMVIK_INVINCIBLE_TICKS);
    for (int32_t i = 0; i < kBullets; ++i) {
        EXPECT(first.a[0][i] >= 0 && first.a[0][i] <= 3);
        EXPECT(first.a[3][i] == 0 || first.a[3][i] == 1);
    }
    for (int32_t i = 0; i < kSlots; ++i) {
        const int32_t was = before.enemies[i].active, now = g.host.enemies[i].active;
        EXPECT(now == was || now == 0 || now == 1);  // the library writes only 0 and 1
    }
}

// Records past the first n_enemies belong to nobody the library may touch.
void check_untouched_beyond(const Game &g, int32_t n_enemies) {
    const int32_t n = n_enemies < 0 ? 0 : (n_enemies > kSlots ? kSlots : n_enemies);
    EXPECT(std::memcmp(before.enemies + n, g.host.enemies + n, sizeof(Enemy) * (kSlots - n)) == 0);
}

// Pointer arguments: a clear bit in the mask passes NULL in that place.
template <typename T> T *maybe(T *p, uint32_t mask, int bit) {
    return (mask >> bit) & 1 ? p : nullptr;
}

bool any_null(uint32_t mask, int count) {
    return (mask & ((1u << count) - 1)) != ((1u << count) - 1);
}

uint32_t pointer_mask(Input &in) {
    // Mostly every pointer valid; otherwise any pattern of nulls.
    const uint8_t b = in.byte();
    return b < 192 ? 0xFFu : in.byte();
}

struct SpawnArgs {
    uint32_t mask;
    int32_t n, ai, move, x, y, shot;
};
struct MoveArgs {
    uint32_t mask;
    int32_t keys, speed, shot_type;
};
struct UpdateArgs {
    uint32_t mask;
    int32_t n, difficulty, px, py, shot_type;
};

void spawn(Game &g, const SpawnArgs &a) {
    Enemy *e = maybe(g.host.enemies, a.mask, 0);
    if (g.plain) {
        plain_path::spawn(*g.plain, e, a.n, a.ai, a.move, a.x, a.y, a.shot);
    } else if (g.world) {
        // By field name here, by position on the others: the games stay identical.
        int32_t expected = -1;
        const int32_t in_use = a.n < 0 ? 0 : (a.n > kSlots ? kSlots : a.n);
        for (int32_t slot = 0; e != nullptr && slot < in_use && expected < 0; ++slot) {
            if (e[slot].active == 0) expected = slot;
        }
        const BrumvikEnemySpec spec = {a.x, a.y, a.move, a.ai, a.shot};
        EXPECT(BrumvikSpawnEnemy(g.world, e, a.n, &spec) == expected);
    } else {
        OrderSpawnEnemy(e, a.n, a.ai, a.move, a.x, a.y, a.shot);
    }
}

void move(Game &g, const MoveArgs &a) {
    int32_t *px = maybe(g.host.px, a.mask, 0), *py = maybe(g.host.py, a.mask, 1);
    int32_t *cooldown = maybe(g.host.cooldown, a.mask, 2);
    if (g.plain) {
        plain_path::move(*g.plain, a.keys, px, py, a.speed, cooldown, a.shot_type);
    } else if (g.world) {
        BrumvikMovePlayerAndShoot(g.world, a.keys, px, py, a.speed, cooldown, a.shot_type);
    } else {
        MovePlayerAndShoot(a.keys, px, py, a.speed, cooldown, a.shot_type);
    }
}

void update(Game &g, const UpdateArgs &a) {
    Enemy *e = maybe(g.host.enemies, a.mask, 0);
    int32_t *score = maybe(g.host.score, a.mask, 1), *lives = maybe(g.host.lives, a.mask, 2);
    if (g.plain) {
        plain_path::update(*g.plain, e, a.n, a.difficulty, a.px, a.py, score, lives, a.shot_type);
    } else if (g.world) {
        BrumvikUpdateGameObjects(g.world, e, a.n, a.difficulty, a.px, a.py, score, lives,
                                 a.shot_type);
    } else {
        UpdateGameObjects(e, a.n, a.difficulty, a.px, a.py, score, lives, a.shot_type);
    }
}

void get_render(Game &g, uint32_t mask) {
    Host &h = g.host;
    int32_t *p[7] = {maybe(h.invincible, mask, 0), maybe(h.out[0], mask, 1),
                     maybe(h.out[1], mask, 2),     maybe(h.out[2], mask, 3),
                     maybe(h.out[3], mask, 4),     maybe(h.out[4], mask, 5),
                     maybe(h.out[5], mask, 6)};
    if (g.plain) {
        plain_path::render(*g.plain, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    } else if (g.world) {
        BrumvikGetRenderData(g.world, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    } else {
        GetRenderData(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    }
}

// One call on one game, with its checks. `nulls` says whether a pointer was
// NULL, in which case the call must have changed nothing at all.
template <typename Call> void checked(Game &g, bool nulls, Call call) {
    if (g.plain) {
        before.take(g.host, *g.plain);
        call();
        if (nulls) EXPECT(before.same(g.host, *g.plain));
    } else {
        before.take(g.host, g.state());
        before.library_world = g.state();
        ++tally.calls;
        call();
        if (nulls) EXPECT(before.same(g.host, g.state()));
    }
    check_always(g);
}

void do_spawn(Game &g, const SpawnArgs &a) {
    checked(g, any_null(a.mask, 1), [&] { spawn(g, a); });
    check_untouched_beyond(g, a.n);
}

void do_move(Game &g, const MoveArgs &a) {
    const bool nulls = any_null(a.mask, 3);
    checked(g, nulls, [&] { move(g, a); });
    if (!nulls && &g == &hosted) {
        const rules::Move m{before.scalars[0], before.scalars[1], before.scalars[2], a.keys,
                            a.speed,           a.shot_type};
        rules::check_move(before.library_world, m, g.state(), *g.host.px, *g.host.py,
                          *g.host.cooldown);
    }
}

void do_update(Game &g, const UpdateArgs &a) {
    const bool nulls = any_null(a.mask, 3);
    if (!g.plain) ++tally.ticks;
    checked(g, nulls, [&] { update(g, a); });
    check_untouched_beyond(g, a.n);
    for (int32_t i = 0; i < kSlots; ++i) {  // written only when an enemy is spawned
        EXPECT(g.host.enemies[i].ai_type == before.enemies[i].ai_type);
        EXPECT(g.host.enemies[i].shot_pattern == before.enemies[i].shot_pattern);
    }
    if (!nulls && &g == &hosted) {
        const rules::Tick t{
            before.enemies,    a.n,        a.difficulty, a.px, a.py, before.scalars[3],
            before.scalars[4], a.shot_type};
        rules::check_tick(before.library_world, t, g.state(), g.host.enemies, *g.host.score,
                          *g.host.lives);
        rules::check_shared_rules(before.library_world, t, g.state(), g.host.enemies);
    }
}

// The three games must show the host exactly the same thing and hold the same state.
void compare_games() {
    for (Game *g : {&hosted, &plain}) {
        EXPECT(std::memcmp(classic.host.enemies, g->host.enemies, sizeof(Enemy) * kSlots) == 0);
        for (int i = 0; i < 5; ++i) EXPECT(*classic.host.scalar(i) == *g->host.scalar(i));
        render(classic, first);
        render(*g, other);
        EXPECT(std::memcmp(&first, &other, sizeof first) == 0);
    }
    EXPECT(std::memcmp(&brumvik::classic_world, hosted.world, sizeof(BrumvikWorld)) == 0);
    EXPECT(plain_path::same_state(*hosted.world, plain_world));
}

// Every state reached saves, loads and saves again to the same bytes; the
// hosted game then plays on from the loaded copy, so a field lost on the way
// shows up as a difference from the other two games.
std::vector<uint8_t> saved(BrumvikGetSaveSize()), saved_again(BrumvikGetSaveSize());
alignas(BrumvikWorld) unsigned char loaded_memory[sizeof(BrumvikWorld)];

void round_trip() {
    EXPECT(BrumvikSaveWorld(hosted.world, saved.data(), saved.size()) == BRUMVIK_OK);
    BrumvikWorld *loaded = BrumvikInitWorld(loaded_memory, sizeof loaded_memory);
    EXPECT(BrumvikLoadWorld(loaded, saved.data(), saved.size()) == BRUMVIK_OK);
    EXPECT(BrumvikSaveWorld(loaded, saved_again.data(), saved_again.size()) == BRUMVIK_OK);
    EXPECT(saved == saved_again);
    // A load reports a tick that did nothing; the last tick's events are kept
    // here so that the hosted world still matches the other two in full.
    const BrumvikTickEvents events = hosted.world->events;
    EXPECT(BrumvikLoadWorld(hosted.world, saved.data(), saved.size()) == BRUMVIK_OK);
    hosted.world->events = events;
}

// Tick counters and invulnerability set through a load, as a restored game
// has them: counters near and past the movement tables, or anywhere.
void load_counters(Input &in) {
    EXPECT(BrumvikSaveWorld(hosted.world, saved.data(), saved.size()) == BRUMVIK_OK);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        int32_t timer = 0;
        switch (in.byte() & 3) {
            case 0: timer = hosted.world->move_timers[slot]; break;
            case 1: timer = in.in_range(1000, 1100); break;
            case 2: timer = in.in_range(0, 5000); break;
            default: timer = in.raw() & kIntMax; break;
        }
        save_bytes::put(saved, save_bytes::kMoveTimersAt + 4 * static_cast<size_t>(slot),
                        static_cast<uint32_t>(timer), 4);
    }
    save_bytes::put(saved, save_bytes::kPInvincibleAt,
                    static_cast<uint32_t>(in.in_range(0, rules::kInvincibleTicks)), 4);
    save_bytes::seal(saved);
    EXPECT(BrumvikLoadWorld(&brumvik::classic_world, saved.data(), saved.size()) == BRUMVIK_OK);
    EXPECT(BrumvikLoadWorld(hosted.world, saved.data(), saved.size()) == BRUMVIK_OK);
    plain_path::copy_state(*hosted.world, plain_world);
}

alignas(BrumvikWorld) unsigned char hosted_memory[sizeof(BrumvikWorld)];

void start_input(uint64_t seed) {
    brumvik::classic_world = BrumvikWorld{};  // as at load, so every input replays alike
    hosted.world = BrumvikInitWorld(hosted_memory, sizeof hosted_memory);
    EXPECT(hosted.world != nullptr);
    EXPECT(BrumvikInitWorld(&plain_world, sizeof plain_world) == &plain_world);
    plain.plain = &plain_world;
    classic.host.reset();
    hosted.host.reset();
    plain.host.reset();
    SeedRandom(seed);
    BrumvikSeedRandom(hosted.world, seed);
    plain_path::seed(plain_world, seed);
}

enum Op : uint8_t {
    kInit,
    kSpawn,
    kMove,
    kUpdate,
    kRender,
    kSeed,
    kEditEnemy,
    kEditHost,
    kBurst,
    kNullWorld,
    kBadWorldMemory,
    kLoadCounters,
    kOpCount
};

// A stretch of play with the pointers valid: spawns, input, ticks. With the
// cooldown forced to 0 a volley leaves every call, which fills the player's
// bullet slots; many ring shooters fill the enemies'.
void burst(Input &in, int32_t &ticks) {
    const bool long_one = (in.byte() & 15) == 15;  // a missing byte (0) keeps it short
    const int32_t length = in.in_range(1, long_one ? kMaxLongBurst : kMaxBurst);
    const int32_t keys = in.raw(), shot_type = in.in_range(-1, 3), difficulty = in.value();
    const bool rapid = in.byte() & 1;
    const uint8_t spawn_every = static_cast<uint8_t>(in.byte() | 1);
    const SpawnArgs spawner{0xFF,
                            kSlots,
                            in.in_range(-1, 8),
                            in.in_range(-1, 17),
                            in.in_range(0, 760),
                            in.in_range(-30, 300),
                            in.in_range(-1, 8)};
    for (int32_t t = 0; t < length && ticks < kMaxTicksPerInput; ++t, ++ticks) {
        for (Game *g : {&classic, &hosted, &plain}) {
            if (t % spawn_every == 0) do_spawn(*g, spawner);
            if (rapid) *g->host.cooldown = 0;
            do_move(*g, {0xFF, keys ^ (t * 0x9E37), 5, shot_type});
            do_update(*g, {0xFF, kSlots, difficulty, *g->host.px, *g->host.py, shot_type});
        }
        compare_games();
        round_trip();
    }
}

// Every world function given a NULL world does nothing, whatever else it gets.
void null_world() {
    Host &h = hosted.host;
    checked(hosted, true, [&] {
        BrumvikInitGameSession(nullptr);
        BrumvikSeedRandom(nullptr, 1);
        BrumvikOrderSpawnEnemy(nullptr, h.enemies, kSlots, 1, 1, 100, 100, 0);
        BrumvikMovePlayerAndShoot(nullptr, BRUMVIK_KEY_FIRE | BRUMVIK_KEY_LEFT, h.px, h.py, 5,
                                  h.cooldown, 0);
        BrumvikUpdateGameObjects(nullptr, h.enemies, kSlots, 0, *h.px, *h.py, h.score, h.lives, 0);
        BrumvikGetRenderData(nullptr, h.invincible, h.out[0], h.out[1], h.out[2], h.out[3],
                             h.out[4], h.out[5]);
    });
}

// Memory that is NULL, too small or misaligned makes no world and stays as it was.
alignas(BrumvikWorld) unsigned char scratch[sizeof(BrumvikWorld) + 64];
unsigned char scratch_copy[sizeof scratch];

void bad_world_memory(uint8_t offset, uint32_t shortfall) {
    const size_t size = BrumvikGetWorldSize(), alignment = BrumvikGetWorldAlignment();
    EXPECT(size == sizeof(BrumvikWorld) && alignment == alignof(BrumvikWorld));
    std::memset(scratch, 0xA5, sizeof scratch);
    std::memcpy(scratch_copy, scratch, sizeof scratch);
    const size_t shift = offset % alignment;
    const size_t missing = 1 + shortfall % size;
    EXPECT(BrumvikInitWorld(nullptr, size) == nullptr);
    EXPECT(BrumvikInitWorld(scratch, size - missing) == nullptr);
    if (shift != 0) EXPECT(BrumvikInitWorld(scratch + shift, sizeof scratch - shift) == nullptr);
    EXPECT(std::memcmp(scratch, scratch_copy, sizeof scratch) == 0);
}

void run(Input &in) {
    int32_t ticks = 0;
    for (int32_t op = 0; op < kMaxOpsPerInput && !in.empty(); ++op) {
        switch (in.byte() % kOpCount) {
            case kInit:
                checked(classic, false, [] { InitGameSession(); });
                checked(hosted, false, [] { BrumvikInitGameSession(hosted.world); });
                checked(plain, false, [] { plain_path::init(plain_world); });
                break;
            case kSpawn: {
                const uint32_t mask = pointer_mask(in);
                const int32_t n = in.n_enemies(), ai = in.value(), move_pattern = in.value();
                const int32_t x = in.value(), y = in.value(), shot = in.value();
                const SpawnArgs a{mask, n, ai, move_pattern, x, y, shot};
                do_spawn(classic, a);
                do_spawn(hosted, a);
                do_spawn(plain, a);
                break;
            }
            case kMove: {
                const uint32_t mask = pointer_mask(in);
                const int32_t keys = in.value(), speed = in.value(), shot_type = in.value();
                const MoveArgs a{mask, keys, speed, shot_type};
                do_move(classic, a);
                do_move(hosted, a);
                do_move(plain, a);
                break;
            }
            case kUpdate: {
                if (ticks++ >= kMaxTicksPerInput) break;
                const uint32_t mask = pointer_mask(in);
                const int32_t n = in.n_enemies(), difficulty = in.value();
                const bool own_position = in.byte() & 1;
                const int32_t px = own_position ? *classic.host.px : in.value();
                const int32_t py = own_position ? *classic.host.py : in.value();
                const UpdateArgs a{mask, n, difficulty, px, py, in.value()};
                do_update(classic, a);
                do_update(hosted, a);
                do_update(plain, a);
                break;
            }
            case kRender: {
                const uint32_t mask = pointer_mask(in);
                const bool nulls = any_null(mask, 7);
                checked(classic, nulls, [&] { get_render(classic, mask); });
                checked(hosted, nulls, [&] { get_render(hosted, mask); });
                checked(plain, nulls, [&] { get_render(plain, mask); });
                break;
            }
            case kSeed: {
                const uint64_t seed = in.u64();
                checked(classic, false, [&] { SeedRandom(seed); });
                checked(hosted, false, [&] { BrumvikSeedRandom(hosted.world, seed); });
                rules::check_seeded(seed, *hosted.world);
                checked(plain, false, [&] { plain_path::seed(plain_world, seed); });
                break;
            }
            case kEditEnemy: {  // the host writes into its own records between calls
                const int32_t slot = in.in_range(0, kSlots - 1), field = in.in_range(0, 8);
                const int32_t v = in.value();
                for (Game *g : {&classic, &hosted, &plain}) {
                    std::memcpy(reinterpret_cast<unsigned char *>(&g->host.enemies[slot]) +
                                    field * sizeof(int32_t),
                                &v, sizeof v);
                }
                break;
            }
            case kEditHost: {
                const int which = in.byte();
                const int32_t v = in.value();
                for (Game *g : {&classic, &hosted, &plain}) *g->host.scalar(which) = v;
                break;
            }
            case kBurst: burst(in, ticks); break;
            case kNullWorld: null_world(); break;
            case kBadWorldMemory: bad_world_memory(in.byte(), in.u32()); break;
            case kLoadCounters: load_counters(in); break;
        }
        compare_games();
        round_trip();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    start_input(in.u64());
    run(in);
    return 0;
}
