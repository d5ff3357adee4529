// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// One environment: a reference game and the agent protocol around it.
#ifndef BRUMVIK_ENV_ENVIRONMENT_H
#define BRUMVIK_ENV_ENVIRONMENT_H

#include <cstdint>
#include <optional>
#include <vector>

#include "brumvik/game/bot.h"
#include "brumvik/game/game.h"
#include "brumvik_env.h"
#include "observation.h"

namespace brumvik::env {

// The batch's options, checked, in the form a step uses them.
struct Settings {
    int32_t start_difficulty = 0;
    int32_t frame_skip = 4;
    float sticky_probability = 0.25f;
    float life_penalty = 0;
    int64_t max_ticks = 108000;
    int32_t observation = BRUMVIK_ENV_OBS_FEATURES;
    int32_t frame_stack = 1;
    int32_t actions = BRUMVIK_ENV_ACTIONS_DISCRETE;
    bool keep_inputs = false;
};

// The game's input for an action already checked to be in the set.
uint32_t input_of(int32_t action, int32_t kind);
// The action of the set nearest an input: the input itself for the mask kind;
// for discrete actions its move, fire and chosen weapon (slow has no action).
int32_t action_of(uint32_t input, int32_t kind);

// Where one environment's results go.
struct Slot {
    void *observation;
    float *reward;
    uint8_t *terminated, *truncated;
    BrumvikEnvStats *stats;
};

class Environment {
public:
    Environment(const game::Script &script, const Settings &settings, uint64_t seed);

    // A new game on seed; the environment's own generator restarts from it.
    void reset(uint64_t seed, const Slot &out);
    // A new game on a seed drawn from the environment's own generator.
    void reset_drawn(const Slot &out) { reset(draw(), out); }
    void step(int32_t action, const Slot &out);
    void observe(const Slot &out) const;
    // The game's frame at width x height, 3 bytes a pixel.
    void render(int32_t width, int32_t height, uint8_t *rgb) const;

    // From now on the bot pilot follows the game and decides, after every
    // step and reset, what it would play next.
    void follow_with_expert();
    bool has_expert() const { return expert_.has_value(); }
    int32_t expert_action() const { return expert_ ? expert_->action : 0; }

    const game::Game &game() const { return game_; }
    const Settings &settings() const { return *settings_; }

private:
    uint64_t draw();  // splitmix64
    void begin(uint64_t seed);
    void write_observation(void *out) const;
    void write_stats(BrumvikEnvStats *out) const;
    void ask_expert();

    // The bot, the view of the frame before the last (so that it sees motion
    // as it does when it plays every frame) and its choice for the next step.
    struct Expert {
        game::Bot bot;
        game::View before;
        int64_t last_seen = -1;  // the tick of the last view the bot was shown
        int32_t action = 0;
    };

    const Settings *settings_;
    game::Game game_;
    uint64_t seed_;
    uint64_t generator_;
    uint32_t previous_input_ = 0;
    bool reset_pending_ = false;
    float episode_return_ = 0;
    int32_t episode_length_ = 0;
    game::EnemyBullets previous_bullets_;  // as they were before the last frame
    std::vector<uint8_t> frames_;          // the pixel stack, a ring of frame_stack frames
    size_t newest_ = 0;                    // the ring's slot of the newest frame
    std::optional<Expert> expert_;
};

}  // namespace brumvik::env

#endif
