// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The bot pilot. It sees what a player sees: positions on the screen, frame
// after frame. Motion is guessed from two frames in a row; a bullet seen for
// the first time is taken to be aimed at the ship.
#include "brumvik/game/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace brumvik::game {

struct Bot::Plan {
    int dx, dy;  // direction per frame: -1, 0, 1
    bool slow;
    int frames;              // frames it moves before standing still
    int32_t step_x, step_y;  // pixels a frame while it moves
};

namespace {

constexpr int kLookAhead = Bot::kFramesAhead;
constexpr int kShortMove = 4;           // frames a "short" plan moves before it stops
constexpr double kLargestStep = 30.0;   // a jump farther than this is a new object in the slot
constexpr double kHitMargin = 3.0;      // pixels of caution around the hit boxes
constexpr double kMarginGrowth = 0.25;  // more caution per frame ahead: guesses drift
constexpr double kContactMargin = 6.0;
constexpr double kCloseCall = 42.0;  // bullets nearer than this to the ship's middle cost a little
constexpr int32_t kHomeY = 470;      // where the ship waits: room to dodge both ways
constexpr int32_t kLowHomeY = 540;   // when enemies come low
constexpr int32_t kTargetBelowShip = 30;  // enemies lower than py - this are no targets
constexpr int32_t kEnemyHalfWidth = 15, kMuzzleOffset = 18;  // enemy body, ship's gun
constexpr double kPlayerBulletSpeed = 10.0;
constexpr int kCrowd = 4;        // this many enemies call for the spread
constexpr int32_t kAligned = 8;  // close enough in x for the twin gun

// The library's hit boxes, relative to the player's position.
constexpr double kBulletLeft = 5, kBulletRight = 34, kBulletTop = 2, kBulletBottom = 17;
constexpr double kContactLeft = -29, kContactRight = 39, kContactReach = 19;

// How far from the ship's position a bullet or enemy can still count: the
// widest of the hit boxes with their largest margin and the close-call square
// around the ship's middle (20, 10), with a pixel to spare.
constexpr double kLargestMargin = kHitMargin + kMarginGrowth * kLookAhead;
constexpr double kBulletReachLeft = std::min(kBulletLeft - kLargestMargin, 20 - kCloseCall) - 1;
constexpr double kBulletReachRight = std::max(kBulletRight + kLargestMargin, 20 + kCloseCall) + 1;
constexpr double kBulletReachTop = std::min(kBulletTop - kLargestMargin, 10 - kCloseCall) - 1;
constexpr double kBulletReachBottom = std::max(kBulletBottom + kLargestMargin, 10 + kCloseCall) + 1;
constexpr double kEnemyReachLeft = kContactLeft - kContactMargin - 1;
constexpr double kEnemyReachRight = kContactRight + kContactMargin + 1;
constexpr double kEnemyReachTop = -kContactReach - kContactMargin - 1;
constexpr double kEnemyReachBottom = kContactReach + kContactMargin + 1;

using Plan = Bot::Plan;

// Standing still, then each of eight directions at full and at slow speed,
// held for the whole look-ahead, then the same for a short move.
constexpr size_t kPlans = 1 + 2 * 2 * 8;
constexpr std::array<Plan, kPlans> all_plans() {
    std::array<Plan, kPlans> plans{};
    size_t n = 0;
    plans[n++] = {0, 0, false, 0, 0, 0};
    for (int frames : {kLookAhead, kShortMove})
        for (bool slow : {false, true})
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int32_t step = slow ? kSlowSpeed : kPlayerSpeed;
                    if (dx != 0 || dy != 0) plans[n++] = {dx, dy, slow, frames, dx * step, dy * step};
                }
    return plans;
}
constexpr std::array<Plan, kPlans> kAllPlans = all_plans();

// Where the plans end, along either axis, from the start: the offsets and
// each plan's.
constexpr std::array<int32_t, 9> kEndOffsets = {
    -kPlayerSpeed * kLookAhead, -kSlowSpeed * kLookAhead, -kPlayerSpeed * kShortMove,
    -kSlowSpeed * kShortMove,   0,                        kSlowSpeed * kShortMove,
    kPlayerSpeed * kShortMove,  kSlowSpeed * kLookAhead,  kPlayerSpeed * kLookAhead};
