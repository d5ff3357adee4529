// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "../../tests/support/save_bytes.h"
#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/verify.h"

namespace brumvik::game {
// While armed, an allocation larger than this fails, so a test can show that
// what it runs needs no memory in proportion to some count.
std::atomic<size_t> g_allocation_cap{0};

}  // namespace brumvik::game

void *operator new(size_t size) {
    const size_t cap = brumvik::game::g_allocation_cap.load(std::memory_order_relaxed);
    if (cap != 0 && size > cap) throw std::bad_alloc();
    if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }

namespace brumvik::game {
namespace {

// A game of the default campaign flown by the bot, as a recording read back
// from its text.
Recording recorded_game(uint64_t seed, int64_t frames) {
    Game game(default_campaign(), GameConfig{seed, 2});
    Bot bot;
    while (!game.over() && game.view().tick < frames) game.step(bot.decide(game.view()));
    Recording back;
    std::string error;
    EXPECT_TRUE(parse_recording(format_recording(Recording::of(game)), "r", &back, &error))
        << error;
    return back;
}

TEST(ReplayCheck, AFaithfulReplayMatchesEveryCheckpoint) {
    const Recording r = recorded_game(11, 1500);
    ASSERT_EQ(r.checkpoint_interval, 60);
    ASSERT_EQ(r.checkpoints.size(), 25u);
    const ReplayCheck check = check_replay(default_campaign(), r);
    EXPECT_EQ(check.result, ReplayCheck::Result::Verified) << check.describe();
    EXPECT_EQ(check.checkpoints_verified, 25);
}

// One bit of one value changed in the replaying game after a known frame: the
// check names that frame and that value. (A change that the game forgets
// before the next checkpoint, such as a bullet's position when its slot is
// taken again, rightly goes unnoticed: the plants are of values still there.)
TEST(ReplayCheck, APlantedFaultIsFoundAtItsFrameWithItsValueNamed) {
    const Recording r = recorded_game(11, 1500);
    struct Plant {
        int64_t frame;
        const char *field;  // the text's start: the value named
        std::function<void(GameSnapshot &)> change;
    };
    auto first_active_enemy_bullet = [](const GameSnapshot &s) {
        for (size_t i = 0; i < BRUMVIK_MAX_BULLETS; ++i)
            if (s.world[save_bytes::kEnemyBulletsAt + i * save_bytes::kEnemyBulletSize] == 1)
                return i;
        return size_t{BRUMVIK_MAX_BULLETS};
    };
    const Plant plants[] = {
        {475, "enemy bullet ",
         [&](GameSnapshot &s) {
             const size_t slot = first_active_enemy_bullet(s);
             ASSERT_LT(slot, size_t{BRUMVIK_MAX_BULLETS});
             s.world[save_bytes::kEnemyBulletsAt + slot * save_bytes::kEnemyBulletSize + 4] ^=
                 1;  // x's lowest bit
             std::vector<uint8_t> bytes(s.world.begin(), s.world.end());
             save_bytes::seal(bytes);
             s.world.assign(bytes.begin(), bytes.end());
         }},
        {720, "score: ", [](GameSnapshot &s) { s.score ^= 1 << 12; }},
    };
    for (const Plant &plant : plants) {
        SCOPED_TRACE(plant.frame);
        std::string planted;
        const ReplayCheck check = check_replay(default_campaign(), r, [&](Game &g) {
            if (g.view().tick != plant.frame) return;
            planted = "yes";
            GameSnapshot s;
            g.save(&s);
            plant.change(s);
            ASSERT_TRUE(g.restore(s));
        });
        ASSERT_EQ(planted, "yes");
        ASSERT_EQ(check.result, ReplayCheck::Result::Diverged);
        EXPECT_EQ(check.checkpoint_frame,
                  (plant.frame + 59) / 60 * 60);  // the next one, or its own
        EXPECT_EQ(check.checkpoints_verified, (plant.frame - 1) / 60);
        EXPECT_EQ(check.divergent_frame, plant.frame) << check.describe();
        EXPECT_EQ(check.field.rfind(plant.field, 0), 0u) << check.field;
        if (plant.frame == 475)
            EXPECT_NE(check.field.find(" x: "), std::string::npos) << check.field;
    }
}

TEST(ReplayCheck, ACheckpointThatLiesIsReportedAsTheRecordingsFault) {
    Recording r = recorded_game(5, 700);
    r.checkpoints[3] ^= 1;
    const ReplayCheck check = check_replay(default_campaign(), r);
    ASSERT_EQ(check.result, ReplayCheck::Result::Diverged);
    EXPECT_EQ(check.checkpoint_frame, 240);
    EXPECT_EQ(check.divergent_frame, -1);
    EXPECT_NE(check.describe().find("agrees with this replay"), std::string::npos);

    r.checkpoints.clear();
    EXPECT_EQ(check_replay(default_campaign(), r).result, ReplayCheck::Result::NoCheckpoints);
}

// A checkpoint interval almost as long as the game costs no more memory than a
// short one: the check keeps one snapshot, not one for every frame since.
TEST(ReplayCheck, AHugeCheckpointIntervalNeedsNoMoreMemory) {
    constexpr int32_t kEvery = 50'000;  // a snapshot for each would take over 80 MB
    GameConfig config{11, 2};
    config.checkpoint_interval = kEvery;
    Game game(default_campaign(), config);
    Bot bot;
    while (!game.over() && game.view().tick < kEvery + 10) game.step(bot.decide(game.view()));
    const Recording r = Recording::of(game);
    ASSERT_EQ(r.checkpoints.size(), 1u);

    g_allocation_cap = size_t{16} << 20;
    ReplayCheck faithful, planted;
    EXPECT_NO_THROW(faithful = check_replay(default_campaign(), r));
    EXPECT_NO_THROW(planted = check_replay(default_campaign(), r, [](Game &g) {
                        if (g.view().tick != 30'000) return;
                        GameSnapshot s;
                        g.save(&s);
                        s.score ^= 1 << 12;
                        g.restore(s);
                    }));
    g_allocation_cap = 0;
    EXPECT_EQ(faithful.result, ReplayCheck::Result::Verified) << faithful.describe();
    EXPECT_EQ(planted.result, ReplayCheck::Result::Diverged);
    EXPECT_EQ(planted.divergent_frame, 30'000) << planted.describe();
    EXPECT_EQ(planted.field.rfind("score: ", 0), 0u) << planted.field;
}

TEST(SyncCheck, ARestoredGamePlaysOnAsTheOriginal) {
    Game game(default_campaign(), GameConfig{3, 4});
    Bot bot;
    const SyncCheck check =
        sync_check(game, 3000, [&](const Game &g) { return bot.decide(g.view()); });
    EXPECT_EQ(check.divergent_frame, -1) << check.field;
    EXPECT_EQ(check.frames, game.view().tick);
    EXPECT_GT(check.most_enemy_bullets, 0);
}

}  // namespace
}  // namespace brumvik::game
