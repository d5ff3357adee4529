// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "environment.h"

#include "frame.h"

#include <algorithm>
#include <cstring>

#include "brumvik/game/splitmix.h"

namespace brumvik::env {
namespace {

// The nine moves of a discrete action, as the library's direction bits.
constexpr uint32_t kMoves[9] = {
    0,
    game::kInputUp,
    game::kInputUp | game::kInputRight,
    game::kInputRight,
    game::kInputDown | game::kInputRight,
    game::kInputDown,
    game::kInputDown | game::kInputLeft,
    game::kInputLeft,
    game::kInputUp | game::kInputLeft,
};
constexpr uint32_t kWeaponChoice[3] = {game::kInputWeaponSpread, game::kInputWeaponWeave,
                                       game::kInputWeaponTwin};
// Keeps the environment's generator apart from the game's, which starts from the same seed.
constexpr uint64_t kGeneratorTag = 0x6272756d76696b65ULL;  // "brumvike"

}  // namespace

uint32_t input_of(int32_t action, int32_t kind) {
    if (kind == BRUMVIK_ENV_ACTIONS_MASK) return static_cast<uint32_t>(action);
    uint32_t a = static_cast<uint32_t>(action);
    return kMoves[a % 9] | ((a / 9) % 2 ? game::kInputFire : 0u) | kWeaponChoice[a / 18];
}

int32_t action_of(uint32_t input, int32_t kind) {
    if (kind == BRUMVIK_ENV_ACTIONS_MASK) return static_cast<int32_t>(input & 1023u);
    uint32_t moves =
        input & (game::kInputUp | game::kInputDown | game::kInputLeft | game::kInputRight);
    int32_t move = 0;
    for (int32_t m = 1; m < 9; ++m)
        if (kMoves[m] == moves) move = m;
    int32_t weapon = 0;  // the lowest choice wins, as in the game
    for (int32_t w = 2; w >= 0; --w)
        if (input & kWeaponChoice[w]) weapon = w;
    return move + ((input & game::kInputFire) ? 9 : 0) + 18 * weapon;
}

Environment::Environment(const game::Script &script, const Settings &settings, uint64_t seed)
    : settings_(&settings),
      game_(script, game::GameConfig{seed, settings.start_difficulty, settings.keep_inputs}),
      seed_(seed),
      generator_(seed ^ kGeneratorTag) {
    if (settings.observation != BRUMVIK_ENV_OBS_FEATURES && settings.frame_stack > 1)
        frames_.resize(static_cast<size_t>(settings.frame_stack) *
                       frame_bytes(settings.observation));
    begin(seed);
}

uint64_t Environment::draw() { return game::splitmix64(generator_); }

void Environment::begin(uint64_t seed) {
    game_.restart(game::GameConfig{seed, settings_->start_difficulty, settings_->keep_inputs});
    seed_ = seed;
    generator_ = seed ^ kGeneratorTag;
    previous_input_ = 0;
    reset_pending_ = false;
    episode_return_ = 0;
    episode_length_ = 0;
    previous_bullets_.take(game_.view());
    if (expert_) {
        expert_.emplace();
        ask_expert();
    }
    if (!frames_.empty()) {  // the stack starts as copies of the first frame
        size_t bytes = frame_bytes(settings_->observation);
        draw_frame(game_.view(), settings_->observation, frames_.data());
        for (size_t k = 1; k < static_cast<size_t>(settings_->frame_stack); ++k)
            std::memcpy(frames_.data() + k * bytes, frames_.data(), bytes);
        newest_ = 0;
    }
}

void Environment::reset(uint64_t seed, const Slot &out) {
    begin(seed);
    if (out.reward) *out.reward = 0;
    if (out.terminated) *out.terminated = 0;
    if (out.truncated) *out.truncated = 0;
    observe(out);
}

void Environment::step(int32_t action, const Slot &out) {
    if (reset_pending_) {
        reset_drawn(out);
        return;
    }
    const game::View &v = game_.view();
    uint32_t input = input_of(action, settings_->actions);
    int32_t score_before = v.score, lives_before = v.lives;
    for (int32_t f = 0; f < settings_->frame_skip && !game_.over() && v.tick < settings_->max_ticks;
         ++f) {
        uint32_t played = input;
        // 2^-24 steps, as a float draw; probability 1 always repeats.
        if (settings_->sticky_probability > 0 &&
            static_cast<float>(draw() >> 40) * 0x1p-24f < settings_->sticky_probability)
            played = previous_input_;
        previous_input_ = played;
        // The bullets before the step's last frame: taken here where that frame
        // is known to be the last, by the game where it ends the game.
        const bool last = f + 1 == settings_->frame_skip || v.tick + 1 >= settings_->max_ticks;
        if (last) previous_bullets_.take(v);
        if (expert_) expert_->before = v;
        game_.step(played, last ? nullptr : &previous_bullets_);
    }
    ask_expert();
    double lives_lost = std::max<int64_t>(0, int64_t{lives_before} - v.lives);
    float reward = static_cast<float>(static_cast<double>(int64_t{v.score} - score_before) -
                                      settings_->life_penalty * lives_lost);
    bool terminated = game_.over();
    bool truncated = !terminated && v.tick >= settings_->max_ticks;
    episode_return_ += reward;
    ++episode_length_;
    reset_pending_ = terminated || truncated;
    if (!frames_.empty()) {  // the new frame takes the oldest one's place in the ring
        newest_ = (newest_ + 1) % static_cast<size_t>(settings_->frame_stack);
        draw_frame(v, settings_->observation,
                   frames_.data() + newest_ * frame_bytes(settings_->observation));
    }
    *out.reward = reward;
    *out.terminated = terminated;
    *out.truncated = truncated;
    observe(out);
}

void Environment::render(int32_t width, int32_t height, uint8_t *rgb) const {
    draw_game_frame(game_.view(), width, height, Pixels::Rgb, rgb);
}

void Environment::follow_with_expert() {
    if (expert_) return;
    expert_.emplace();
    ask_expert();
}

void Environment::ask_expert() {
    if (!expert_) return;
    const game::View &v = game_.view();
    Expert &e = *expert_;
    if (e.before.tick + 1 == v.tick && e.last_seen != e.before.tick) e.bot.decide(e.before);
    e.action = action_of(e.bot.decide(v), settings_->actions);
    e.last_seen = v.tick;
}

void Environment::observe(const Slot &out) const {
    write_observation(out.observation);
    if (out.stats) write_stats(out.stats);
}

void Environment::write_observation(void *out) const {
    if (settings_->observation == BRUMVIK_ENV_OBS_FEATURES) {
        write_features(game_.view(), previous_bullets_, settings_->max_ticks,
                       static_cast<float *>(out));
    } else if (frames_.empty()) {
        draw_frame(game_.view(), settings_->observation, static_cast<uint8_t *>(out));
    } else {  // oldest first: the ring from the slot after the newest
        size_t bytes = frame_bytes(settings_->observation), n = frames_.size() / bytes;
        auto *o = static_cast<uint8_t *>(out);
        for (size_t k = 0; k < n; ++k)
            std::memcpy(o + k * bytes, frames_.data() + (newest_ + 1 + k) % n * bytes, bytes);
    }
}

void Environment::write_stats(BrumvikEnvStats *out) const {
    const game::View &v = game_.view();
    out->seed = seed_;
    out->episode_return = episode_return_;
    out->episode_length = episode_length_;
    out->ticks = static_cast<int32_t>(v.tick);
    out->score = v.score;
    out->lives = v.lives;
    out->wave = v.wave;
    out->difficulty = v.difficulty;
    out->input = static_cast<int32_t>(previous_input_);
}

}  // namespace brumvik::env