constexpr size_t offset_index(int32_t offset) {
    size_t k = 0;
    while (kEndOffsets[k] != offset) ++k;
    return k;
}
constexpr std::array<size_t, kPlans> end_offsets(bool along_x) {
    std::array<size_t, kPlans> index{};
    for (size_t i = 0; i < kPlans; ++i) {
        const Plan &plan = kAllPlans[i];
        index[i] = offset_index((along_x ? plan.step_x : plan.step_y) * plan.frames);
    }
    return index;
}
constexpr std::array<size_t, kPlans> kEndOffsetX = end_offsets(true), kEndOffsetY = end_offsets(false);

// The next double above a finite one not below zero.
double just_above(double cost) {
    uint64_t bits;
    std::memcpy(&bits, &cost, sizeof bits);
    ++bits;
    std::memcpy(&cost, &bits, sizeof bits);
    return cost;
}

// Per frame ahead: what running into something costs, and the caution
// around the hit boxes.
constexpr std::array<double, kLookAhead + 1> weights() {
    std::array<double, kLookAhead + 1> w{};
    for (int t = 1; t <= kLookAhead; ++t) w[static_cast<size_t>(t)] = kLookAhead + 1 - t;
    return w;
}
constexpr std::array<double, kLookAhead + 1> margins() {
    std::array<double, kLookAhead + 1> m{};
    for (int t = 1; t <= kLookAhead; ++t) m[static_cast<size_t>(t)] = kHitMargin + kMarginGrowth * t;
    return m;
}
constexpr std::array<double, kLookAhead + 1> kWeight = weights(), kMargin = margins();

uint32_t input_of(const Plan &plan) {
    uint32_t input = 0;
    if (plan.frames == 0) return input;
    if (plan.dx < 0) input |= kInputLeft;
    if (plan.dx > 0) input |= kInputRight;
    if (plan.dy < 0) input |= kInputUp;
    if (plan.dy > 0) input |= kInputDown;
    if (plan.slow) input |= kInputSlow;
    return input;
}

int32_t clamp_x(int32_t x) { return std::min(std::max(x, 0), int32_t{BRUMVIK_PLAYER_MAX_X}); }
int32_t clamp_y(int32_t y) { return std::min(std::max(y, 0), int32_t{BRUMVIK_PLAYER_MAX_Y}); }

}  // namespace

struct Bot::End {
    double off_target, off_home, edge;
};

// Something's positions at every frame ahead, and how far each lies within
// the boxes given (above 0 inside: a difference of two doubles has the sign
// of their order, and is 0 only where they are equal); written so that the
// compiler can do several frames at once.
struct Bot::Ahead {
    std::array<double, kLookAhead> x, y, inside;
    void place(double x0, double y0, double vx, double vy, const Boxes &boxes);
};

namespace {

// Whether a bullet or enemy is too far to come near the ship within the
// look-ahead, whatever the ship does.
bool far_from(double x, double y, double vx, double vy, const View &view) {
    double reach = (std::abs(vx) + std::abs(vy) + kPlayerSpeed) * kLookAhead + 2 * kCloseCall;
    return std::abs(x - (view.px + 20)) > reach || std::abs(y - (view.py + 10)) > reach;
}

constexpr std::array<double, kLookAhead> frames_ahead() {
    std::array<double, kLookAhead> t{};
    for (size_t k = 0; k < t.size(); ++k) t[k] = static_cast<double>(k + 1);
    return t;
}
constexpr std::array<double, kLookAhead> kFrameNumbers = frames_ahead();

// What a plan costs: its danger and unease, then how far it ends from where
// the ship wants to be.
double cost_of(double danger, double unease, double off_target, double off_home, double edge) {
    return danger * 10000 + unease * 2 + off_target + off_home + edge * 3;
}

}  // namespace

void Bot::Ahead::place(double x0, double y0, double vx, double vy, const Boxes &boxes) {
    for (size_t k = 0; k < size_t{kLookAhead}; ++k) {
        const double xk = x0 + vx * kFrameNumbers[k], yk = y0 + vy * kFrameNumbers[k];
        x[k] = xk;
        y[k] = yk;
        inside[k] = std::min(std::min(xk - boxes.left[k], boxes.right[k] - xk),
                             std::min(yk - boxes.top[k], boxes.bottom[k] - yk));
    }
}

