// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Saves whose checksum is right but whose values no running world can reach:
// a loaded world would overflow int32 in its next tick, so the load must be
// refused with the world left as it was. (Found by brumvik_fuzz_load.)
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "../support/save_bytes.h"
#include "brumvik.h"

namespace {

using save_bytes::kHeaderSize;
using save_bytes::kMoveTimersAt;
using save_bytes::put;
using save_bytes::put_double;
using save_bytes::seal;

struct Edit {
    const char *what;
    int32_t kind;  // of player bullet slot 0
    int32_t x, y;
    double vx;
    int32_t timer;  // of enemy slot 0
    bool accepted;
};

void PrintTo(const Edit &e, std::ostream *os) { *os << e.what; }

class LoadReach : public ::testing::TestWithParam<Edit> {};

TEST_P(LoadReach, LoadsIfReachable) {
    const Edit &e = GetParam();
    BrumvikWorld *world = BrumvikCreateWorld();
    ASSERT_NE(world, nullptr);
    BrumvikSeedRandom(world, 5);
    std::vector<uint8_t> save(BrumvikGetSaveSize()), before(BrumvikGetSaveSize());
    ASSERT_EQ(BrumvikSaveWorld(world, before.data(), before.size()), BRUMVIK_OK);
    save = before;

    put(save, kHeaderSize, static_cast<uint32_t>(e.kind), 4);
    put(save, kHeaderSize + 4, static_cast<uint32_t>(e.x), 4);
    put(save, kHeaderSize + 8, static_cast<uint32_t>(e.y), 4);
    put_double(save, kHeaderSize + 12, e.vx);
    put(save, kMoveTimersAt, static_cast<uint32_t>(e.timer), 4);
    seal(save);

    const int32_t status = BrumvikLoadWorld(world, save.data(), save.size());
    std::vector<uint8_t> after(BrumvikGetSaveSize());
    ASSERT_EQ(BrumvikSaveWorld(world, after.data(), after.size()), BRUMVIK_OK);
    if (e.accepted) {
        EXPECT_EQ(status, BRUMVIK_OK) << e.what;
        EXPECT_EQ(after, save) << e.what;
        // And the loaded world plays on.
        Enemy enemies[BRUMVIK_MAX_ENEMIES] = {};
        int32_t score = 0, lives = 3;
        BrumvikUpdateGameObjects(world, enemies, BRUMVIK_MAX_ENEMIES, 0, 380, 500, &score, &lives,
                                 0);
    } else {
        EXPECT_EQ(status, BRUMVIK_ERROR_BAD_VALUE) << e.what;
        EXPECT_EQ(after, before) << e.what;
    }
    BrumvikDestroyWorld(world);
}

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Saves, LoadReach,
    ::testing::Values(
        Edit{"bullet fresh from a volley at the top edge", 1, 788, -15, 3.0, 0, true},
        Edit{"bullet at the field's corners", 2, 0, 600, -3.0, 0, true},
        Edit{"free slot left by a bullet that stepped off the left", 0, -11, -30, -3.0, 0, true},
        Edit{"free slot left by a bullet that stepped off the right", 0, 811, 600, 3.0, 0, true},
        Edit{"free slot holding what no bullet leaves", 0, kMax, kMin, -1e308, 0, false},
        Edit{"free slot beyond a step off the field", 0, -12, 300, 0.0, 0, false},
        Edit{"free slot above a climb off the field", 0, 400, -31, 0.0, 0, false},
        Edit{"free slot with a sideways step no volley gives", 0, 400, 300, 3.5, 0, false},
        Edit{"long-lived enemy slot", 0, 0, 0, 0.0, kMax, true},
        Edit{"sideways step that overflows x", 1, 400, 300, 1e300, 0, false},
        Edit{"x at the int32 limit", 1, kMax, 300, 3.0, 0, false},
        Edit{"left of the field", 3, -1, 300, 0.0, 0, false},
        Edit{"y that overflows when climbing", 1, 400, kMin, 0.0, 0, false},
        Edit{"more than a volley start above the field", 1, 400, -16, 0.0, 0, false},
        Edit{"below the field", 1, 400, 601, 0.0, 0, false},
        Edit{"negative tick counter", 0, 0, 0, 0.0, -1, false},
        Edit{"tick counter at the int32 minimum", 0, 0, 0, 0.0, kMin, false}),
    [](const ::testing::TestParamInfo<Edit> &info) {
        std::string name;
        for (const char *c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
