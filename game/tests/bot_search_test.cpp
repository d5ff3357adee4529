// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The bot's plan search against the plainest search there is: every plan
// costed in full at every frame ahead, against every bullet and enemy that can
// come near, and the first of the cheapest taken. Whatever the bot leaves out
// or gives up early must not change a single decision, on fields made to hit
// the edge cases: the ship held at and beyond the field's edges, shields,
// crowds of bullets near the ship, slots reused far away, frames skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "brumvik/game/bot.h"

namespace brumvik::game {
namespace {

struct Mover {
    double x, y, vx, vy;
};

int32_t clamp_x(int32_t x) { return x < 0 ? 0 : (x > BRUMVIK_PLAYER_MAX_X ? BRUMVIK_PLAYER_MAX_X : x); }
int32_t clamp_y(int32_t y) { return y < 0 ? 0 : (y > BRUMVIK_PLAYER_MAX_Y ? BRUMVIK_PLAYER_MAX_Y : y); }

// The bot's rules written out plainly, one loop per rule.
class PlainBot {
public:
    uint32_t decide(const View &view) {
        observe(view);
        target_ = choose_target(view);
        int32_t want_x = view.px, want_y = 470;
        if (target_ >= 0) {
            const Enemy &e = view.enemies[static_cast<size_t>(target_)];
            const Mover *m = nullptr;
            for (const Mover &c : enemies_)
                if (c.x == e.x && c.y == e.y) m = &c;
            double lead = (view.py - e.y) / 10.0;
            double future_x = e.x + (m ? m->vx * lead : 0.0);
            want_x = clamp_x(static_cast<int32_t>(future_x) + 15 - 18);
        }
        for (const Mover &e : enemies_)
            if (e.y > 300 && e.y < view.py) want_y = 540;
        auto far_away = [&](const Mover &m) {
            double reach = (std::abs(m.vx) + std::abs(m.vy) + kPlayerSpeed) * 18 + 2 * 42.0;
            return std::abs(m.x - (view.px + 20)) > reach || std::abs(m.y - (view.py + 10)) > reach;
        };
        std::vector<Mover> bullets, near_enemies;
        for (const Mover &b : bullets_)
            if (!far_away(b)) bullets.push_back(b);
        for (const Mover &e : enemies_)
            if (!far_away(e)) near_enemies.push_back(e);

        struct Plan {
            int dx, dy;
            bool slow;
            int frames;
        };
        std::vector<Plan> plans{{0, 0, false, 0}};
        for (int frames : {18, 4})
            for (bool slow : {false, true})
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0) plans.push_back({dx, dy, slow, frames});
        double best_cost = std::numeric_limits<double>::infinity();
        size_t best = 0;
        for (size_t p = 0; p < plans.size(); ++p) {
            const Plan &plan = plans[p];
            const int32_t step = plan.slow ? kSlowSpeed : kPlayerSpeed;
            auto ship_at = [&](int t, int32_t &x, int32_t &y) {
                x = view.px;
                y = view.py;
                for (int k = 1; k <= t && k <= plan.frames; ++k) {
                    x = clamp_x(x + plan.dx * step);
                    y = clamp_y(y + plan.dy * step);
                }
            };
            double danger = 0, unease = 0;
            for (int t = 1; t <= 18; ++t) {
                int32_t x, y;
                ship_at(t, x, y);
                bool shielded = view.invincible - t > 0;
                double weight = 18 + 1 - t, margin = 3.0 + 0.25 * t;
                for (const Mover &b : bullets) {
                    double bx = b.x + b.vx * t, by = b.y + b.vy * t;
                    if (!shielded && bx > x + 5.0 - margin && bx <= x + 34.0 + margin &&
                        by > y + 2.0 - margin && by <= y + 17.0 + margin)
                        danger += weight;
                    double ux = bx - (x + 20), uy = by - (y + 10);
                    if (std::abs(ux) < 42.0 && std::abs(uy) < 42.0) {
                        double d = std::sqrt(ux * ux + uy * uy);
                        if (d < 42.0) unease += (42.0 - d) / t;
                    }
                }
                for (const Mover &e : near_enemies) {
                    double ex = e.x + e.vx * t, ey = e.y + e.vy * t;
                    if (!shielded && ex >= x - 29.0 - 6.0 && ex <= x + 39.0 + 6.0 &&
                        ey >= y - 19.0 - 6.0 && ey <= y + 19.0 + 6.0)
                        danger += weight;
                }
            }
            int32_t end_x, end_y;
            ship_at(18, end_x, end_y);
            double edge = (end_x < 20 ? 20 - end_x : 0) +
                          (end_x > BRUMVIK_PLAYER_MAX_X - 20 ? end_x - (BRUMVIK_PLAYER_MAX_X - 20) : 0);
            double off_target = std::abs(end_x - want_x), off_home = 0.5 * std::abs(end_y - want_y);
            double cost = danger * 10000 + unease * 2 + off_target + off_home + edge * 3;
            if (cost < best_cost) {
                best_cost = cost;
                best = p;
            }
        }
        const Plan &plan = plans[best];
        uint32_t input = kInputFire;
        if (plan.frames != 0) {
            if (plan.dx < 0) input |= kInputLeft;
            if (plan.dx > 0) input |= kInputRight;
            if (plan.dy < 0) input |= kInputUp;
            if (plan.dy > 0) input |= kInputDown;
            if (plan.slow) input |= kInputSlow;
        }
        if (enemies_.size() >= 4) input |= kInputWeaponSpread;
        else if (target_ >= 0 && std::abs(view.px - want_x) <= 8) input |= kInputWeaponTwin;
        else input |= kInputWeaponWeave;
        return input;
    }

private:
    void observe(const View &view) {
        bool consecutive = previous_tick_ >= 0 && view.tick == previous_tick_ + 1;
        double speed = 8.0 + 0.5 * view.difficulty;
        double aim_x = view.px + 18, aim_y = view.py + 10;
        bullets_.clear();
        for (size_t i = 0; i < view.eb_active.size(); ++i) {
            if (view.eb_active[i] == 0) continue;
            Mover m{double(view.eb_x[i]), double(view.eb_y[i]), 0, 0};
            double dx = m.x - previous_.eb_x[i], dy = m.y - previous_.eb_y[i];
            if (consecutive && previous_.eb_active[i] != 0 && std::abs(dx) < 30 && std::abs(dy) < 30) {
                m.vx = dx;
                m.vy = dy;
            } else {
                double d = std::hypot(aim_x - m.x, aim_y - m.y);
                if (d > 0) {
                    m.vx = (aim_x - m.x) / d * speed;
                    m.vy = (aim_y - m.y) / d * speed;
                }
            }
            bullets_.push_back(m);
        }
        enemies_.clear();
        for (size_t i = 0; i < view.enemies.size(); ++i) {
            const Enemy &e = view.enemies[i];
            if (e.active == 0) continue;
            Mover m{double(e.x), double(e.y), 0, 0};
            const Enemy &was = previous_.enemies[i];
            double dx = m.x - was.x, dy = m.y - was.y;
            if (consecutive && was.active != 0 && std::abs(dx) < 30 && std::abs(dy) < 30) {
                m.vx = dx;
                m.vy = dy;
            }
            enemies_.push_back(m);
        }
        previous_tick_ = view.tick;
        previous_ = view;
    }