void Bot::observe(const View &view) {
    bool consecutive = previous_tick_ >= 0 && view.tick == previous_tick_ + 1;
    double speed = 8.0 + 0.5 * view.difficulty;  // enemy bullets, as the HUD's difficulty tells
    double aim_x = view.px + kMuzzleOffset, aim_y = view.py + 10;
    bullets_.clear();
    std::array<uint64_t, kSlotWords> seen{};
    constexpr size_t kGroup = 8;
    static_assert(kBulletSlots % kGroup == 0, "slots are looked at eight at a time");
    for (size_t first = 0; first < kBulletSlots; first += kGroup) {
        // Most slots are free.
        int32_t any = 0;
        for (size_t i = first; i < first + kGroup; ++i) any |= view.eb_active[i];
        if (any == 0) continue;
        for (size_t i = first; i < first + kGroup; ++i) {
            if (view.eb_active[i] == 0) continue;
            const uint64_t bit = uint64_t{1} << (i % 64);
            Mover m{double(view.eb_x[i]), double(view.eb_y[i]), 0, 0};
            double dx = m.x - prev_eb_x_[i], dy = m.y - prev_eb_y_[i];
            if (consecutive && (prev_eb_seen_[i / 64] & bit) != 0 && std::abs(dx) < kLargestStep &&
                std::abs(dy) < kLargestStep) {
                m.vx = dx;
                m.vy = dy;
            } else {
                double d = std::hypot(aim_x - m.x, aim_y - m.y);
                if (d > 0) {
                    m.vx = (aim_x - m.x) / d * speed;
                    m.vy = (aim_y - m.y) / d * speed;
                }
            }
            seen[i / 64] |= bit;
            prev_eb_x_[i] = view.eb_x[i];
            prev_eb_y_[i] = view.eb_y[i];
            if (!far_from(m.x, m.y, m.vx, m.vy, view)) bullets_.push_back(m);
        }
    }
    prev_eb_seen_ = seen;
    enemies_.clear();
    near_enemies_.clear();
    for (size_t i = 0; i < view.enemies.size(); ++i) {
        const Enemy &e = view.enemies[i];
        Enemy &was = prev_enemies_[i];
        if (e.active != 0) {
            Mover m{double(e.x), double(e.y), 0, 0};
            double dx = m.x - was.x, dy = m.y - was.y;
            if (consecutive && was.active != 0 && std::abs(dx) < kLargestStep &&
                std::abs(dy) < kLargestStep) {
                m.vx = dx;
                m.vy = dy;
            }
            enemies_.push_back(m);
            if (!far_from(m.x, m.y, m.vx, m.vy, view)) near_enemies_.push_back(m);
        }
        was.active = e.active;
        was.x = e.x;
        was.y = e.y;
    }
    previous_tick_ = view.tick;
}

int Bot::choose_target(const View &view) const {
    auto usable = [&](int slot) {
        if (slot < 0) return false;
        const Enemy &e = view.enemies[static_cast<size_t>(slot)];
        return e.active != 0 && e.y > -20 && e.y < view.py - kTargetBelowShip &&
               e.x > -kEnemyHalfWidth && e.x < BRUMVIK_FIELD_WIDTH - kEnemyHalfWidth;
    };
    if (usable(target_)) return target_;
    int best = -1;
    double best_cost = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kEnemySlots; ++i) {
        if (!usable(i)) continue;
        const Enemy &e = view.enemies[static_cast<size_t>(i)];
        double cost =
            std::abs(e.x + kEnemyHalfWidth - (view.px + kMuzzleOffset)) + 0.3 * (view.py - e.y);
        if (cost < best_cost) {
            best_cost = cost;
            best = i;
        }
    }
    return best;
}

