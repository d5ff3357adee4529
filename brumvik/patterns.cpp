// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "patterns.h"

#include <cmath>

#include "load_time_table.h"
#include "maths.h"
#include "rules.h"
#include "saturate.h"

namespace brumvik {
namespace {

int32_t compute_wave(WaveId id, int32_t phase) {
    const Wave &w = kWaves[id];
    const volatile double angle = w.frequency * exact_double(phase);  // never folded at compile time
    return trunc_to_int32(w.amplitude * (w.sine ? maths::sin(angle) : maths::cos(angle)));
}

// The same values for the first phases, where enemies spend their lives,
// looked up; later phases are computed.
constexpr int32_t kWaveTableSize = 1024;
LoadTimeTable<int16_t, kWaveCount * kWaveTableSize> wave_tables;  // |amplitude| <= 500
[[maybe_unused]] const bool wave_tables_filled = wave_tables.fill([](int32_t i) {
    return static_cast<int16_t>(compute_wave(WaveId(i / kWaveTableSize), i % kWaveTableSize));
});

int32_t wave(WaveId id, int32_t phase) {
    if (static_cast<uint32_t>(phase) < static_cast<uint32_t>(kWaveTableSize)) {
        if (const int16_t *table = wave_tables.filled()) return table[id * kWaveTableSize + phase];
    }
    return compute_wave(id, phase);
}

// Toward the player on one axis; level with it, the velocity is left alone.
void steer(int32_t own, int32_t player, int32_t speed, int32_t &v) {
    if (own < player) v = speed;
    else if (own > player) v = -speed;
}

void descend_then_chase(Enemy &e) {
    e.vx = 0;
    e.vy = kDescentSpeed;
    if (e.y > kChaseFromBelow) e.move_pattern = kChase;
}

void chase(Enemy &e, int32_t px, int32_t py) {
    steer(e.x, px, kChaseSpeed, e.vx);
    steer(e.y, py, kChaseSpeed, e.vy);
    if (e.y <= kBackToDescentAtOrAbove) e.move_pattern = kDescendThenChase;
    else if (e.y > kGiveUpBelow) e.move_pattern = kKeepVelocity;
}

void dive_and_loop(Enemy &e, int32_t t) {
    if (t <= kDiveUntil) {
        e.vx = 0;
        e.vy = kDiveSpeed;
    } else {
        e.vx = wave(kLoopAcross, t - (kDiveUntil + 1));
        e.vy = wave(kLoopUp, t - (kDiveUntil + 1));
    }
}

void hover_and_retreat(Enemy &e, int32_t t) {
    if (t <= kHoverDescentUntil) {
        e.vy = kDescentSpeed;  // vx stays as it was
    } else if (t <= kHoverUntil) {
        e.vx = 0;
        e.vy = 0;
    } else {
        e.vx = 0;
        e.vy = -kRetreatSpeed;
    }
}

void dive_slow_retreat(Enemy &e, int32_t t) {
    e.vx = 0;
    e.vy = t <= kFastDiveUntil ? kFastDiveSpeed : (t <= kCreepUntil ? kCreepSpeed : -kRetreatSpeed);
}

void diagonal(Enemy &e, int32_t t) {
    if (t != 1) return;
    e.vx = e.x > kLeftPartEndsAt ? -kDiagonalAcrossSpeed : kDiagonalAcrossSpeed;
    e.vy = kDiagonalDownSpeed;
}

void descend_then_sway(Enemy &e, int32_t t) {
    if (t <= kEntryUntil) {
        e.vx = 0;
        e.vy = kDescentSpeed;
    } else {
        e.vx = wave(kSwayAcross, t - (kEntryUntil + 1));
        e.vy = 0;
    }
}

void descend_then_circle(Enemy &e, int32_t t) {
    if (t <= kEntryUntil) {
        e.vx = 0;
        e.vy = kCircleEntrySpeed;
    } else {
        e.vx = wave(kCircleAcross, t - (kEntryUntil + 1));
        e.vy = wave(kCircleDown, t - (kEntryUntil + 1));
    }
}

void aimed_dash(Enemy &e, int32_t t, int32_t px, int32_t py) {
    if (t < kAimAtTick) {
        e.vx = 0;
        e.vy = kPauseSpeed;
        return;
    }
    if (t > kAimAtTick) return;
    const double dx = sat_sub(px, e.x);
    double dy = sat_sub(py, e.y);
    if (std::fabs(dx) < kOnThePlayer && std::fabs(dy) < kOnThePlayer) dy = 1.0;  // straight down
    double sine, cosine;
    maths::sincos(maths::atan2(dy, dx), &sine, &cosine);
    e.vx = trunc_to_int32(kDashSpeed * cosine);
    e.vy = trunc_to_int32(kDashSpeed * sine);
    e.move_pattern = kKeepVelocity;
}

void rise_under_player(Enemy &e, int32_t t, int32_t px) {
    if (t != 1) return;
    e.x = px;
    e.vx = 0;
    e.vy = -kRiseSpeed;
}

void track_sideways(Enemy &e, int32_t t, int32_t px) {
    if (t <= kEntryUntil) {
        e.vx = 0;
        e.vy = kDescentSpeed;
        return;
    }
    if (sat_sub(px, e.x) > kTrackDeadZone) e.vx = kTrackSpeed;
    else if (sat_sub(e.x, px) > kTrackDeadZone) e.vx = -kTrackSpeed;
    else e.vx = 0;
    e.vy = 0;
}

void teleport_cycle(Random &random, Enemy &e, int32_t t, int32_t px) {
    const int32_t m = t % kTeleportCycle;
    if (m == 0) {
        e.x = trunc_to_int32(static_cast<double>(draw_float(random)) * kTeleportSpanX) +
              kTeleportMargin;
        e.y = trunc_to_int32(static_cast<double>(draw_float(random)) * kTeleportSpanY) +
              kTeleportMargin;
        e.vx = 0;
        e.vy = 0;
    } else if (m <= kTeleportDriftUntil) {
        steer(e.x, px, kTeleportDriftAcross, e.vx);
        e.vy = kTeleportDriftDown;
    } else {
        e.vx = 0;
        e.vy = -kTeleportRiseSpeed;
    }
}

}  // namespace

void move_by_pattern(Random &random, Enemy &e, int32_t t, int32_t px, int32_t py) {
    switch (e.move_pattern) {
        case kDescendThenChase: descend_then_chase(e); break;
        case kChase: chase(e, px, py); break;
        case kWeaveDown:
            e.vx = wave(kWeaveAcross, t);
            e.vy = kWeaveDescentSpeed;
            break;
        case kSweepRight:
            e.vx = kSweepSpeed;
            e.vy = wave(kWeaveAcross, t);
            break;
        case kSweepLeft:
            e.vx = -kSweepSpeed;
            e.vy = wave(kWeaveAcross, t);
            break;
        case kDiveAndLoop: dive_and_loop(e, t); break;
        case kHoverAndRetreat: hover_and_retreat(e, t); break;
        case kDiveSlowRetreat: dive_slow_retreat(e, t); break;
        case kDiagonal: diagonal(e, t); break;
        case kDescendThenSway: descend_then_sway(e, t); break;
        case kDescendThenCircle: descend_then_circle(e, t); break;
        case kAimedDash: aimed_dash(e, t, px, py); break;
        case kRiseUnderPlayer: rise_under_player(e, t, px); break;
        case kTrackSideways: track_sideways(e, t, px); break;
        case kTeleport: teleport_cycle(random, e, t, px); break;
        default: break;  // 0, 13 and unknown patterns keep their velocity
    }
}

}  // namespace brumvik
