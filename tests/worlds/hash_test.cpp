// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/save_bytes.h"
#include "../support/scripted_game.h"

namespace {

struct WorldDeleter {
    void operator()(BrumvikWorld *w) const { BrumvikDestroyWorld(w); }
};
using WorldPtr = std::unique_ptr<BrumvikWorld, WorldDeleter>;

WorldPtr played_world(uint64_t seed, int32_t ticks) {
    WorldPtr w(BrumvikCreateWorld());
    BrumvikSeedRandom(w.get(), seed);
    HostState h = fresh_host();
    play(w.get(), h, 0, ticks);
    return w;
}

std::vector<uint8_t> save(const BrumvikWorld *w) {
    std::vector<uint8_t> bytes(BrumvikGetSaveSize());
    EXPECT_EQ(BrumvikSaveWorld(w, bytes.data(), bytes.size()), BRUMVIK_OK);
    return bytes;
}

// Pinned: the hash is defined over values, so these hold on every platform,
// compiler and build (with and without the AVX2 versions).
TEST(WorldHash, PinnedValues) {
    WorldPtr fresh(BrumvikCreateWorld());
    EXPECT_EQ(BrumvikHashWorld(fresh.get()), 1135874927197260850ull);
    EXPECT_EQ(BrumvikHashWorld(played_world(2026, 1500).get()), 3078033371445986048ull);
    EXPECT_EQ(BrumvikHashWorld(nullptr), 0u);
}

// Every byte of every value counts: a one-bit change in each byte of a save
// (each bit position in turn) that still loads gives a world with another
// hash; loading the original back restores it.
TEST(WorldHash, EveryLoadableOneBitChangeChangesTheHash) {
    WorldPtr w = played_world(2026, 1500);
    const std::vector<uint8_t> good = save(w.get());
    const uint64_t original = BrumvikHashWorld(w.get());
    int32_t loaded = 0;
    for (size_t at = save_bytes::kHeaderSize; at < good.size(); ++at) {
        {
            const int bit = static_cast<int>(at % 8);
            std::vector<uint8_t> changed = good;
            changed[at] ^= static_cast<uint8_t>(1 << bit);
            save_bytes::seal(changed);
            if (BrumvikLoadWorld(w.get(), changed.data(), changed.size()) != BRUMVIK_OK) continue;
            ++loaded;
            ASSERT_NE(BrumvikHashWorld(w.get()), original) << "byte " << at << " bit " << bit;
            ASSERT_EQ(BrumvikLoadWorld(w.get(), good.data(), good.size()), BRUMVIK_OK);
        }
    }
    EXPECT_GT(loaded, 5000);  // most bytes of most fields were tried
    EXPECT_EQ(BrumvikHashWorld(w.get()), original);
}

// Values that trade places: two bullets' positions, one value moved between
// fields of the same kind.
TEST(WorldHash, ValuesInOtherPlacesHashOtherwise) {
    WorldPtr w = played_world(77, 900);
    std::vector<uint8_t> good = save(w.get());
    const uint64_t original = BrumvikHashWorld(w.get());
    const size_t x0 = save_bytes::kEnemyBulletsAt + 4, x8 = x0 + 8 * save_bytes::kEnemyBulletSize;
    for (auto swap_at : {std::make_pair(x0, x8), std::make_pair(x0, x0 + 8)}) {
        std::vector<uint8_t> swapped = good;
        for (size_t i = 0; i < 8; ++i)
            std::swap(swapped[swap_at.first + i], swapped[swap_at.second + i]);
        if (swapped == good) continue;
        save_bytes::seal(swapped);
        ASSERT_EQ(BrumvikLoadWorld(w.get(), swapped.data(), swapped.size()), BRUMVIK_OK);
        EXPECT_NE(BrumvikHashWorld(w.get()), original);
    }
}

// The built-in world may hold what earlier tests left in it; a game long
// enough to fill both bullet arrays overwrites every slot.
TEST(WorldHash, ClassicWorldHashesLikeAWorldInTheSameState) {
    SeedRandom(31);
    InitGameSession();
    HostState hc = fresh_host();
    play(nullptr, hc, 0, 3000);
    EXPECT_EQ(BrumvikHashClassicWorld(), BrumvikHashWorld(played_world(31, 3000).get()));
}

}  // namespace
