// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/save_bytes.h"
#include "../support/scripted_game.h"

namespace {

// Checks that a save holds all the world needs to play on: games are saved, loaded and played
// again, and must give the same views, hashes and bytes. Further tests pin the layout, feed
// spoiled buffers to the load and read a stored sample. A WorldPtr owns its world and destroys it
// through this deleter. The HostState lives outside the world and is not in the save, so a test
// that rewinds a world has to put back its own copy of the host as well.
struct WorldDeleter {
    void operator()(BrumvikWorld *w) const { BrumvikDestroyWorld(w); }
};
using WorldPtr = std::unique_ptr<BrumvikWorld, WorldDeleter>;

WorldPtr seeded_world(uint64_t seed) {
    WorldPtr w(BrumvikCreateWorld());
    BrumvikSeedRandom(w.get(), seed);
    return w;
}

// A gtest ASSERT needs a function returning void, so a failed save is recorded with EXPECT and the
// caller still gets a buffer of full size.
std::vector<uint8_t> save(const BrumvikWorld *w) {
    std::vector<uint8_t> bytes(BrumvikGetSaveSize());
    EXPECT_EQ(BrumvikSaveWorld(w, bytes.data(), bytes.size()), BRUMVIK_OK);
    return bytes;
}

// The rollback loop: save, run ahead, restore, run the same stretch again.
TEST(SaveRestore, ReplayAfterRestoreIsBitIdentical) {
    for (uint64_t seed : {1u, 77u, 2026u}) {
        SCOPED_TRACE(seed);
        WorldPtr w = seeded_world(seed);
        HostState h = fresh_host();
        play(w.get(), h, 0, 1500);
        // Stretches start at ticks 1500, 2600, 3700 and 4800. The replay leaves the world at the
        // end of its stretch, which is where the next one begins.
        for (int32_t at = 1500; at < 5000; at += 1100) {
            const std::vector<uint8_t> snapshot = save(w.get());
            const HostState host_snapshot = h;
            const std::vector<Observed> first = play(w.get(), h, at, at + 1100);
            ASSERT_EQ(BrumvikLoadWorld(w.get(), snapshot.data(), snapshot.size()), BRUMVIK_OK);
            // Without this the second run would start from a rewound world but a host 1100 ticks
            // ahead, and would diverge through no fault of the load.
            h = host_snapshot;
            const std::vector<Observed> second = play(w.get(), h, at, at + 1100);
            ASSERT_TRUE(first == second) << "diverged after restoring at tick " << at;
        }
    }
}

// The rollback check, tick by tick: save, play, load, play again; both
// results hash the same. The scripted game fills both bullet arrays at times.
TEST(SaveRestore, EveryTickPlaysTheSameAfterALoad) {
    for (uint64_t seed : {1u, 3u}) {
        SCOPED_TRACE(seed);
        WorldPtr w = seeded_world(seed);
        HostState h = fresh_host();
        int32_t most_player = 0, most_enemy = 0;
        for (int32_t tick = 0; tick < 4000; ++tick) {
            // Saved before the tick, so the load below undoes exactly one tick; the replayed tick
            // then carries the game forward.
            const std::vector<uint8_t> before = save(w.get());
            const HostState host_before = h;
            play_tick(w.get(), h, tick);
            const uint64_t first = BrumvikHashWorld(w.get());
            const Observed seen = observe(w.get(), h);
            ASSERT_EQ(BrumvikLoadWorld(w.get(), before.data(), before.size()), BRUMVIK_OK);
            h = host_before;
            play_tick(w.get(), h, tick);
            ASSERT_EQ(BrumvikHashWorld(w.get()), first) << "tick " << tick;
            ASSERT_TRUE(observe(w.get(), h) == seen) << "tick " << tick;
            int32_t player = 0, enemy = 0;
            for (int32_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i) {
                player += seen.pb_kind[i] != 0;
                enemy += seen.eb_active[i] != 0;
            }
            most_player = std::max(most_player, player);
            most_enemy = std::max(most_enemy, enemy);
        }
        // Guards the test itself: if a change to the script no longer filled both arrays, the
        // loads of full arrays would silently go untested.
        EXPECT_EQ(most_player, BRUMVIK_MAX_BULLETS);
        EXPECT_EQ(most_enemy, BRUMVIK_MAX_BULLETS);
    }
}

TEST(SaveRestore, RestoredCopyPlaysLikeTheOriginal) {
    // The other seed gives b a generator state that the load has to replace; a leftover would show
    // in the play that follows.
    WorldPtr a = seeded_world(5), b = seeded_world(999);
    HostState h = fresh_host();
    play(a.get(), h, 0, 2000);
    const std::vector<uint8_t> snapshot = save(a.get());
    ASSERT_EQ(BrumvikLoadWorld(b.get(), snapshot.data(), snapshot.size()), BRUMVIK_OK);
    // Each world gets a host of its own. The two calls to play below may run in either order, so
    // they must share nothing.
    HostState ha = h, hb = h;
    EXPECT_TRUE(play(a.get(), ha, 2000, 3000) == play(b.get(), hb, 2000, 3000));
    EXPECT_EQ(save(a.get()), save(b.get()));
}

TEST(SaveRestore, HeaderAndSizeAreAsDocumented) {
    WorldPtr w = seeded_world(3);
    const std::vector<uint8_t> bytes = save(w.get());
    // Header, 128 player bullets, 128 enemy bullets, 24 tick counters, the invulnerability
    // counter, then 32 bytes of generator with its 4-byte seeded flag: 16 + 2560 + 5120 + 96 + 4 +
    // 36 = 7832.
    ASSERT_EQ(bytes.size(), 16u + 128u * 20u + 128u * 40u + 24u * 4u + 4u + 36u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BRMV");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, BRUMVIK_SAVE_FORMAT_VERSION);
    // The size is little-endian: 7832 is 0x1E98, so byte 8 holds 0x98 and byte 9 holds 0x1E.
    EXPECT_EQ(static_cast<size_t>(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24),
              bytes.size());
    std::vector<uint8_t> small(bytes.size() - 1);
    EXPECT_EQ(BrumvikSaveWorld(w.get(), small.data(), small.size()),
              BRUMVIK_ERROR_BUFFER_TOO_SMALL);
    // The buffer is still one byte too small here, so this also pins that the null world is
    // reported ahead of the size.
    EXPECT_EQ(BrumvikSaveWorld(nullptr, small.data(), small.size()), BRUMVIK_ERROR_NULL_ARGUMENT);
}

// Edits one little-endian field and, with reseal, fixes up the checksum so
// that only the field itself is wrong.
using save_bytes::put;
void reseal(std::vector<uint8_t> &b) { save_bytes::seal(b); }

TEST(SaveRestore, BadBuffersAreRefusedAndLeaveTheWorldAsItWas) {
    WorldPtr w = seeded_world(11);
    HostState h = fresh_host();
    play(w.get(), h, 0, 700);
    const std::vector<uint8_t> good = save(w.get());
    // These are constexpr so that the lambdas below can use them without a capture; a lambda with
    // captures would not convert to the plain function pointer in Case.
    constexpr size_t kEnemyBullets = save_bytes::kEnemyBulletsAt;
    constexpr size_t kInvincible = save_bytes::kPInvincibleAt;
    constexpr size_t kSeeded = save_bytes::kSeededAt;

    struct Case {
        const char *what;
        // The size told to the load, which may be less than the buffer holds; spoil changes bytes
        // and leaves the length alone.
        size_t size;
        void (*spoil)(std::vector<uint8_t> &);
        int32_t status;
    };
    const Case cases[] = {
        {"empty", 0, [](std::vector<uint8_t> &) {}, BRUMVIK_ERROR_TRUNCATED},
        {"header only", 16, [](std::vector<uint8_t> &) {}, BRUMVIK_ERROR_TRUNCATED},
        {"one byte short", good.size() - 1, [](std::vector<uint8_t> &) {}, BRUMVIK_ERROR_TRUNCATED},
        {"wrong magic", good.size(), [](std::vector<uint8_t> &b) { b[0] = 'X'; },
         BRUMVIK_ERROR_NOT_A_SAVE},
        {"other version", good.size(), [](std::vector<uint8_t> &b) { put(b, 4, 2, 2); },
         BRUMVIK_ERROR_VERSION},
        {"flipped bit", good.size(), [](std::vector<uint8_t> &b) { b[1000] ^= 0x10; },
         BRUMVIK_ERROR_CORRUPT},
        {"wrong checksum", good.size(), [](std::vector<uint8_t> &b) { b[12] ^= 1; },
         BRUMVIK_ERROR_CORRUPT},
        {"smaller recorded size", good.size(),
         [](std::vector<uint8_t> &b) {
             // The buffer itself is complete, so a wrong recorded size counts as corrupt and not
             // as truncated.
             put(b, 8, 100, 4);
             reseal(b);
         },
         BRUMVIK_ERROR_CORRUPT},
        {"bullet kind 4", good.size(),
         [](std::vector<uint8_t> &b) {
             // Offset 16 is the first field after the header, the kind of player bullet 0.
             put(b, 16, 4, 4);
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
        {"enemy bullet active 2", good.size(),
         [](std::vector<uint8_t> &b) {
             put(b, kEnemyBullets, 2, 4);
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
        {"NaN position", good.size(),
         [](std::vector<uint8_t> &b) {
             // The bits of a quiet NaN, written over the x of enemy bullet 0, which follows its
             // 4-byte active flag.
             put(b, kEnemyBullets + 4, 0x7FF8000000000000ull, 8);
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
        {"invulnerability beyond the longest shield", good.size(),
         [](std::vector<uint8_t> &b) {
             // One above the limit, the smallest value that has to be refused.
             put(b, kInvincible, BRUMVIK_MAX_INVINCIBLE_TICKS + 1, 4);
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
        {"generator stuck at zero", good.size(),
         [](std::vector<uint8_t> &b) {
             // The generator's 32 bytes follow the 4-byte invulnerability counter and end where
             // the seeded flag begins, so the flag keeps its value.
             for (size_t i = 0; i < 32; ++i) b[kInvincible + 4 + i] = 0;
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
        {"seeded flag 7", good.size(),
         [](std::vector<uint8_t> &b) {
             put(b, kSeeded, 7, 4);
             reseal(b);
         },
         BRUMVIK_ERROR_BAD_VALUE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        // Taken anew for each case and compared after the load, so a load that had copied some
        // values before finding the bad one would be caught.
        const std::vector<uint8_t> before = save(w.get());
        EXPECT_EQ(BrumvikLoadWorld(w.get(), bad.data(), c.size), c.status);
        EXPECT_EQ(save(w.get()), before);
        EXPECT_STRNE(BrumvikDescribeStatus(c.status), "unknown status");
    }
    EXPECT_EQ(BrumvikLoadWorld(w.get(), nullptr, good.size()), BRUMVIK_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(BrumvikLoadWorld(nullptr, good.data(), good.size()), BRUMVIK_ERROR_NULL_ARGUMENT);
    EXPECT_STREQ(BrumvikDescribeStatus(12345), "unknown status");
    // A longer buffer holding a valid save is fine: hosts may reuse big buffers.
    std::vector<uint8_t> roomy = good;
    // The 64 extra bytes are not part of the save; the load has to go by the recorded size and not
    // by the size of the buffer.
    roomy.resize(good.size() + 64, 0xAB);
    EXPECT_EQ(BrumvikLoadWorld(w.get(), roomy.data(), roomy.size()), BRUMVIK_OK);
}

// A save written by an earlier build (seed 2026, tick 1500 of the scripted
// game) keeps loading into the same world, and saving it again gives the
// same bytes.
TEST(SaveRestore, StoredFormat1SaveStillLoads) {
    // Binary mode keeps the bytes from being translated on platforms that convert line ends.
    std::ifstream file(BRUMVIK_SAMPLES_DIR "/format1-seed2026-tick1500.sav", std::ios::binary);
    ASSERT_TRUE(file) << "sample missing";
    // istreambuf_iterator reads raw bytes, where istream_iterator would skip those that look like
    // white space. The extra parentheses keep the line from being parsed as a function
    // declaration.
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
    WorldPtr loaded(BrumvikCreateWorld());
    ASSERT_EQ(BrumvikLoadWorld(loaded.get(), stored.data(), stored.size()), BRUMVIK_OK);
    EXPECT_EQ(save(loaded.get()), stored);

    // Playing the game afresh ties the sample to the rules as well as to the format: a change in
    // how the game plays fails here even if the load still works.
    WorldPtr played = seeded_world(2026);
    HostState h = fresh_host();
    play(played.get(), h, 0, 1500);
    EXPECT_EQ(save(played.get()), stored);
    EXPECT_EQ(BrumvikHashWorld(loaded.get()), BrumvikHashWorld(played.get()));
}

// Leaves a pattern in the stack below the caller, where a load's own
// temporaries will lie.
__attribute__((noinline)) void dirty_stack(unsigned char pattern) {
    // Volatile, because the array is never read and the compiler could otherwise drop the writes.
    volatile unsigned char junk[1 << 16];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = pattern;
}

// Whatever each world held before, and whatever the stack holds, after
// loading one save two worlds are the same to the last byte (the fuzzer
// compares worlds so).
TEST(SaveRestore, WorldsLoadedFromOneSaveAreTheSameToTheLastByte) {
    const size_t size = BrumvikGetWorldSize(), align = BrumvikGetWorldAlignment();
    // The added align bytes leave room to move the start up to an aligned address: with an
    // alignment of 64 and a buffer starting 16 past a boundary, the world would begin 48 bytes in.
    // The vectors own the memory, so these worlds are not passed to BrumvikDestroyWorld.
    std::vector<unsigned char> a(size + align), b(size + align);
    auto place = [&](std::vector<unsigned char> &m) {
        void *p = m.data();
        size_t room = m.size();
        return BrumvikInitWorld(std::align(align, size, p, room), size);
    };
    BrumvikWorld *wa = place(a), *wb = place(b);
    ASSERT_TRUE(wa && wb);
    BrumvikSeedRandom(wa, 4);
    HostState h = fresh_host();
    play(wa, h, 0, 900);  // bullets, counters and the last tick's events in wa only
    WorldPtr source = seeded_world(6);
    HostState hs = fresh_host();
    play(source.get(), hs, 0, 300);
    const std::vector<uint8_t> bytes = save(source.get());
    // The two loads run over different patterns, so any byte of a world filled from an unset
    // temporary, padding included, would differ in the memcmp.
    dirty_stack(0x00);
    ASSERT_EQ(BrumvikLoadWorld(wa, bytes.data(), bytes.size()), BRUMVIK_OK);
    dirty_stack(0xA5);
    ASSERT_EQ(BrumvikLoadWorld(wb, bytes.data(), bytes.size()), BRUMVIK_OK);
    EXPECT_EQ(std::memcmp(wa, wb, size), 0);
}

// The loaded world was seeded before, so equal bytes show that the load also takes back the seeded
// flag and the generator state.
TEST(SaveRestore, UnseededWorldStaysUnseededAcrossSaveAndLoad) {
    WorldPtr fresh(BrumvikCreateWorld());
    const std::vector<uint8_t> bytes = save(fresh.get());
    WorldPtr other = seeded_world(8);
    ASSERT_EQ(BrumvikLoadWorld(other.get(), bytes.data(), bytes.size()), BRUMVIK_OK);
    EXPECT_EQ(save(other.get()), bytes);
}

}  // namespace