    int choose_target(const View &view) const {
        auto usable = [&](int slot) {
            if (slot < 0) return false;
            const Enemy &e = view.enemies[static_cast<size_t>(slot)];
            return e.active != 0 && e.y > -20 && e.y < view.py - 30 && e.x > -15 &&
                   e.x < BRUMVIK_FIELD_WIDTH - 15;
        };
        if (usable(target_)) return target_;
        int best = -1;
        double best_cost = std::numeric_limits<double>::infinity();
        for (int i = 0; i < kEnemySlots; ++i) {
            if (!usable(i)) continue;
            const Enemy &e = view.enemies[static_cast<size_t>(i)];
            double cost = std::abs(e.x + 15 - (view.px + 18)) + 0.3 * (view.py - e.y);
            if (cost < best_cost) {
                best_cost = cost;
                best = i;
            }
        }
        return best;
    }

    int64_t previous_tick_ = -1;
    View previous_;
    std::vector<Mover> bullets_, enemies_;
    int target_ = -1;
};

// A field that keeps bullets and enemies around the ship: they drift at
// speeds the bot's guesses follow, are fired anew from afar (aimed guesses),
// jump within their slots, and the ship wanders, now and then beyond the
// field's edges, where no host puts it but a view may.
class Field {
public:
    explicit Field(uint64_t seed) : random_(seed) {}

