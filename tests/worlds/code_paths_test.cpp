// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <vector>

#include "scripted_game.h"

namespace {

// Restores the paths in use before (BRUMVIK_PLAIN_CODE may have asked for
// the plain code) at the end of a test.
struct PlainCode {
    explicit PlainCode(bool plain) : was_plain(BrumvikGetCodePaths() == 0) {
        BrumvikKeepPlainCode(plain ? 1 : 0);
    }
    ~PlainCode() { BrumvikKeepPlainCode(was_plain ? 1 : 0); }
    const bool was_plain;
};

struct Played {
    std::vector<Observed> seen;
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> save;
    int32_t load_status;
};

// A scripted game on a world; plain_from: the tick from which the plain code
// runs (beyond the end: never). Each tick's view and hash, the last save, and
// that save loaded back.
Played play_switching(int32_t plain_from, int32_t ticks) {
    PlainCode keep(plain_from <= 0);
    BrumvikWorld *w = BrumvikCreateWorld();
    BrumvikSeedRandom(w, 2027);
    HostState h = fresh_host();
    Played p;
    for (int32_t tick = 0; tick < ticks; ++tick) {
        if (tick == plain_from) BrumvikKeepPlainCode(1);
        play_tick(w, h, tick);
        p.seen.push_back(observe(w, h));
        p.hashes.push_back(BrumvikHashWorld(w));
    }
    p.save.resize(BrumvikGetSaveSize());
    EXPECT_EQ(BrumvikSaveWorld(w, p.save.data(), p.save.size()), BRUMVIK_OK);
    p.load_status = BrumvikLoadWorld(w, p.save.data(), p.save.size());
    BrumvikDestroyWorld(w);
    return p;
}

// The plain code and the processor's fast one give the same bits, whole
// games on either, and a game that switches half-way: views, hashes, saves.
TEST(CodePaths, EveryPathPlaysTheSameGame) {
    const int32_t ticks = 3000;
    const Played fast = play_switching(ticks, ticks);
    for (int32_t plain_from : {0, ticks / 2}) {
        const Played other = play_switching(plain_from, ticks);
        for (int32_t t = 0; t < ticks; ++t) {
            ASSERT_TRUE(other.seen[static_cast<size_t>(t)] == fast.seen[static_cast<size_t>(t)])
                << "tick " << t << ", plain from " << plain_from;
            ASSERT_EQ(other.hashes[static_cast<size_t>(t)], fast.hashes[static_cast<size_t>(t)])
                << "tick " << t << ", plain from " << plain_from;
        }
        EXPECT_EQ(other.save, fast.save);
        EXPECT_EQ(other.load_status, BRUMVIK_OK);
    }
    EXPECT_EQ(fast.load_status, BRUMVIK_OK);
}

// The paths in use are the processor's (never more than it has) until the
// plain code is asked for, and come back after.
TEST(CodePaths, PlainCodeOnRequest) {
    const int32_t best = BrumvikGetCodePaths();
    EXPECT_EQ(best & ~(BRUMVIK_CODE_AVX2 | BRUMVIK_CODE_CRC_FOLD_16 | BRUMVIK_CODE_CRC_FOLD_32 |
                       BRUMVIK_CODE_CRC_FOLD_64),
              0);
    if ((best & BRUMVIK_CODE_CRC_FOLD_32) != 0) EXPECT_NE(best & BRUMVIK_CODE_CRC_FOLD_16, 0);
    {
        PlainCode keep(true);
        EXPECT_EQ(BrumvikGetCodePaths(), 0);
    }
    EXPECT_EQ(BrumvikGetCodePaths(), best);
}

}  // namespace
