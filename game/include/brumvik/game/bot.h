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
    void observe(const View &view);
    int choose_target(const View &view) const;
    struct Point {
        double x, y;
    };
    void gather_within_reach(const View &view);
    double plan_cost(const Plan &plan, const View &view, int32_t want_x, int32_t want_y,
                     double beat) const;

    int64_t previous_tick_ = -1;
    std::array<int32_t, kBulletSlots> prev_eb_active_{}, prev_eb_x_{}, prev_eb_y_{};
    std::array<Enemy, kEnemySlots> prev_enemies_{};
    std::vector<Mover> bullets_, enemies_;
    int target_ = -1;
    size_t last_plan_ = 0;  // the plan taken last, costed first
    bool ship_inside_ = true;  // the ship within the field it is held to
    // Positions ahead that some plan can reach; frame t's are [from[t - 1], from[t]).
    std::vector<Point> bullets_at_, enemies_at_;
    std::array<size_t, kFramesAhead + 1> bullets_from_{},
        enemies_from_{};  // enemy slot being lined up, kept while it stays a target
    // The frames with anything within reach, in order; the others add nothing.
    std::array<int, kFramesAhead> busy_frames_{};
    int n_busy_frames_ = 0;
    std::vector<Mover> near_enemies_;  // kept between decisions for its storage
};

}  // namespace brumvik::game

#endif
