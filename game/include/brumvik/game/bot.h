// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The bot pilot: a deterministic player that sees only what is drawn.
//
// Each frame it reads the View (its own ship, the enemies, both sides' bullets,
// the HUD), estimates the bullets' and enemies' motion from the previous frame
// (a bullet seen for the first time is taken to be aimed at the ship), tries
// 33 plans (stand still, or each of eight directions at full or half speed,
// held for 18 frames or for 4) over an 18-frame look-ahead, keeps the safest
// one that also lines the gun up under a target, holds fire, and picks the
// weapon that suits the field: spread for four or more enemies, twin when
// lined up, weave otherwise. Same views in, same inputs out.
#ifndef BRUMVIK_GAME_BOT_H
#define BRUMVIK_GAME_BOT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::game {

class Bot {
public:
    // The input for the next frame, given the view after the last one.
    uint32_t decide(const View &view);

    static constexpr int kFramesAhead = 18;  // frames each plan is tried ahead
    struct Plan;                             // one of the moves tried

private:
    struct Mover {  // something seen on the field, with the motion guessed for it
        double x, y, vx, vy;
    };
    struct Point {
        double x, y;
    };
    struct End;  // where a plan leaves the ship after the look-ahead
    struct Box {
        double left, right, top, bottom;
    };
    void observe(const View &view);
    int choose_target(const View &view) const;
    void gather_within_reach(const View &view);
    double plan_cost(const Plan &plan, const View &view, const End &end, double beat) const;

    static constexpr size_t kSlotWords = (kBulletSlots + 63) / 64;
    int64_t previous_tick_ = -1;
    // The enemy bullets in flight last frame, a bit a slot, and their positions
    // (kept only for those slots).
    std::array<uint64_t, kSlotWords> prev_eb_seen_{};
    std::array<int32_t, kBulletSlots> prev_eb_x_{}, prev_eb_y_{};
    std::array<Enemy, kEnemySlots> prev_enemies_{};
    // Bullets and enemies that can come near the ship within the look-ahead,
    // and every enemy on the field.
    std::vector<Mover> bullets_, enemies_, near_enemies_;
    int target_ = -1;  // enemy slot being lined up, kept while it stays a target
    size_t last_plan_ = 0;  // the plan taken last, costed first
    bool ship_inside_ = true;  // the ship within the field it is held to
    // Positions ahead that some plan can reach: frame t's are the first
    // n_*_at_[t] of row t, in the order of bullets_ and near_enemies_.
    std::vector<Point> bullets_at_ = std::vector<Point>(size_t{kFramesAhead + 1} * kBulletSlots);
    std::vector<Point> enemies_at_ = std::vector<Point>(size_t{kFramesAhead + 1} * kEnemySlots);
    std::array<int, kFramesAhead + 1> n_bullets_at_{}, n_enemies_at_{};
    // Per frame ahead, the ship's positions (open box) that some of them can
    // count for: anywhere else the frame adds nothing.
    std::array<Box, kFramesAhead + 1> nearby_{};
    // Per frame ahead (from the first), how far from the start (x, y) some
    // plan's ship can be, widened by what a bullet or an enemy can reach.
    struct Boxes {
        std::array<double, kFramesAhead> left, right, top, bottom;
    };
    struct Ahead;
    Boxes bullet_reach_{}, enemy_reach_{};
    bool reach_known_ = false;
    int32_t reach_x_ = 0, reach_y_ = 0;
    // The frames with anything within reach, in order; the others add nothing.
    std::array<int, kFramesAhead> busy_frames_{};
    int n_busy_frames_ = 0;
};

}  // namespace brumvik::game

#endif
