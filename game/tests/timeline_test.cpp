// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/timeline.h"
#include "brumvik/game/verify.h"

namespace brumvik::game {
namespace {

void play(Game &game, Bot &bot, int64_t frames, RewindRing *ring = nullptr) {
    for (int64_t i = 0; i < frames && !game.over(); ++i) {
        game.step(bot.decide(game.view()));
        if (ring) ring->record(game);
    }
}

// Rewound two seconds, then played on otherwise: the recording holds the
// timeline actually played, and replays (checkpoints and all) to the same end.
TEST(RewindRing, GoesBackFrameByFrameAndTheRecordingHoldsWhatWasPlayed) {
    Game game(default_campaign(), GameConfig{21, 3});
    Bot bot;
    RewindRing ring;
    ring.reset(game);
    play(game, bot, 180, &ring);
    const uint64_t at_180 = game.state_hash();
    const int32_t score_180 = game.view().score;
    play(game, bot, 120, &ring);
    ASSERT_EQ(game.view().tick, 300);
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(ring.back(game));
    EXPECT_EQ(game.view().tick, 180);
    EXPECT_EQ(game.state_hash(), at_180);
    EXPECT_EQ(game.view().score, score_180);
    EXPECT_EQ(game.inputs().size(), 180u);
    EXPECT_EQ(game.checkpoints().size(), 3u);

    Bot other;  // a new pilot flies on differently from the same frame
    for (int i = 0; i < 400 && !game.over(); ++i) {
        game.step(other.decide(game.view()) ^ (i % 7 == 0 ? kInputLeft : 0));
        ring.record(game);
    }
    const Recording recording = Recording::of(game);
    EXPECT_EQ(check_replay(default_campaign(), recording).result, ReplayCheck::Result::Verified);
    Game again(default_campaign(), recording.config());
    for (uint32_t input : recording.inputs) again.step(input);
    EXPECT_EQ(again.state_hash(), game.state_hash());
    EXPECT_EQ(again.view().score, game.view().score);
}

TEST(RewindRing, KeepsTheLastTenSecondsInUnderSixMegabytes) {
    Game game(default_campaign(), GameConfig{4, 0});
    Bot bot;
    RewindRing ring;
    ring.reset(game);
    play(game, bot, 700, &ring);
    ASSERT_EQ(game.view().tick, 700);
    EXPECT_EQ(ring.frames_kept(), RewindRing::kDefaultFrames);
    EXPECT_LE(ring.bytes(), 6u << 20);
    for (size_t i = 0; i < RewindRing::kDefaultFrames; ++i) ASSERT_TRUE(ring.back(game));
    EXPECT_EQ(game.view().tick, 100);
    const uint64_t oldest = game.state_hash();
    EXPECT_FALSE(ring.back(game));
    EXPECT_EQ(game.state_hash(), oldest);
}

TEST(ReplayKeyframes, StartsAReplayAtAnyFrameAsIfPlayedFromTheStart) {
    Game recorded(default_campaign(), GameConfig{8, 1});
    Bot bot;
    play(recorded, bot, 1500);
    const Recording r = Recording::of(recorded);
    ReplayKeyframes keyframes(default_campaign(), r);
    Game viewer(default_campaign(), r.config());
    for (int64_t frame : {1000, 437, 0, 61, 1500, 999, 2000}) {
        SCOPED_TRACE(frame);
        keyframes.seek(viewer, frame);
        Game straight(default_campaign(), r.config());
        for (int64_t i = 0; i < std::min<int64_t>(frame, 1500); ++i)
            straight.step(r.inputs[static_cast<size_t>(i)]);
        EXPECT_EQ(viewer.view().tick, straight.view().tick);
        EXPECT_EQ(viewer.state_hash(), straight.state_hash());
        // Wherever it sought from, what the viewer would save is what it shows.
        EXPECT_EQ(viewer.inputs(), straight.inputs());
        EXPECT_EQ(viewer.checkpoints(), straight.checkpoints());
        const ReplayCheck check = check_replay(default_campaign(), Recording::of(viewer));
        EXPECT_EQ(check.result, viewer.view().tick < 60 ? ReplayCheck::Result::NoCheckpoints
                                                        : ReplayCheck::Result::Verified)
            << check.describe();
    }
}

}  // namespace
}  // namespace brumvik::game
