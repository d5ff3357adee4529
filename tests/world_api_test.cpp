// Worlds: independent games, the classic entry points' equivalent, and
// worlds placed in host memory.
#include <gtest/gtest.h>

#include <cstring>

#include "reference_random.h"
#include "test_world.h"

namespace {

using namespace testing_support;

// A short game that uses every part of a world: volleys, evasion, teleports,
// enemy fire and hits both ways.
struct Game {
    Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    int tick = 0;
};

// The calls arrive as callables, so the classic functions and a world get exactly the same
// arguments in the same order: spawn, move, update. Every input comes from g, so two Games at the
// same tick with equal contents ask for the same thing.
template <typename Spawn, typename Move, typename Update>
void play_tick(Game &g, Spawn spawn, Move move, Update update) {
    // One enemy every 15 ticks. Tick 45 gives i = 3 and so the arguments 3, 3, 171, 23, 3, since
    // 60 + 111 % 680 is 171.
    if (g.tick % 15 == 0) {
        const int32_t i = g.tick / 15;
        spawn(g.enemies, BRUMVIK_MAX_ENEMIES, i % 9, i % 17, 60 + (37 * i) % 680, 20 + i % 5,
              i % 8);
    }
    const int32_t keys =
        BRUMVIK_KEY_FIRE | (g.tick % 60 < 30 ? BRUMVIK_KEY_LEFT : BRUMVIK_KEY_RIGHT);
    move(keys, &g.px, &g.py, 3, &g.cooldown, g.tick / 50 % 3);
    update(g.enemies, BRUMVIK_MAX_ENEMIES, g.tick / 60, g.px, g.py, &g.score, &g.lives,
           g.tick / 50 % 3);
    // Advances last, so that all three calls above see the same tick number.
    ++g.tick;
}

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

void play_classic(Game &g) { play_tick(g, OrderSpawnEnemy, MovePlayerAndShoot, UpdateGameObjects); }

// Compares only what the host owns. Bullets and counters live in the world, so callers compare
// renders as well.
bool same_game(const Game &a, const Game &b) {
    for (int i = 0; i < BRUMVIK_MAX_ENEMIES; ++i) {
        if (!same_enemy(a.enemies[i], b.enemies[i])) return false;
    }
    return a.px == b.px && a.py == b.py && a.cooldown == b.cooldown && a.score == b.score &&
           a.lives == b.lives;
}

TEST(Worlds, AWorldPlaysLikeTheClassicEntryPoints) {
    // The classic state is shared by the whole process and may hold another test's game, so it is
    // seeded and reset before it is compared with a new world.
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
        ASSERT_TRUE(same_game(classic, world)) << "tick " << tick;
        ASSERT_TRUE(classic_render() == render_of(w)) << "tick " << tick;
        // Without a single hit the two games could agree while the scoring code never ran.
        scored |= classic.score > 0;
    }
    // A generator freshly seeded with 31 serves as the mark: if the world's state has moved away
    // from it, at least one number was drawn.
    const bool evaded = !reference::Xoshiro256::seeded_with(31).same_state(w->random);
    EXPECT_TRUE(scored);
    EXPECT_TRUE(evaded) << "the game should have drawn random numbers";
    BrumvikDestroyWorld(w);
    InitGameSession();
}

TEST(Worlds, TwoWorldsDoNotShareState) {
    BrumvikWorld *a = BrumvikCreateWorld();
    BrumvikWorld *b = BrumvikCreateWorld();
    BrumvikWorld *solo = BrumvikCreateWorld();
    ASSERT_TRUE(a && b && solo);
    BrumvikSeedRandom(a, 1);
    BrumvikSeedRandom(b, 2);
    BrumvikSeedRandom(solo, 1);
    // Worlds a and solo share seed 1 and get 300 ticks each, while gb gets 600 in between.
    // Anything leaking from b would make ga and gsolo differ.
    Game ga, gb, gsolo;
    for (int tick = 0; tick < 300; ++tick) {
        play_on(a, ga);
        play_on(b, gb);
        play_on(b, gb);  // b runs at twice the rate
        play_on(solo, gsolo);
    }
    EXPECT_TRUE(same_game(ga, gsolo));
    EXPECT_TRUE(render_of(a) == render_of(solo));
    // Shows that the render can tell games apart, so the equality above means something.
    EXPECT_FALSE(render_of(a) == render_of(b));

    // Classic calls leave worlds alone, and the other way round.
    const Render before = render_of(a);
    InitGameSession();
    EXPECT_TRUE(render_of(a) == before);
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
    // Set by hand, because a new world must report a counter of 0 whatever value Render starts
    // with.
    zero.invincible = 0;
    EXPECT_TRUE(render_of(w) == zero);
    for (int32_t t : w->move_timers) EXPECT_EQ(t, 0);
    EXPECT_EQ(w->random.seeded, 0);
    BrumvikDestroyWorld(w);
}

TEST(Worlds, InitWorldInHostMemory) {
    const size_t size = BrumvikGetWorldSize();
    const size_t align = BrumvikGetWorldAlignment();
    EXPECT_EQ(size, sizeof(BrumvikWorld));
    ASSERT_GT(align, 0u);
    EXPECT_EQ(align & (align - 1), 0u);  // a power of two

    // Alignment skips at most align - 1 bytes, which leaves room behind the world for the
    // misaligned attempt and for guard bytes holding 0xA5.
    std::vector<unsigned char> storage(size + 2 * align + 64, 0xA5);
    auto *raw = storage.data();
    // With align 64 and an address 16 past a boundary this adds 48. The outer remainder turns a
    // full 64 into 0 when the address is already aligned.
    unsigned char *aligned = raw + (align - reinterpret_cast<uintptr_t>(raw) % align) % align;
    const std::vector<unsigned char> garbage = storage;

    EXPECT_EQ(BrumvikInitWorld(nullptr, size), nullptr);
    EXPECT_EQ(BrumvikInitWorld(aligned, size - 1), nullptr);
    EXPECT_EQ(BrumvikInitWorld(aligned, 0), nullptr);
    // The size is ample here, so only the misaligned address can be the reason for refusal. With
    // an alignment of 1 no address is misaligned.
    if (align > 1) EXPECT_EQ(BrumvikInitWorld(aligned + 1, size + 8), nullptr);
    EXPECT_EQ(storage, garbage) << "refused memory must stay untouched";

    BrumvikWorld *w = BrumvikInitWorld(aligned, size);
    // The world starts at the very address given, with nothing placed in front of it.
    ASSERT_EQ(static_cast<void *>(w), static_cast<void *>(aligned));
    Render zero;
    zero.invincible = 0;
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
    // Only the created world is destroyed. The other one lies in storage, whose memory belongs to
    // the vector.
    BrumvikDestroyWorld(heap);
}

}  // namespace
