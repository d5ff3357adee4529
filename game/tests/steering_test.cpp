// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Steering: a frame with a target places the ship there, a drag gives the
// targets, and recordings of steered games play again exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/drag.h"
#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"
#include "brumvik/game/timeline.h"
#include "brumvik/game/verify.h"
#include "script_of.h"

namespace brumvik::game {
namespace {

// A turret above the ship that fires rings of eight: lives are soon lost.
constexpr const char *kTurret = "spawn move=13 ai=0 shot=0 x=380 y=200\nwait 100000\n";

TEST(Steering, PlacesTheShipAtTheTargetHeldToTheFieldWhateverTheKeys) {
    Game game(default_campaign(), GameConfig{1, 0});
    struct Case {
        uint32_t input;
        Steer to;
        Steer at;
    } cases[] = {
        {0, {100, 200}, {100, 200}},
        {kInputLeft | kInputUp, {100, 200}, {100, 200}},     // the keys do not move a steered ship
        {kInputSlow | kInputRight, {400, 300}, {400, 300}},  // nor does slow hold it back
        {0, {-50, 9999}, {0, BRUMVIK_PLAYER_MAX_Y}},
        {kInputFire, {BRUMVIK_PLAYER_MAX_X + 1, -1}, {BRUMVIK_PLAYER_MAX_X, 0}},
        {0, {INT32_MIN, INT32_MAX}, {0, BRUMVIK_PLAYER_MAX_Y}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(game.step(c.input, c.to));
        EXPECT_EQ((Steer{game.view().px, game.view().py}), c.at) << c.to.x << "," << c.to.y;
        EXPECT_EQ(game.inputs().back(), c.input | kInputSteer);
    }
    EXPECT_EQ(game.steering().back(), (SteerPoint{5, {0, BRUMVIK_PLAYER_MAX_Y}}));
    EXPECT_EQ(game.steering().size(), 5u) << "a point only where the target changes";
    // A volley starts from where the ship was placed.
    game.step(kInputFire | kInputWeaponTwin, Steer{300, 400});
    game.step(kInputFire);
    EXPECT_EQ(game.view().px, 300);
    game.step(kInputSteer | kInputLeft);  // the bit alone steers nothing: the keys move it
    EXPECT_EQ(game.view().px, 300 - kPlayerSpeed);
    EXPECT_EQ(game.inputs().back(), uint32_t{kInputLeft});
}

TEST(Steering, IsIgnoredWhileTheShipIsAwayAfterALostLife) {
    Game game(script_of(kTurret), GameConfig{1, 0});
    while (game.view().respawn == 0 && game.step(0, Steer{380, 300})) {}
    ASSERT_GT(game.view().respawn, 0) << "the turret hits a ship placed below it";
    while (game.view().respawn > 0) {
        game.step(kInputFire, Steer{20, 20});
        EXPECT_EQ((Steer{game.view().px, game.view().py}), (Steer{kStartX, kStartY}));
    }
    game.step(kInputFire, Steer{20, 20});
    EXPECT_EQ((Steer{game.view().px, game.view().py}), (Steer{20, 20})) << "back, and steered";
}

// A pointer dragged by (dx, dy) since the last frame, and the target it gives
// a ship where the game left it.
struct DragCase {
    double dx, dy;
    Steer ship;  // where the game has the ship before the frame
    Steer target;
};

TEST(Drag, MovesTheShipByThePointersMovementAndGoesOnFromWhereTheGamePutIt) {
    Drag drag;
    double x = 400.0, y = 560.0;  // below the ship, as a thumb rests
    drag.press(x, y);
    const DragCase cases[] = {
        {0, 0, {380, 500}, {380, 500}},
        {-10.4, -20.6, {380, 500}, {370, 479}},
        {-0.3, 0.3, {370, 479}, {369, 480}},  // fractions add up, never lost
        {-500, 0, {369, 480}, {0, 480}},      // held at the left edge ...
        {-40, 0, {0, 480}, {0, 480}},
        {15, 0, {0, 480}, {15, 480}},  // ... and back at once, the way the finger goes
        {5, 5, {kStartX, kStartY}, {kStartX + 5, kStartY + 5}},  // the game moved the ship
    };
    for (const DragCase &c : cases) {
        x += c.dx;
        y += c.dy;
        drag.move(x, y);
        EXPECT_EQ(drag.target(c.ship.x, c.ship.y), c.target) << c.dx << "," << c.dy;
    }
    EXPECT_TRUE(drag.held());
    drag.release();
    EXPECT_FALSE(drag.held());
    drag.press(0, 0);  // a new touch anchors anew, wherever the finger lands
    drag.move(1e300, -1e300);
    EXPECT_EQ(drag.target(10, 10), (Steer{BRUMVIK_PLAYER_MAX_X, 0}));
}

// The bot's choices as a finger would fly them: 9 px a frame in its direction.
uint32_t steered_by_bot(Bot &bot, const Game &game, Steer *to) {
    const View &v = game.view();
    const uint32_t keys = bot.decide(v);
    const int32_t dx = (keys & kInputRight ? 9 : 0) - (keys & kInputLeft ? 9 : 0);
    const int32_t dy = (keys & kInputDown ? 9 : 0) - (keys & kInputUp ? 9 : 0);
    *to = Steer{v.px + dx, v.py + dy};
    return keys & ~(kInputLeft | kInputUp | kInputRight | kInputDown);
}

TEST(SteeredRecording, PlaysAgainToTheSameGameFromTheTextFromAnyFrameAndVerifies) {
    Game game(default_campaign(), GameConfig{7, 0});
    Bot bot;
    while (!game.over() && game.view().tick < 6000) {
        Steer to;
        const uint32_t input = steered_by_bot(bot, game, &to);
        if (game.view().tick % 50 < 40) game.step(input, to);
        else game.step(input);  // the finger lifted now and then
    }
    ASSERT_GT(game.view().score, 0);
    Recording parsed;
    std::string error;
    const std::string text = format_recording(Recording::of(game));
    ASSERT_TRUE(parse_recording(text, "steered.rec", &parsed, &error)) << error;
    EXPECT_EQ(parsed.steering, game.steering());
    EXPECT_EQ(format_recording(parsed), text);

    Game again(default_campaign(), parsed.config());
    for (size_t frame = 0; frame < parsed.inputs.size(); ++frame)
        ASSERT_TRUE(play_frame(again, parsed, frame));
    EXPECT_EQ(again.state_hash(), game.state_hash());
    EXPECT_EQ(again.view().score, game.view().score);
    EXPECT_EQ(again.steering(), game.steering());

    ReplayCheck check = check_replay(default_campaign(), parsed);
    EXPECT_EQ(check.result, ReplayCheck::Result::Verified) << check.describe();

    // Sought to a frame from a keyframe, the game stands as the straight replay
    // did there, with the steering so far as its own.
    ReplayKeyframes keyframes(default_campaign(), parsed);
    Game sought(default_campaign(), parsed.config()), straight(default_campaign(), parsed.config());
    keyframes.seek(sought, 3000);
    keyframes.seek(sought, 1234);
    for (size_t frame = 0; frame < 1234; ++frame) play_frame(straight, parsed, frame);
    EXPECT_EQ(sought.state_hash(), straight.state_hash());
    EXPECT_EQ(sought.steering(), straight.steering());
}

TEST(SteeredRecording, ARewindDropsTheTargetsOfTheFramesUndone) {
    Game game(default_campaign(), GameConfig{3, 0});
    RewindRing ring;
    ring.reset(game);
    for (int32_t f = 0; f < 30; ++f) {
        game.step(kInputFire, Steer{100 + f, 300});
        ring.record(game);
    }
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(ring.back(game));
    EXPECT_EQ(game.steering().size(), 20u);
    EXPECT_EQ(game.steering().back(), (SteerPoint{19, {119, 300}}));
    game.step(kInputFire, Steer{119, 300});  // the same target again: no new point
    EXPECT_EQ(game.steering().size(), 20u);
    Recording parsed;
    std::string error;
    ASSERT_TRUE(parse_recording(format_recording(Recording::of(game)), "r", &parsed, &error))
        << error;
    Game again(default_campaign(), parsed.config());
    for (size_t frame = 0; frame < parsed.inputs.size(); ++frame) play_frame(again, parsed, frame);
    EXPECT_EQ(again.state_hash(), game.state_hash());
}

// A minute of the bot's choices flown by a finger (steered_by_bot, seed 7):
// the pinned steered game every front end and the leaderboard replay.
TEST(SteeredRecording, ThePinnedSteeredGameStillPlaysToItsScore) {
    std::ifstream in(BRUMVIK_STEERED_GAME_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording(text.str(), "steered-game.rec", &r, &error)) << error;
    EXPECT_EQ(check_replay(default_campaign(), r).result, ReplayCheck::Result::Verified);
    Game game(default_campaign(), r.config());
    Bot bot;
    while (!game.over() && game.view().tick < 3600) {
        Steer to;
        const uint32_t input = steered_by_bot(bot, game, &to);
        if (game.view().tick % 50 < 40) game.step(input, to);
        else game.step(input);
    }
    EXPECT_EQ(format_recording(Recording::of(game)), text.str()) << "the pilot plays as it did";
    EXPECT_EQ(game.view().score, 14000);
    EXPECT_EQ(game.view().lives, 2);
}

}  // namespace
}  // namespace brumvik::game