// Where each bullet and enemy will be at each frame ahead, kept only where
// some plan's ship could be near enough for it to count: a pair outside every
// plan's reach adds nothing to any plan's cost, so leaving it out changes no
// decision, and the pairs kept are visited in the same order as before.
void Bot::gather_within_reach(const View &view) {
    // Every plan's ship at frame t: standing at the start, or within t moves
    // of it. The boxes grow with t, each holding the one before; they depend
    // on the start alone.
    if (!reach_known_ || view.px != reach_x_ || view.py != reach_y_) {
        reach_known_ = true;
        reach_x_ = view.px;
        reach_y_ = view.py;
        // In whole pixels, exact as doubles; written so that the compiler can
        // do several frames at once.
        const double px = view.px, py = view.py;
        const double x0 = clamp_x(view.px), y0 = clamp_y(view.py);
        constexpr double kMaxX = BRUMVIK_PLAYER_MAX_X, kMaxY = BRUMVIK_PLAYER_MAX_Y;
        for (size_t k = 0; k < size_t{kLookAhead}; ++k) {
            const double reach = kPlayerSpeed * kFrameNumbers[k];
            const double left = std::min(px, std::min(std::max(x0 - reach, 0.0), kMaxX));
            const double right = std::max(px, std::min(std::max(x0 + reach, 0.0), kMaxX));
            const double top = std::min(py, std::min(std::max(y0 - reach, 0.0), kMaxY));
            const double bottom = std::max(py, std::min(std::max(y0 + reach, 0.0), kMaxY));
            bullet_reach_.left[k] = left + kBulletReachLeft;
            bullet_reach_.right[k] = right + kBulletReachRight;
            bullet_reach_.top[k] = top + kBulletReachTop;
            bullet_reach_.bottom[k] = bottom + kBulletReachBottom;
            enemy_reach_.left[k] = left + kEnemyReachLeft;
            enemy_reach_.right[k] = right + kEnemyReachRight;
            enemy_reach_.top[k] = top + kEnemyReachTop;
            enemy_reach_.bottom[k] = bottom + kEnemyReachBottom;
        }
    }
    n_bullets_at_.fill(0);
    n_enemies_at_.fill(0);
    constexpr double kNever = std::numeric_limits<double>::infinity();
    nearby_.fill({kNever, -kNever, kNever, -kNever});
    constexpr size_t kLast = kLookAhead - 1;
    for (const Mover &b : bullets_) {
        // A position moves one way only as t grows, so a bullet whose first
        // and last positions ahead both lie beyond one side of the widest box
        // is out of reach at every frame.
        double x1 = b.x + b.vx * 1, xn = b.x + b.vx * kLookAhead;
        double y1 = b.y + b.vy * 1, yn = b.y + b.vy * kLookAhead;
        if (std::max(x1, xn) <= bullet_reach_.left[kLast] ||
            std::min(x1, xn) >= bullet_reach_.right[kLast] ||
            std::max(y1, yn) <= bullet_reach_.top[kLast] ||
            std::min(y1, yn) >= bullet_reach_.bottom[kLast])
            continue;
        Ahead ahead;
        ahead.place(b.x, b.y, b.vx, b.vy, bullet_reach_);
        for (size_t k = 0; k < size_t{kLookAhead}; ++k) {
            if (!(ahead.inside[k] > 0)) continue;
            const double bx = ahead.x[k], by = ahead.y[k];
            int &n = n_bullets_at_[k + 1];
            bullets_at_[(k + 1) * kBulletSlots + static_cast<size_t>(n++)] = {bx, by};
            // Where the ship's position puts this bullet within the
            // close-call square, with a pixel to spare.
            Box &near = nearby_[k + 1];
            near.left = std::min(near.left, bx - (20 + kCloseCall) - 1);
            near.right = std::max(near.right, bx + (kCloseCall - 20) + 1);
            near.top = std::min(near.top, by - (10 + kCloseCall) - 1);
            near.bottom = std::max(near.bottom, by + (kCloseCall - 10) + 1);
        }
    }
    for (const Mover &e : near_enemies_) {
        Ahead ahead;
        ahead.place(e.x, e.y, e.vx, e.vy, enemy_reach_);
        for (size_t k = 0; k < size_t{kLookAhead}; ++k) {
            if (!(ahead.inside[k] > 0)) continue;
            const double ex = ahead.x[k], ey = ahead.y[k];
            int &n = n_enemies_at_[k + 1];
            enemies_at_[(k + 1) * kEnemySlots + static_cast<size_t>(n++)] = {ex, ey};
            // Where the ship's position puts this enemy within reach of
            // its contact box, with a pixel to spare.
            Box &near = nearby_[k + 1];
            near.left = std::min(near.left, ex - (kContactRight + kContactMargin) - 1);
            near.right = std::max(near.right, ex - (kContactLeft - kContactMargin) + 1);
            near.top = std::min(near.top, ey - (kContactReach + kContactMargin) - 1);
            near.bottom = std::max(near.bottom, ey + (kContactReach + kContactMargin) + 1);
        }
    }
    n_busy_frames_ = 0;
    for (int t = 1; t <= kLookAhead; ++t)
        if (n_bullets_at_[static_cast<size_t>(t)] > 0 || n_enemies_at_[static_cast<size_t>(t)] > 0)
            busy_frames_[static_cast<size_t>(n_busy_frames_++)] = t;
}

