// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "brumvik/game/drag.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brumvik::game {
namespace {

// The pointer's movement in whole pixels, within what a target can hold.
int64_t whole(double distance) {
    constexpr double kFar = 1e9;
    return std::llround(std::clamp(std::isfinite(distance) ? distance : 0.0, -kFar, kFar));
}

int32_t narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void Drag::press(double x, double y) {
    held_ = true;
    anchored_ = false;
    x_ = from_x_ = x;
    y_ = from_y_ = y;
}

void Drag::move(double x, double y) {
    x_ = x;
    y_ = y;
}

Steer Drag::target(int32_t px, int32_t py) {
    if (!anchored_) {
        ship_ = Steer{px, py};
        anchored_ = true;
    } else if (px != wanted_x_ || py != wanted_y_) {  // the game put the ship elsewhere
        ship_ = Steer{px, py};
        from_x_ = asked_x_;
        from_y_ = asked_y_;
    }
    wanted_x_ = int64_t{ship_.x} + whole(x_ - from_x_);
    wanted_y_ = int64_t{ship_.y} + whole(y_ - from_y_);
    asked_x_ = x_;
    asked_y_ = y_;
    return held_to_field(Steer{narrow(wanted_x_), narrow(wanted_y_)});
}

}  // namespace brumvik::game
