// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Whole bot games behind a plain C interface, for balance sweeps.
#include "brumvik_sweep.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "brumvik/game/bot.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/game.h"

struct BrumvikSweepScript {
    brumvik::game::Script script;
};

namespace {

using brumvik::game::Event;
using brumvik::game::kBulletSlots;
using brumvik::game::View;

constexpr double kNewBulletJump = 30.0;  // a slot whose bullet moved farther holds a new one

struct Shooter {
    int32_t move_pattern = -1, shot_pattern = -1;
};

// Which enemy fired each enemy bullet, as a player would tell: the one
// nearest the bullet when it first appears (the library reports which bullet
// hit the ship, not who fired it).
class Shooters {
public:
    explicit Shooters(const View &v) { remember(v); }

    Shooter of(int32_t bullet_slot) const {
        return bullet_slot >= 0 && bullet_slot < kBulletSlots
                   ? owner_[static_cast<size_t>(bullet_slot)]
                   : Shooter{};
    }

    void update(const View &v) {
        for (size_t i = 0; i < kBulletSlots; ++i) {
            if (v.eb_active[i] == 0) continue;
            if (prev_active_[i] == 0 || moved_too_far(v, i))
                owner_[i] = nearest_enemy(v, v.eb_x[i], v.eb_y[i]);
        }
        remember(v);
    }

private:
    bool moved_too_far(const View &v, size_t i) const {
        return std::abs(v.eb_x[i] - prev_x_[i]) + std::abs(v.eb_y[i] - prev_y_[i]) > kNewBulletJump;
    }

    // Among the enemies on the field now or a frame ago: a shooter may have
    // left the field on the tick it fired.
    Shooter nearest_enemy(const View &v, double x, double y) const {
        Shooter found;
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t s = 0; s < v.enemies.size(); ++s) {
            const Enemy &e = v.enemies[s];
            if (e.active == 0 && prev_enemy_active_[s] == 0) continue;
            double dx = e.x - x, dy = e.y - y;
            if (dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                found = Shooter{v.spawn_pattern[s], e.shot_pattern};
            }
        }
        return found;
    }

    void remember(const View &v) {
        for (size_t s = 0; s < v.enemies.size(); ++s) prev_enemy_active_[s] = v.enemies[s].active;
        for (size_t i = 0; i < kBulletSlots; ++i) {
            prev_active_[i] = v.eb_active[i];
            prev_x_[i] = v.eb_x[i];
            prev_y_[i] = v.eb_y[i];
        }
    }

    std::array<Shooter, kBulletSlots> owner_{};
    std::array<int32_t, kBulletSlots> prev_active_{};
    std::array<int32_t, brumvik::game::kEnemySlots> prev_enemy_active_{};
    std::array<double, kBulletSlots> prev_x_{}, prev_y_{};
};

void write_text(char *out, size_t size, const std::string &text) {
    if (out == nullptr || size == 0) return;
    size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

extern "C" {

int32_t BrumvikSweepAbi(void) { return BRUMVIK_SWEEP_ABI; }

BrumvikSweepScript *BrumvikSweepParseScript(const char *text, const char *file_name, char *error,
                                            size_t error_size) {
    if (text == nullptr) {
        write_text(error, error_size, "no script text");
        return nullptr;
    }
    auto *out = new (std::nothrow) BrumvikSweepScript;
    if (out == nullptr) {
        write_text(error, error_size, "out of memory");
        return nullptr;
    }
    brumvik::game::ScriptError parse_error;
    if (!brumvik::game::Script::parse(text, file_name ? file_name : "script", &out->script,
                                      &parse_error)) {
        write_text(error, error_size, parse_error.describe());
        delete out;
        return nullptr;
    }
    return out;
}

BrumvikSweepScript *BrumvikSweepDefaultCampaign(void) {
    auto *out = new (std::nothrow) BrumvikSweepScript;
    if (out != nullptr) out->script = brumvik::game::default_campaign();
    return out;
}

void BrumvikSweepFreeScript(BrumvikSweepScript *script) { delete script; }

uint64_t BrumvikSweepScriptHash(const BrumvikSweepScript *script) {
    return script ? script->script.hash() : 0;
}

const char *BrumvikSweepScriptName(const BrumvikSweepScript *script) {
    return script ? script->script.name().c_str() : "";
}

const char *BrumvikSweepScriptWaveName(const BrumvikSweepScript *script, int32_t index) {
    if (script == nullptr) return nullptr;
    for (const brumvik::game::ScriptCommand &c : script->script.commands())
        if (c.op == brumvik::game::ScriptCommand::Op::Wave && index-- == 0) return c.text.c_str();
    return nullptr;
}

int32_t BrumvikSweepPlayBotGame(const BrumvikSweepScript *script, uint64_t seed,
                                int32_t start_difficulty, int64_t tick_limit,
                                BrumvikSweepGame *game_out, BrumvikSweepLifeLost *lost,
                                int32_t max_lost) {
    if (script == nullptr || game_out == nullptr || max_lost < 0 || tick_limit < 0 ||
        (lost == nullptr && max_lost > 0))
        return -1;
    try {
        brumvik::game::GameConfig config{seed, start_difficulty};
        config.keep_inputs = false;  // only the outcome and the lives lost are reported
        brumvik::game::Game game(script->script, config);
        brumvik::game::Bot bot;
        Shooters shooters(game.view());
        BrumvikSweepGame result{};
        while (!game.over() && game.view().tick < tick_limit) {
            game.step(bot.decide(game.view()));
            const View &v = game.view();
            for (const Event &e : game.events()) {
                if (e.kind != Event::Kind::PlayerHit) continue;
                BrumvikSweepLifeLost life{v.tick, v.wave, v.difficulty, BRUMVIK_SWEEP_SHOT, -1, -1,
                                          0,      {}};
                write_text(life.wave_name, sizeof life.wave_name, v.wave_name);
                if (e.slot >= 0) {  // the library names the rammer
                    life.cause = BRUMVIK_SWEEP_CONTACT;
                    life.move_pattern = v.spawn_pattern[static_cast<size_t>(e.slot)];
                    life.shot_pattern = v.enemies[static_cast<size_t>(e.slot)].shot_pattern;
                } else {  // and the bullet; who fired it is the shooters' guess
                    Shooter s = shooters.of(e.bullet);
                    life.move_pattern = s.move_pattern;
                    life.shot_pattern = s.shot_pattern;
                }
                if (result.lives_lost < max_lost) lost[result.lives_lost] = life;
                ++result.lives_lost;
            }
            shooters.update(v);
        }
        const View &v = game.view();
        result.ticks = v.tick;
        result.score = v.score;
        result.lives = v.lives;
        result.waves = v.wave;
        result.end_difficulty = v.difficulty;
        result.outcome = !game.over()   ? BRUMVIK_SWEEP_TICK_LIMIT
                         : v.lives <= 0 ? BRUMVIK_SWEEP_GAME_OVER
                                        : BRUMVIK_SWEEP_CLEARED;
        *game_out = result;
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

}  // extern "C"