// The ship at frame t of a plan from wherever it starts: held to the field
// after each step.
[[gnu::noinline]] static void ship_step_by_step(const Plan &plan, int32_t step, const View &view,
                                                int t, int32_t &x, int32_t &y) {
    x = view.px;
    y = view.py;
    for (int k = 1; k <= t && k <= plan.frames; ++k) {
        x = clamp_x(x + plan.dx * step);
        y = clamp_y(y + plan.dy * step);
    }
}

// The ship at frame t of a plan: held to the field after each step, which for
// a start within it is where the steps so far take it, held to the field.
inline void ship_at(const Plan &plan, const View &view, bool inside, int t, int32_t &x,
                    int32_t &y) {
    if (!inside) return ship_step_by_step(plan, plan.slow ? kSlowSpeed : kPlayerSpeed, view, t, x, y);
    int32_t steps = std::min(t, plan.frames);
    x = clamp_x(view.px + plan.step_x * steps);
    y = clamp_y(view.py + plan.step_y * steps);
}

// What a plan risks (bullets and enemies it runs into, close calls) and how
// far it ends from where the ship wants to be; no less than `beat` once it is
// clear that it cannot cost less.
double Bot::plan_cost(const Plan &plan, const View &view, const End &end, double beat) const {
    // Every term only grows as frames are added: once the cost so far reaches
    // `beat`, the rest cannot bring it below.
    double danger = 0, unease = 0;
    double cost = cost_of(danger, unease, end.off_target, end.off_home, end.edge);
    // Frames with nothing within reach leave the cost as it is.
    for (int busy = 0; busy < n_busy_frames_ && cost < beat; ++busy) {
        const int frame = busy_frames_[static_cast<size_t>(busy)];
        const size_t t = static_cast<size_t>(frame);
        int32_t x, y;
        ship_at(plan, view, ship_inside_, frame, x, y);
        // Nothing this frame comes near enough to count.
        const Box &near = nearby_[t];
        if (!((x > near.left) & (x < near.right) & (y > near.top) & (y < near.bottom))) continue;
        bool shielded = view.invincible - frame > 0;
        double weight = kWeight[t], margin = kMargin[t];
        const Point *bullet = &bullets_at_[t * kBulletSlots];
        for (int i = 0; i < n_bullets_at_[t]; ++i) {
            double bx = bullet[i].x, by = bullet[i].y;
            double ux = bx - (x + 20), uy = by - (y + 10);
            // The distance is below the close call only where its square
            // is, and the hit box with its margin lies well within.
            double square = ux * ux + uy * uy;
            if (!(square < kCloseCall * kCloseCall)) continue;
            // One test for the four sides: hits are rare and hard to foretell.
            if (!shielded & (bx > x + kBulletLeft - margin) & (bx <= x + kBulletRight + margin) &
                (by > y + kBulletTop - margin) & (by <= y + kBulletBottom + margin))
                danger += weight;
            double d = std::sqrt(square);
            if (d < kCloseCall) unease += (kCloseCall - d) / frame;
        }
        if (!shielded) {
            const Point *enemy = &enemies_at_[t * kEnemySlots];
            for (int i = 0; i < n_enemies_at_[t]; ++i) {
                double ex = enemy[i].x, ey = enemy[i].y;
                if (ex >= x + kContactLeft - kContactMargin &&
                    ex <= x + kContactRight + kContactMargin &&
                    ey >= y - kContactReach - kContactMargin &&
                    ey <= y + kContactReach + kContactMargin)
                    danger += weight;
            }
        }
        cost = cost_of(danger, unease, end.off_target, end.off_home, end.edge);
    }
    return cost;
}

