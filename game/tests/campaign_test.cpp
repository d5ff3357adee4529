// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The default campaign as it plays: no bullet steps over the ship, the seed
// changes the game from its first wave, and recordings of earlier editions
// still play.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"
#include "brumvik/game/recording.h"

namespace brumvik::game {
namespace {

constexpr uint64_t kEditionBeforeCap = 0x6fc2e164f2833821ull;  // earlier/default-2.txt

// The ship's hit box as the library tests it, for whole-pixel bullet points:
// px + 5 < x <= px + 34 and py + 2 < y <= py + 17.
struct Box {
    double left, top, right, bottom;
};
Box hit_box(int32_t px, int32_t py) { return {px + 5.0, py + 2.0, px + 34.0, py + 17.0}; }
bool inside(const Box &b, double x, double y) {
    return b.left < x && x <= b.right && b.top < y && y <= b.bottom;
}

// Whether the straight path from (x0, y0) to (x1, y1) passes through the box
// (Liang-Barsky clipping).
bool path_crosses(const Box &b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - b.left, b.right - x0, y0 - b.top, b.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether a bullet went from one side of the box to the other between two
// points without either lying inside: above to below (or back) while inside
// the box's columns at both, or across from side to side within its rows.
bool steps_over(const Box &b, double x0, double y0, double x1, double y1) {
    const bool columns = b.left < x0 && x0 <= b.right && b.left < x1 && x1 <= b.right;
    const bool rows = b.top < y0 && y0 <= b.bottom && b.top < y1 && y1 <= b.bottom;
    const bool down = y0 <= b.top && y1 > b.bottom, up = y1 <= b.top && y0 > b.bottom;
    const bool right = x0 <= b.left && x1 > b.right, left = x1 <= b.left && x0 > b.right;
    return (columns && (down || up)) || (rows && (right || left));
}

struct Crossings {
    int64_t steps_over = 0, bullet_frames = 0, ticks = 0;
    int32_t highest_difficulty = 0;
};

// Plays a whole bot game and counts the enemy bullets that went over the
// ship's hit box between two frames, the ship open to hits, without one: the
// library tests a bullet at its point once a tick, so a bullet that moves
// further than the box is tall, in the ship's frame, could step over it.
Crossings play_and_count(const Script &script, uint64_t seed) {
    Game game(script, GameConfig{seed, 0});
    Bot bot;
    View before = game.view();
    Crossings c;
    while (game.step(bot.decide(game.view()))) {
        const View &now = game.view();
        c.highest_difficulty = std::max(c.highest_difficulty, now.difficulty);
        bool hit = false;
        for (const Event &e : game.events()) hit |= e.kind == Event::Kind::PlayerHit;
        if (!hit && before.invincible == 0 && now.invincible == 0 && now.respawn == 0) {
            const Box box = hit_box(now.px, now.py);
            for (size_t i = 0; i < now.eb_active.size(); ++i) {
                if (!before.eb_active[i] || !now.eb_active[i]) continue;
                const double x0 = before.eb_x[i], y0 = before.eb_y[i];
                const double x1 = now.eb_x[i], y1 = now.eb_y[i];
                if (std::abs(x1 - x0) > 40 || std::abs(y1 - y0) > 40) continue;  // a new bullet
                ++c.bullet_frames;
                // In the ship's own frame: its move between the frames taken off the bullet's.
                const double rx0 = x0 + (now.px - before.px), ry0 = y0 + (now.py - before.py);
                c.steps_over += steps_over(box, rx0, ry0, x1, y1);
            }
        }
        before = now;
    }
    c.ticks = game.view().tick;
    return c;
}

TEST(DefaultCampaign, NoBulletStepsOverTheShipAndTheDifficultyStopsWhereNoneCould) {
    const Crossings now = play_and_count(default_campaign(), 2);
    EXPECT_GT(now.ticks, 60 * 60 * 20) << "a long game, well past the last raise";
    EXPECT_GT(now.bullet_frames, 500'000);
    EXPECT_EQ(now.highest_difficulty, BRUMVIK_DIFFICULTY_NO_TUNNELLING);
    EXPECT_EQ(now.steps_over, 0);
    // The edition before raised the difficulty without end: there they do.
    const Crossings before = play_and_count(*builtin_campaign(kEditionBeforeCap), 2);
    EXPECT_GT(before.highest_difficulty, BRUMVIK_DIFFICULTY_NO_TUNNELLING + 5);
    EXPECT_GT(before.steps_over, 0);
}

// The waves begun, by name, and where the first ones appeared.
struct Opening {
    std::vector<std::string> waves;
    std::vector<std::pair<int32_t, int32_t>> first_spawns;
};

Opening opening(uint64_t seed, int64_t frames) {
    Game game(default_campaign(), GameConfig{seed, 0});
    Bot bot;
    Opening o;
    auto note = [&] {
        for (const Event &e : game.events()) {
            if (e.kind == Event::Kind::WaveStarted) o.waves.push_back(game.view().wave_name);
            if (e.kind == Event::Kind::Spawned && o.first_spawns.size() < 5)
                o.first_spawns.emplace_back(e.x, e.y);
        }
    };
    note();
    for (int64_t f = 0; f < frames && game.step(bot.decide(game.view())); ++f) note();
    return o;
}

TEST(DefaultCampaign, TheSeedChangesTheFirstWaveAndEveryLoopsOrder) {
    const Opening one = opening(1, 1), two = opening(2, 1);
    ASSERT_EQ(one.first_spawns.size(), 5u);
    EXPECT_NE(one.first_spawns, two.first_spawns);
    EXPECT_EQ(opening(1, 1).first_spawns, one.first_spawns) << "the same seed, the same game";

    // Two loops of eight after the opening's two waves come in two orders.
    const Opening long_run = opening(3, 60 * 60 * 6);
    ASSERT_GE(long_run.waves.size(), 2u + 16u);
    std::vector<std::string> first(long_run.waves.begin() + 2, long_run.waves.begin() + 10);
    std::vector<std::string> second(long_run.waves.begin() + 10, long_run.waves.begin() + 18);
    EXPECT_NE(first, second);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second) << "each loop plays every wave once";
}

std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BuiltinCampaign, EarlierEditionsPlayTheirRecordingsUnderTheFirstRules) {
    EXPECT_EQ(builtin_campaign(default_campaign().hash()), &default_campaign());
    EXPECT_EQ(builtin_campaign(0x0123456789abcdefull), nullptr);
    // The agents example's best game: recorded with the edition before this one.
    Recording r;
    std::string error;
    ASSERT_TRUE(parse_recording(read_text(BRUMVIK_BEST_GAME_FILE), "best_game.txt", &r, &error))
        << error;
    EXPECT_EQ(r.rules, kFirstRules);
    const Script *edition = builtin_campaign(r.script_hash);
    ASSERT_NE(edition, nullptr);
    EXPECT_NE(edition, &default_campaign());
    // The score and end the agents' page gives for it.
    Game game(*edition, r.config());
    for (uint32_t input : r.inputs) game.step(input);
    EXPECT_TRUE(game.over());
    EXPECT_EQ(game.view().tick, 5686);
    EXPECT_EQ(game.view().score, 13800);
    EXPECT_EQ(game.counts().total_destroyed(), 138);
}

}  // namespace
}  // namespace brumvik::game
