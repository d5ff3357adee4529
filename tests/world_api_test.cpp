// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Worlds: independent games, the classic entry points' equivalent, and
// worlds placed in host memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "reference_random.h"
#include "test_world.h"

namespace {

using namespace testing_support;

// A short game that uses every part of a world: volleys, evasion, teleports,
// enemy fire and hits both ways.
struct Game {
    // Zeroed records have active 0, so the game starts with every enemy slot free.
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    int tick = 0;
};

// One script for every way of calling the library: the callables decide which world is played.
// Inputs come from g.tick and the host values in g alone, so two Games that start alike and run on
// equal worlds get identical calls.
template <typename Spawn, typename Move, typename Update>
void play_tick(Game &g, Spawn spawn, Move move, Update update) {
    if (g.tick % 15 == 0) {
        // At tick 45, i is 3: profile 3, pattern 3, x = 60 + 111 = 171, y = 23, shot 3. The moduli
        // 9, 17 and 8 share no factor, so a combination of the three returns only after 1224
        // spawns.
        const int32_t i = g.tick / 15;
        spawn(g.enemies, BRUMVIK_MAX_ENEMIES, i % 9, i % 17, 60 + (37 * i) % 680, 20 + i % 5,
              i % 8);
    }
    const int32_t keys =
        BRUMVIK_KEY_FIRE | (g.tick % 60 < 30 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT);
    // Reads as (tick / 50) % 3: weapon 0 for ticks 0 to 49, then 1, then 2, and 0 again from tick
    // 150. The update below must get the same weapon.
    move(keys, &g.px, &g.py, 3, &g.cooldown, g.tick / 50 % 3);
    // Difficulty climbs by one every 60 ticks without a cap: 9 at tick 599.
    update(g.enemies, BRUMVIK_MAX_ENEMIES, g.tick / 60, g.px, g.py, &g.score, &g.lives,
           g.tick / 50 % 3);
    // Advanced last, so the spawn, the keys, the weapon and the difficulty of one call all come
    // from the same tick number.
    ++g.tick;
}

// Binds the script to one world. The lambdas keep the classic argument order, with the world put
// in front.
void play_on(BrumvikWorld *w, Game &g) {
    play_tick(
        g,
        [w](Enemy *e, int32_t n, int32_t ai, int32_t mp, int32_t x, int32_t y, int32_t sp) {
            BrumvikOrderSpawnEnemy(w, e, n, ai, mp, x, y, sp);
        },
        [w](int32_t k, int32_t *px, int32_t *py, int32_t s, int32_t *c, int32_t t) {
            BrumvikMovePlayerAndShoot(w, k, px, py, s, c, t);
        },
        [w](Enemy *e, int32_t n, int32_t d, int32_t px, int32_t py, int32_t *sc, int32_t *l,
            int32_t t) { BrumvikUpdateGameObjects(w, e, n, d, px, py, sc, l, t); });
}

// The classic functions fit the script unwrapped. They act on the one built-in world, so a test
// has to seed and reset it before playing.
void play_classic(Game &g) { play_tick(g, OrderSpawnEnemy, MovePlayerAndShoot, UpdateGameObjects); }

// Covers the host's side only: enemies, ship, cooldown, score and lives. Bullets live in the
// world, so callers compare those by render or hash. The tick number is left out.
bool same_game(const Game &a, const Game &b) {
    for (int i = 0; i < BRUMVIK_MAX_ENEMIES; ++i) {
        if (!same_enemy(a.enemies[i], b.enemies[i])) return false;
    }
    return a.px == b.px && a.py == b.py && a.cooldown == b.cooldown && a.score == b.score &&
           a.lives == b.lives;
}

TEST(Worlds, AWorldPlaysLikeTheClassicEntryPoints) {
    // The built-in world outlives each test, so it is seeded and reset here. The created world is
    // only seeded, which makes the test also rely on a new world matching a freshly started
    // session.
    SeedRandom(31);
    InitGameSession();
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    BrumvikSeedRandom(w, 31);
    Game classic, world;
    bool scored = false;
    for (int tick = 0; tick < 600; ++tick) {
        play_classic(classic);
        play_on(w, world);
        // Checked after every tick and fatal on failure, so the message names the first tick where
        // the two games part.
        ASSERT_TRUE(same_game(classic, world)) << "tick " << tick;
        ASSERT_TRUE(classic_render() == render_of(w)) << "tick " << tick;
        scored |= classic.score > 0;
    }
    // An independent generator seeded with 31 gives the state before any draw. If the world's
    // generator still matched it, no random number would have been used and the comparison above
    // would have proved less. This reads w, so it must precede the destroy.
    const bool evaded = !reference::Xoshiro256::seeded_with(31).same_state(w->random);
    EXPECT_TRUE(scored);
    EXPECT_TRUE(evaded) << "the game should have drawn random numbers";
    BrumvikDestroyWorld(w);
    // Leaves the built-in world reset for whichever test runs next.
    InitGameSession();
}

// Worlds a and solo share a seed and get the same calls, while b, with another seed, is played in
// between. State leaking from b would drive a and solo apart.
TEST(Worlds, TwoWorldsDoNotShareState) {
    BrumvikWorld *a = BrumvikCreateWorld();
    BrumvikWorld *b = BrumvikCreateWorld();
    BrumvikWorld *solo = BrumvikCreateWorld();
    ASSERT_TRUE(a && b && solo);
    BrumvikSeedRandom(a, 1);
    BrumvikSeedRandom(b, 2);
    BrumvikSeedRandom(solo, 1);
    Game ga, gb, gsolo;
    for (int tick = 0; tick < 300; ++tick) {
        play_on(a, ga);
        play_on(b, gb);
        // After the loop gb has played 600 ticks against 300 for the others, so b differs from a
        // in both seed and progress.
        play_on(b, gb);  // b runs at twice the rate
        play_on(solo, gsolo);
    }
    EXPECT_TRUE(same_game(ga, gsolo));
    EXPECT_TRUE(render_of(a) == render_of(solo));
    EXPECT_FALSE(render_of(a) == render_of(b));

    // Classic calls leave worlds alone, and the other way round.
    const Render before = render_of(a);
    InitGameSession();
    EXPECT_TRUE(render_of(a) == before);
    // Resets b, a world that has been played, and a must still render as it did before.
    BrumvikInitGameSession(b);
    EXPECT_TRUE(render_of(a) == before);
    BrumvikDestroyWorld(a);
    BrumvikDestroyWorld(b);
    BrumvikDestroyWorld(solo);
}

TEST(Worlds, ANewWorldIsAsTheLibraryAtLoad) {
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    Render zero;
    // Render starts invincible at -1, so the expected all-zero picture needs it set by hand.
    zero.invincible = 0;
    EXPECT_TRUE(render_of(w) == zero);
    for (int32_t t : w->move_timers) EXPECT_EQ(t, 0);
    // A new world has no seed yet; the tests that compare games call BrumvikSeedRandom first.
    EXPECT_EQ(w->random.seeded, 0);
    BrumvikDestroyWorld(w);
}

TEST(Worlds, InitWorldInHostMemory) {
    const size_t size = BrumvikGetWorldSize();
    const size_t align = BrumvikGetWorldAlignment();
    EXPECT_EQ(size, sizeof(BrumvikWorld));
    ASSERT_GT(align, 0u);
    EXPECT_EQ(align & (align - 1), 0u);  // a power of two

    // Aligning skips at most align - 1 bytes, so at least align + 65 bytes remain behind the world
    // to show an overrun. The nonzero fill makes both stray writes and missing clearing visible.
    std::vector<unsigned char> storage(size + 2 * align + 64, 0xA5);
    auto *raw = storage.data();
    // With an alignment of 64 and an address 16 past a boundary, this adds 64 - 16 = 48. For an
    // address already aligned the inner result is 64, and the outer modulo turns it into 0.
    unsigned char *aligned = raw + (align - reinterpret_cast<uintptr_t>(raw) % align) % align;
    const std::vector<unsigned char> garbage = storage;

    EXPECT_EQ(BrumvikInitWorld(nullptr, size), nullptr);
    EXPECT_EQ(BrumvikInitWorld(aligned, size - 1), nullptr);
    EXPECT_EQ(BrumvikInitWorld(aligned, 0), nullptr);
    // The size given is more than enough, so only the misaligned address can cause the refusal.
    // With an alignment of 1 no address is misaligned, so the check is skipped.
    if (align > 1) EXPECT_EQ(BrumvikInitWorld(aligned + 1, size + 8), nullptr);
    EXPECT_EQ(storage, garbage) << "refused memory must stay untouched";

    BrumvikWorld *w = BrumvikInitWorld(aligned, size);
    // The world sits exactly at the address handed in, which the byte checks below depend on.
    ASSERT_EQ(static_cast<void *>(w), static_cast<void *>(aligned));
    Render zero;
    zero.invincible = 0;
    // The memory held 0xA5 throughout, so zeros here can only come from the init.
    EXPECT_TRUE(render_of(w) == zero);
    EXPECT_EQ(w->random.seeded, 0);
    // Nothing outside the world's bytes is touched.
    for (unsigned char *p = raw; p < aligned; ++p) ASSERT_EQ(*p, 0xA5);
    for (unsigned char *p = aligned + size; p < raw + storage.size(); ++p) ASSERT_EQ(*p, 0xA5);

    // It plays like any other world.
    BrumvikWorld *heap = BrumvikCreateWorld();
    BrumvikSeedRandom(w, 4);
    BrumvikSeedRandom(heap, 4);
    Game g1, g2;
    for (int tick = 0; tick < 200; ++tick) {
        play_on(w, g1);
        play_on(heap, g2);
    }
    EXPECT_TRUE(same_game(g1, g2));
    EXPECT_TRUE(render_of(w) == render_of(heap));
    // Only the created world is destroyed. The other lives in storage, and the vector frees that
    // memory.
    BrumvikDestroyWorld(heap);
}

// ---- Spawning by field name ------------------------------------------------

void spawn_by_spec(BrumvikWorld *w, Enemy *e, int32_t n, int32_t ai, int32_t mp, int32_t x,
                   int32_t y, int32_t sp) {
    // The parameters arrive in the classic order, ai before mp, and are matched to the spec by
    // name, so the different order of the spec's fields does no harm.
    const BrumvikEnemySpec spec = {
        .x = x, .y = y, .move_pattern = mp, .ai_type = ai, .shot_pattern = sp};
    BrumvikSpawnEnemy(w, e, n, &spec);
}

TEST(SpawnBySpec, AGameSpawnedByFieldNamePlaysAsTheClassicCallsGame) {
    SeedRandom(77);
    InitGameSession();
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    BrumvikSeedRandom(w, 77);
    Game classic, by_spec;
    for (int tick = 0; tick < 600; ++tick) {
        play_classic(classic);
        // Only the spawn differs from play_on; moves and updates are the same calls. A mismatch
        // therefore points at spawning by spec.
        play_tick(
            by_spec,
            [w](Enemy *e, int32_t n, int32_t ai, int32_t mp, int32_t x, int32_t y, int32_t sp) {
                spawn_by_spec(w, e, n, ai, mp, x, y, sp);
            },
            [w](int32_t k, int32_t *px, int32_t *py, int32_t s, int32_t *c, int32_t t) {
                BrumvikMovePlayerAndShoot(w, k, px, py, s, c, t);
            },
            [w](Enemy *e, int32_t n, int32_t d, int32_t px, int32_t py, int32_t *sc, int32_t *l,
                int32_t t) { BrumvikUpdateGameObjects(w, e, n, d, px, py, sc, l, t); });
        ASSERT_TRUE(same_game(classic, by_spec)) << "tick " << tick;
        // same_game sees just the host's records, so the hashes compare what the worlds themselves
        // hold.
        ASSERT_EQ(BrumvikHashClassicWorld(), BrumvikHashWorld(w)) << "tick " << tick;
    }
    BrumvikDestroyWorld(w);
    InitGameSession();
}

// One spawn into a given array, both ways, from the same world state: the
// same records and tick counters, and the slot returned is the one written.
TEST(SpawnBySpec, EachSpawnMatchesTheClassicCallAndNamesItsSlot) {
    struct Case {
        const char *what;
        std::vector<int32_t> active;  // of the array's first records; the rest are free
        int32_t n_enemies;
        BrumvikEnemySpec spec;
        int32_t slot;  // expected, -1 for none
    };
    // A spawn takes the first record whose active is 0 within the first n_enemies. With {1, 1, 0,
    // 1} that is slot 2. With {1, 1, 1} and n_enemies 3, slot 3 is free but out of reach, so the
    // answer is -1. A count of 1000 must still stop at the 24 slots.
    const Case cases[] = {
        {"empty array, defaults", {}, 24, {}, 0},
        {"every field",
         {1, 1, 0, 1},
         24,
         {.x = 400, .y = -30, .move_pattern = 6, .ai_type = 3, .shot_pattern = 5},
         2},
        {"any nonzero active is taken", {-1, 7, 0}, 24, {.move_pattern = 16}, 2},
        {"values past every range",
         {},
         24,
         {.x = INT32_MIN, .y = INT32_MAX, .move_pattern = 99, .ai_type = -7, .shot_pattern = 42},
         0},
        {"full within n_enemies", {1, 1, 1}, 3, {.x = 5}, -1},
        {"n_enemies 0", {}, 0, {.x = 5}, -1},
        {"n_enemies negative", {}, -4, {.x = 5}, -1},
        {"n_enemies beyond the slots", std::vector<int32_t>(24, 1), 1000, {.x = 5}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Enemy before[BRUMVIK_MAX_ENEMIES] = {};
        for (size_t i = 0; i < c.active.size(); ++i) {
            // Recognisable leftovers in taken and free records alike: a spawn must leave a taken
            // record as it is, and in a reused free one both calls must leave the same bytes.
            before[i] = Enemy{c.active[i], 1, 2, 3, 4, 5, 6, 7, 0};
        }
        BrumvikWorld *classic = BrumvikCreateWorld();
        BrumvikWorld *named = BrumvikCreateWorld();
        ASSERT_TRUE(classic && named);
        for (int slot = 0; slot < BRUMVIK_MAX_ENEMIES; ++slot) {
            // Distinct nonzero counters, equal in both worlds: if the two spawns treated a counter
            // differently, or touched different slots, the worlds would no longer agree.
            classic->move_timers[slot] = named->move_timers[slot] = 100 + slot;
        }
        Enemy by_order[BRUMVIK_MAX_ENEMIES], by_spec[BRUMVIK_MAX_ENEMIES];
        // Both arrays start as byte copies of the same records, padding included, which keeps the
        // memcmp checks below fair.
        std::memcpy(by_order, before, sizeof before);
        std::memcpy(by_spec, before, sizeof before);
        // The classic call takes ai_type before move_pattern; swapping them here would compile, as
        // both are int32_t.
        BrumvikOrderSpawnEnemy(classic, by_order, c.n_enemies, c.spec.ai_type, c.spec.move_pattern,
                               c.spec.x, c.spec.y, c.spec.shot_pattern);
        EXPECT_EQ(BrumvikSpawnEnemy(named, by_spec, c.n_enemies, &c.spec), c.slot);
        EXPECT_EQ(std::memcmp(by_order, by_spec, sizeof by_order), 0);
        EXPECT_EQ(BrumvikHashWorld(classic), BrumvikHashWorld(named));
        for (int slot = 0; slot < BRUMVIK_MAX_ENEMIES; ++slot) {
            const bool written = std::memcmp(&by_spec[slot], &before[slot], sizeof(Enemy)) != 0;
            // Exactly the expected slot may differ from before. When c.slot is -1 no slot equals
            // it, so the whole array must be unchanged. A default spec still shows as written,
            // because active becomes nonzero.
            EXPECT_EQ(written, slot == c.slot) << "slot " << slot;
        }
        BrumvikDestroyWorld(classic);
        BrumvikDestroyWorld(named);
    }
}

TEST(SpawnBySpec, NullArgumentsSpawnNothing) {
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    const BrumvikEnemySpec spec = {.x = 1};
    // Each call has one null argument and is otherwise valid, so the -1 can be put down to that
    // argument.
    EXPECT_EQ(BrumvikSpawnEnemy(nullptr, enemies, 24, &spec), -1);
    EXPECT_EQ(BrumvikSpawnEnemy(w, nullptr, 24, &spec), -1);
    EXPECT_EQ(BrumvikSpawnEnemy(w, enemies, 24, nullptr), -1);
    EXPECT_EQ(BrumvikSpawnClassicEnemy(enemies, 24, nullptr), -1);
    for (const Enemy &e : enemies) EXPECT_EQ(e.active, 0);
    BrumvikDestroyWorld(w);
}

// ---- The built-in world's tools ----------------------------------------------

TEST(ClassicTools, TheBuiltInWorldReportsSavesAndLoadsAsAWorldDoes) {
    SeedRandom(5);
    InitGameSession();
    BrumvikWorld *w = BrumvikCreateWorld();
    ASSERT_NE(w, nullptr);
    BrumvikSeedRandom(w, 5);
    Game classic, world;
    // Both buffers have exactly the size the library asks for; the refusals further down pass one
    // byte less.
    std::vector<uint8_t> save(BrumvikGetSaveSize()), other(BrumvikGetSaveSize());
    int ticks_with_events = 0;
    for (int tick = 0; tick < 600; ++tick) {
        if (tick == 0 || tick == 400) {  // a fresh start, and a quiet tick's events
            BrumvikTickEvents c, e;
            // The two structs get different fill bytes, so any byte a query left unwritten would
            // fail the memcmp. At tick 400 this runs before the next play, so it reports the
            // events of tick 399.
            std::memset(&c, 0x5a, sizeof c);
            std::memset(&e, 0x33, sizeof e);
            BrumvikGetClassicTickEvents(&c);
            BrumvikGetTickEvents(w, &e);
            ASSERT_EQ(std::memcmp(&c, &e, sizeof c), 0) << "tick " << tick;
        }
        play_classic(classic);
        play_on(w, world);
        BrumvikTickEvents c, e;
        BrumvikGetClassicTickEvents(&c);
        BrumvikGetTickEvents(w, &e);
        ASSERT_EQ(std::memcmp(&c, &e, sizeof c), 0) << "tick " << tick;
        // Two silent reports would match trivially. Counting ticks where something was gone or the
        // ship was hit shows that the comparison had content.
        ticks_with_events += c.gone_count > 0 || c.ship_hit != BRUMVIK_SHIP_UNHURT;
    }
    EXPECT_GT(ticks_with_events, 0);

    // Saves of the one kind of world load into the other, byte for byte.
    ASSERT_EQ(BrumvikSaveClassicWorld(save.data(), save.size()), BRUMVIK_OK);
    ASSERT_EQ(BrumvikSaveWorld(w, other.data(), other.size()), BRUMVIK_OK);
    EXPECT_EQ(save, other);
    BrumvikWorld *copy = BrumvikCreateWorld();
    // The save came from the built-in world and goes into a created one, which shows that the two
    // share a format. The copy then serves as the reference for that moment.
    ASSERT_EQ(BrumvikLoadWorld(copy, save.data(), save.size()), BRUMVIK_OK);
    EXPECT_EQ(BrumvikHashWorld(copy), BrumvikHashClassicWorld());

    // Back to the saved moment after playing on, and refused saves change nothing.
    Game replayed = classic;
    // Moves the built-in world past the save, so the load has something to undo. The host's
    // records are not in the save, which is why replayed was copied from classic beforehand.
    for (int tick = 0; tick < 50; ++tick) play_classic(classic);
    ASSERT_EQ(BrumvikLoadClassicWorld(save.data(), save.size()), BRUMVIK_OK);
    EXPECT_EQ(BrumvikHashClassicWorld(), BrumvikHashWorld(copy));
    const uint64_t loaded = BrumvikHashClassicWorld();
    std::vector<uint8_t> damaged = save;
    // One flipped bit in the middle, well past the 16-byte header. The length stays right, so the
    // refusal is for the content, not the size.
    damaged[save.size() / 2] ^= 1u;
    EXPECT_EQ(BrumvikLoadClassicWorld(damaged.data(), damaged.size()), BRUMVIK_ERROR_CORRUPT);
    EXPECT_EQ(BrumvikLoadClassicWorld(save.data(), save.size() - 1), BRUMVIK_ERROR_TRUNCATED);
    EXPECT_EQ(BrumvikLoadClassicWorld(nullptr, save.size()), BRUMVIK_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(BrumvikSaveClassicWorld(other.data(), other.size() - 1),
              BRUMVIK_ERROR_BUFFER_TOO_SMALL);
    // Covers the three refused loads and the refused save together: none of them may alter the
    // built-in world.
    EXPECT_EQ(BrumvikHashClassicWorld(), loaded);

    // The loaded world plays on as the world it was saved beside.
    for (int tick = 0; tick < 100; ++tick) {
        // Both replayed and world stand at tick 600, so the script gives them the same spawns,
        // keys and difficulty from here on.
        play_classic(replayed);
        play_on(w, world);
        ASSERT_TRUE(same_game(replayed, world)) << "tick " << tick;
    }
    // The enemies matched at each tick; equal hashes extend that to the worlds after 700 ticks.
    EXPECT_EQ(BrumvikHashClassicWorld(), BrumvikHashWorld(w));
    BrumvikDestroyWorld(copy);
    BrumvikDestroyWorld(w);
    InitGameSession();
}

}  // namespace