uint32_t Bot::decide(const View &view) {
    observe(view);
    target_ = choose_target(view);

    int32_t want_x = view.px, want_y = kHomeY;
    if (target_ >= 0) {
        const Enemy &e = view.enemies[static_cast<size_t>(target_)];
        const Mover *m = nullptr;
        for (const Mover &c : enemies_)
            if (c.x == e.x && c.y == e.y) m = &c;
        double lead = (view.py - e.y) / kPlayerBulletSpeed;
        double future_x = e.x + (m ? m->vx * lead : 0.0);
        want_x = clamp_x(static_cast<int32_t>(future_x) + kEnemyHalfWidth - kMuzzleOffset);
    }
    for (const Mover &e : enemies_)
        if (e.y > 300 && e.y < view.py) want_y = kLowHomeY;

    // Only what can come near the ship within the look-ahead matters: observe
    // kept no other.
    gather_within_reach(view);
    ship_inside_ = view.px == clamp_x(view.px) && view.py == clamp_y(view.py);

    // Each plan's cost before any frame ahead is counted: how far it ends
    // from where the ship wants to be. Every frame only adds to it.
    const std::array<Plan, kPlans> &plans = kAllPlans;
    std::array<double, kPlans> least;
    auto end_of = [&](size_t i) {
        int32_t end_x, end_y;
        ship_at(plans[i], view, ship_inside_, kLookAhead, end_x, end_y);
        int32_t edge = (end_x < 20 ? 20 - end_x : 0) +
                       (end_x > BRUMVIK_PLAYER_MAX_X - 20 ? end_x - (BRUMVIK_PLAYER_MAX_X - 20) : 0);
        return End{double(std::abs(end_x - want_x)), 0.5 * std::abs(end_y - want_y), double(edge)};
    };
    if (ship_inside_) {
        // A plan ends at one of a few offsets along each axis, and the terms
        // are whole or half pixels, so that their sum is exact in any order.
        std::array<double, kEndOffsets.size()> along_x, along_y;
        for (size_t k = 0; k < kEndOffsets.size(); ++k) {
            const int32_t end_x = clamp_x(view.px + kEndOffsets[k]);
            const int32_t end_y = clamp_y(view.py + kEndOffsets[k]);
            const int32_t edge = std::max(20 - end_x, 0) + std::max(end_x - (BRUMVIK_PLAYER_MAX_X - 20), 0);
            along_x[k] = std::abs(end_x - want_x) + 3 * edge;
            along_y[k] = 0.5 * std::abs(end_y - want_y);
        }
        for (size_t i = 0; i < kPlans; ++i)
            least[i] = along_x[kEndOffsetX[i]] + along_y[kEndOffsetY[i]];
    } else {
        for (size_t i = 0; i < kPlans; ++i) {
            const End end = end_of(i);
            least[i] = cost_of(0, 0, end.off_target, end.off_home, end.edge);
        }
    }

    // The plan taken last is costed first, and bounds the others: most are
    // given up early, or before their first frame. The first plan in order
    // of those costing least is taken, as if each were costed in full: one
    // later in order must cost less than the best so far, one earlier no more.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double best_cost = plan_cost(plans[last_plan_], view, end_of(last_plan_), kNone);
    size_t best_plan = last_plan_;
    static_assert(kPlans <= 64, "a bit a plan");
    uint64_t open = 0;  // the plans that might still cost no more
    for (size_t i = 0; i < kPlans; ++i) open |= uint64_t{least[i] <= best_cost} << i;
    open &= ~(uint64_t{1} << best_plan);
    for (; open != 0; open &= open - 1) {
        const size_t i = static_cast<size_t>(__builtin_ctzll(open));
        const double beat = i < best_plan ? just_above(best_cost) : best_cost;
        if (least[i] >= beat) continue;
        const double cost = plan_cost(plans[i], view, end_of(i), beat);
        if (cost < beat) {
            best_cost = cost;
            best_plan = i;
        }
    }
    last_plan_ = best_plan;
    const Plan &best = plans[best_plan];

    uint32_t input = input_of(best) | kInputFire;
    int on_field = static_cast<int>(enemies_.size());
    if (on_field >= kCrowd) input |= kInputWeaponSpread;
    else if (target_ >= 0 && std::abs(view.px - want_x) <= kAligned) input |= kInputWeaponTwin;
    else input |= kInputWeaponWeave;
    return input;
}

}  // namespace brumvik::game