    const View &next() {
        view_.tick += chance(0.01) ? 2 + pick(0, 5) : 1;  // now and then frames go by unseen
        view_.difficulty = pick(0, 13);
        view_.invincible = chance(0.1) ? pick(1, 30) : std::max(0, view_.invincible - 1);
        if (chance(0.02)) {
            view_.px = pick(-40, BRUMVIK_PLAYER_MAX_X + 40);
            view_.py = pick(-40, BRUMVIK_PLAYER_MAX_Y + 40);
        } else {
            view_.px = std::clamp(view_.px + pick(-6, 6), -40, BRUMVIK_PLAYER_MAX_X + 40);
            view_.py = std::clamp(view_.py + pick(-6, 6), -40, BRUMVIK_PLAYER_MAX_Y + 40);
        }
        if (chance(0.05)) view_.px = chance(0.5) ? 0 : BRUMVIK_PLAYER_MAX_X;
        for (size_t i = 0; i < kBulletSlots; ++i) {
            Drifter &b = bullets_[i];
            if (b.active && chance(0.02)) b.active = false;
            if (!b.active && i < 40 && chance(0.1)) b = near_ship(14.0);
            if (b.active && chance(0.01)) b.x += pick(-200, 200);  // the slot fired again elsewhere
            b.x += b.vx;
            b.y += b.vy;
            view_.eb_active[i] = b.active ? 1 : 0;
            view_.eb_x[i] = static_cast<int32_t>(b.x);
            view_.eb_y[i] = static_cast<int32_t>(b.y);
        }
        for (size_t i = 0; i < kEnemySlots; ++i) {
            Drifter &e = enemies_[i];
            if (e.active && chance(0.01)) e.active = false;
            if (!e.active && i < 8 && chance(0.05)) e = near_ship(5.0);
            e.x += e.vx;
            e.y += e.vy;
            Enemy &shown = view_.enemies[i];
            shown.active = e.active ? 1 : 0;
            shown.x = static_cast<int32_t>(e.x);
            shown.y = static_cast<int32_t>(e.y);
        }
        return view_;
    }

private:
    struct Drifter {
        bool active = false;
        double x = 0, y = 0, vx = 0, vy = 0;
    };
    int32_t pick(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    double any(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    Drifter near_ship(double speed) {
        return {true, view_.px + any(-220, 240), view_.py + any(-240, 200), any(-speed, speed),
                any(-speed, speed)};
    }

    std::mt19937_64 random_;
    View view_;
    std::array<Drifter, kBulletSlots> bullets_{};
    std::array<Drifter, kEnemySlots> enemies_{};
};

TEST(BotSearch, DecidesAsCostingEveryPlanInFull) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("field seed " + std::to_string(seed));
        Field field(seed);
        Bot bot;
        PlainBot plain;
        for (int frame = 0; frame < 2000; ++frame) {
            const View &view = field.next();
            const uint32_t plain_input = plain.decide(view);
            ASSERT_EQ(bot.decide(view), plain_input) << "frame " << frame << ", ship at (" << view.px
                                                     << ", " << view.py << ")";
        }
    }
}

}  // namespace
}  // namespace brumvik::game
