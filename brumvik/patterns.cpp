#include "patterns.h"

#include <atomic>
#include <cmath>

#include "maths.h"
#include "saturate.h"

namespace brumvik {
namespace {

enum Pattern : int32_t {
    kDrift = 0,
    kDescendThenChase = 1,
    kChase = 2,
    kWeaveDown = 3,
    kSweepRight = 4,
    kSweepLeft = 5,
    kDiveAndLoop = 6,
    kHoverAndRetreat = 7,
    kDiveSlowRetreat = 8,
    kDiagonal = 9,
    kDescendThenSway = 10,
    kDescendThenCircle = 11,
    kAimedDash = 12,
    kKeepVelocity = 13,
    kRiseUnderPlayer = 14,
    kTrackSideways = 15,
    kTeleport = 16,
};

// The waving velocities, trunc(amplitude x sin or cos(frequency x phase)) of
// a whole number of ticks. The loop's upward part is the negated product,
// the same as a negated amplitude since IEEE products are sign-symmetric.
enum WaveId : int32_t {
    kWeaveAcross,  // patterns 3, 4, 5
    kLoopAcross,   // pattern 6
    kLoopUp,
    kSwayAcross,    // pattern 10
    kCircleAcross,  // pattern 11
    kCircleDown,
    kWaveCount
};
struct Wave {
    double amplitude;
    double frequency;  // radians per tick
    bool sine;         // else cosine
};
constexpr Wave kWaves[kWaveCount] = {
    {250.0, 0.1, true},   {500.0, 0.1, true},   {-500.0, 0.1, false},
    {200.0, 0.05, false}, {250.0, 0.07, false}, {250.0, 0.07, true},
};

int32_t compute_wave(WaveId id, int32_t phase) {
    const Wave &w = kWaves[id];
    const volatile double angle = w.frequency * phase;  // never folded at compile time
    return trunc_to_int32(w.amplitude * (w.sine ? maths::sin(angle) : maths::cos(angle)));
}

// The same values for the first phases, where enemies spend their lives,
// looked up: the very same expression evaluated by the same maths library,
// once, when the library is loaded. Until then (a host's own initialisers
// may already play) and for later phases they are computed.
constexpr int32_t kWaveTableSize = 1024;
int16_t wave_tables[kWaveCount][kWaveTableSize];  // |amplitude| <= 500
std::atomic<bool> wave_tables_ready{false};

bool fill_wave_tables() {
    for (int32_t id = 0; id < kWaveCount; ++id) {
        for (int32_t phase = 0; phase < kWaveTableSize; ++phase) {
            wave_tables[id][phase] = static_cast<int16_t>(compute_wave(WaveId(id), phase));
        }
    }
    wave_tables_ready.store(true, std::memory_order_release);
    return true;
}
[[maybe_unused]] const bool wave_tables_filled = fill_wave_tables();

int32_t wave(WaveId id, int32_t phase) {
    const uint32_t i = static_cast<uint32_t>(phase);
    if (i < static_cast<uint32_t>(kWaveTableSize) &&
        wave_tables_ready.load(std::memory_order_acquire)) {
        return wave_tables[id][i];
    }
    return compute_wave(id, phase);
}

// Toward the player on one axis; level with it, the velocity is left alone.
void steer(int32_t own, int32_t player, int32_t speed, int32_t &v) {
    if (own < player) v = speed;
    else if (own > player) v = -speed;
}

void descend_then_chase(Enemy &e) {
    constexpr int32_t kHandOverBelow = 149;
    e.vx = 0;
    e.vy = 300;
    if (e.y > kHandOverBelow) e.move_pattern = kChase;
}

// Chases on both axes; above y 150 it goes back to descending, below 349 it
// gives up and keeps its last velocity.
void chase(Enemy &e, int32_t px, int32_t py) {
    constexpr int32_t kChaseSpeed = 350;
    constexpr int32_t kBackToDescentAtOrAbove = 150;
    constexpr int32_t kGiveUpBelow = 349;
    steer(e.x, px, kChaseSpeed, e.vx);
    steer(e.y, py, kChaseSpeed, e.vy);
    if (e.y <= kBackToDescentAtOrAbove) e.move_pattern = kDescendThenChase;
    else if (e.y > kGiveUpBelow) e.move_pattern = kKeepVelocity;
}

void dive_and_loop(Enemy &e, int32_t t) {
    if (t <= 29) {
        e.vx = 0;
        e.vy = 600;
    } else {
        e.vx = wave(kLoopAcross, t - 30);
        e.vy = wave(kLoopUp, t - 30);
    }
}

void hover_and_retreat(Enemy &e, int32_t t) {
    if (t <= 39) {
        e.vy = 300;  // vx stays as it was
    } else if (t <= 159) {
        e.vx = 0;
        e.vy = 0;
    } else {
        e.vx = 0;
        e.vy = -500;
    }
}

void dive_slow_retreat(Enemy &e, int32_t t) {
    e.vx = 0;
    e.vy = t <= 44 ? 450 : (t <= 74 ? 100 : -500);
}

// Enters toward the far side of the field in its first tick only.
void diagonal(Enemy &e, int32_t t) {
    constexpr int32_t kLeftPartEndsAt = 319;
    if (t != 1) return;
    e.vx = e.x > kLeftPartEndsAt ? -450 : 450;
    e.vy = 250;
}

void descend_then_sway(Enemy &e, int32_t t) {
    if (t <= 39) {
        e.vx = 0;
        e.vy = 300;
    } else {
        e.vx = wave(kSwayAcross, t - 40);
        e.vy = 0;
    }
}

void descend_then_circle(Enemy &e, int32_t t) {
    if (t <= 39) {
        e.vx = 0;
        e.vy = 350;
    } else {
        e.vx = wave(kCircleAcross, t - 40);
        e.vy = wave(kCircleDown, t - 40);
    }
}

// Creeps for 29 ticks, then dashes at where the player stands at tick 30 and
// keeps that velocity as pattern 13.
void aimed_dash(Enemy &e, int32_t t, int32_t px, int32_t py) {
    constexpr int32_t kAimAtTick = 30;
    constexpr double kDashSpeed = 600.0;
    if (t < kAimAtTick) {
        e.vx = 0;
        e.vy = 50;
        return;
    }
    if (t > kAimAtTick) return;
    const double dx = sat_sub(px, e.x);
    double dy = sat_sub(py, e.y);
    if (std::fabs(dx) < 0.1 && std::fabs(dy) < 0.1) dy = 1.0;  // on the player: straight down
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
    e.vy = -400;
}

void track_sideways(Enemy &e, int32_t t, int32_t px) {
    constexpr int32_t kDeadZone = 5;
    if (t <= 39) {
        e.vx = 0;
        e.vy = 300;
        return;
    }
    if (sat_sub(px, e.x) > kDeadZone) e.vx = 400;
    else if (sat_sub(e.x, px) > kDeadZone) e.vx = -400;
    else e.vx = 0;
    e.vy = 0;
}

// A 60-tick cycle: jump to a random spot in the upper field, drift down
// toward the player's column, then rise.
void teleport_cycle(Random &random, Enemy &e, int32_t t, int32_t px) {
    constexpr int32_t kCycle = 60;
    constexpr double kSpanX = 560.0, kSpanY = 200.0;
    constexpr int32_t kMargin = 40;
    const int32_t m = t % kCycle;
    if (m == 0) {
        e.x = trunc_to_int32(static_cast<double>(draw_float(random)) * kSpanX) + kMargin;
        e.y = trunc_to_int32(static_cast<double>(draw_float(random)) * kSpanY) + kMargin;
        e.vx = 0;
        e.vy = 0;
    } else if (m <= 45) {
        steer(e.x, px, 50, e.vx);
        e.vy = 30;
    } else {
        e.vx = 0;
        e.vy = -100;
    }
}

}  // namespace

void move_by_pattern(Random &random, Enemy &e, int32_t t, int32_t px, int32_t py) {
    switch (e.move_pattern) {
        case kDescendThenChase: descend_then_chase(e); break;
        case kChase: chase(e, px, py); break;
        case kWeaveDown:
            e.vx = wave(kWeaveAcross, t);
            e.vy = 300;
            break;
        case kSweepRight:
            e.vx = 300;
            e.vy = wave(kWeaveAcross, t);
            break;
        case kSweepLeft:
            e.vx = -300;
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
