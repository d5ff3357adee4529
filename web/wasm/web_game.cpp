// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The page's window into the reference game: a few C functions exported from
// the WebAssembly module. The page owns one game at a time; after every frame
// the view is copied into a flat block of int32 that JavaScript reads in place
// (layout in web_view.h, mirrored by site/js/engine.js).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <brumvik/game/bot.h>
#include <brumvik/game/campaign.h>
#include <brumvik/game/drag.h>
#include <brumvik/game/game.h>
#include <brumvik/game/recording.h>
#include <brumvik/game/timeline.h>

#include "web_view.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using brumvik::game::Bot;
using brumvik::game::Game;
using brumvik::game::GameConfig;
using brumvik::game::Recording;
using brumvik::game::View;

std::unique_ptr<Game> game;
Bot bot;
brumvik::game::Drag drag;  // a finger flying the ship
brumvik::game::RewindRing rewind_ring;  // the last ten seconds of the game
// The recording being watched, and its keyframes for starting at any frame.
std::string replay_text;
Recording replay;
const brumvik::game::Script *replay_campaign =
    &brumvik::game::default_campaign();  // replay's edition
std::string replay_error;                // why the last recording opened was refused
std::unique_ptr<brumvik::game::ReplayKeyframes> keyframes;
WebView flat;
WebEvent events[kWebMaxEvents];
int32_t event_count = 0;
std::string text;  // the last string handed out; valid until the next one

void copy_view() {
    const View &v = game->view();
    flat.tick = static_cast<int32_t>(v.tick);
    flat.px = v.px;
    flat.py = v.py;
    flat.weapon = v.weapon;
    flat.cooldown = v.cooldown;
    flat.lives = v.lives;
    flat.score = v.score;
    flat.difficulty = v.difficulty;
    flat.invincible = v.invincible;
    flat.wave = v.wave;
    flat.over = v.over ? 1 : 0;
    flat.script_finished = v.script_finished ? 1 : 0;
    flat.respawn = v.respawn;
    flat.bombs = v.bombs;
    flat.multiplier = v.multiplier;
    flat.rewinds = static_cast<int32_t>(game->rewinds().size());
    flat.hit_tick = static_cast<int32_t>(v.hit_tick);
    std::memcpy(flat.enemies, v.enemies.data(), sizeof flat.enemies);
    std::memcpy(flat.spawn_pattern, v.spawn_pattern.data(), sizeof flat.spawn_pattern);
    std::memcpy(flat.pb_kind, v.pb_kind.data(), sizeof flat.pb_kind);
    std::memcpy(flat.pb_x, v.pb_x.data(), sizeof flat.pb_x);
    std::memcpy(flat.pb_y, v.pb_y.data(), sizeof flat.pb_y);
    std::memcpy(flat.eb_active, v.eb_active.data(), sizeof flat.eb_active);
    std::memcpy(flat.eb_x, v.eb_x.data(), sizeof flat.eb_x);
    std::memcpy(flat.eb_y, v.eb_y.data(), sizeof flat.eb_y);

    event_count = 0;
    for (const auto &e : game->events()) {
        if (event_count == kWebMaxEvents) break;
        events[event_count++] = WebEvent{static_cast<int32_t>(e.kind), e.slot, e.pattern, e.x, e.y};
    }
}

const char *hand_out(std::string s) {
    text = std::move(s);
    return text.c_str();
}

}  // namespace

// Starts a new game of the built-in campaign; the seed arrives as two halves
// because it is 64 bits wide.
WEB_EXPORT(web_new_game)
void web_new_game(uint32_t seed_low, uint32_t seed_high, int32_t difficulty) {
    GameConfig config;
    config.seed = (static_cast<uint64_t>(seed_high) << 32) | seed_low;
    config.start_difficulty = difficulty;
    game = std::make_unique<Game>(brumvik::game::default_campaign(), config);
    bot = Bot();
    drag.release();
    rewind_ring.reset(*game);
    copy_view();  // with the events of the start: the first wave begins
}

// Plays one frame, steered by the finger while one drags; 0 once the game is
// over (or before the first game).
WEB_EXPORT(web_step) int32_t web_step(uint32_t input) {
    if (!game) return 0;
    const View &v = game->view();
    if (!(drag.held() ? game->step(input, drag.target(v.px, v.py)) : game->step(input))) return 0;
    rewind_ring.record(*game);
    copy_view();
    return 1;
}

// A finger on the field, in field pixels: down, moved, lifted. While it is
// down web_step steers the ship by the finger's movement (brumvik/game/drag.h).
WEB_EXPORT(web_drag_press) void web_drag_press(double x, double y) { drag.press(x, y); }
WEB_EXPORT(web_drag_move) void web_drag_move(double x, double y) { drag.move(x, y); }
WEB_EXPORT(web_drag_release) void web_drag_release() { drag.release(); }

// The bot pilot's input for the next frame.
WEB_EXPORT(web_bot_input) uint32_t web_bot_input() { return game ? bot.decide(game->view()) : 0; }

WEB_EXPORT(web_view) const WebView *web_view() { return &flat; }
WEB_EXPORT(web_view_size) int32_t web_view_size() { return static_cast<int32_t>(sizeof flat); }
WEB_EXPORT(web_events) const WebEvent *web_events() { return events; }
WEB_EXPORT(web_event_count) int32_t web_event_count() { return event_count; }

// Strings are NUL-terminated UTF-8, valid until the next string call.
WEB_EXPORT(web_wave_name) const char *web_wave_name() {
    return hand_out(game ? game->view().wave_name : std::string());
}
WEB_EXPORT(web_campaign_title) const char *web_campaign_title() {
    return hand_out(brumvik::game::default_campaign().title());
}
// The game so far as a recording that brumvik-sim --replay plays again.
WEB_EXPORT(web_recording) const char *web_recording() {
    return hand_out(game ? brumvik::game::format_recording(Recording::of(*game)) : std::string());
}

// One frame back through the last ten seconds (Backspace held); 0 when no
// older frame is kept. The game then goes on from there, and its recording
// holds the frames actually played.
WEB_EXPORT(web_rewind) int32_t web_rewind() {
    if (!game || !rewind_ring.back(*game)) return 0;
    copy_view();
    return 1;
}

// Watching a recording from any frame: the page writes the recording's text
// into the buffer web_replay_buffer(size) gives, then web_replay_open() reads
// it: the number of frames, or -1 if it is not a recording of the built-in
// campaign (why in web_replay_error(); the game and the recording watched
// before stay as they were). web_replay_start() starts its game, whose seed,
// difficulty and inputs web_replay_seed_low/high, web_replay_difficulty,
// web_replay_inputs and web_replay_frames give; web_replay_seek(frame) puts
// the game where the recording was after that frame, from the keyframe before
// it.
WEB_EXPORT(web_replay_buffer) char *web_replay_buffer(int32_t size) {
    replay_text.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
    return replay_text.data();
}
WEB_EXPORT(web_replay_open) int32_t web_replay_open() {
    Recording opened;
    if (!brumvik::game::parse_recording(replay_text, "recording", &opened, &replay_error))
        return -1;
    // Any edition of the built-in campaign plays its recordings.
    const brumvik::game::Script *edition = brumvik::game::builtin_campaign(opened.script_hash);
    if (edition == nullptr) {
        replay_error = "made with another wave script";
        return -1;
    }
    const brumvik::game::Script &campaign = *edition;
    replay_campaign = edition;
    replay_error.clear();
    keyframes.reset();
    replay = std::move(opened);
    keyframes = std::make_unique<brumvik::game::ReplayKeyframes>(campaign, replay);
    return static_cast<int32_t>(replay.inputs.size());
}
WEB_EXPORT(web_replay_error) const char *web_replay_error() { return hand_out(replay_error); }
WEB_EXPORT(web_replay_start) void web_replay_start() {
    if (!keyframes) return;
    game = std::make_unique<Game>(*replay_campaign, replay.config());
    bot = Bot();
    drag.release();
    rewind_ring.reset(*game);
    copy_view();
}
// Plays the opened recording's next frame (the game's frame count), steered
// if it was; 0 at its end or once the game is over.
WEB_EXPORT(web_replay_step) int32_t web_replay_step() {
    if (!game || !keyframes) return 0;
    const auto frame = static_cast<size_t>(game->view().tick);
    if (frame >= replay.inputs.size() || !brumvik::game::play_frame(*game, replay, frame)) return 0;
    rewind_ring.record(*game);
    copy_view();
    return 1;
}
WEB_EXPORT(web_replay_seed_low) uint32_t web_replay_seed_low() {
    return static_cast<uint32_t>(replay.seed);
}
WEB_EXPORT(web_replay_seed_high) uint32_t web_replay_seed_high() {
    return static_cast<uint32_t>(replay.seed >> 32);
}
WEB_EXPORT(web_replay_difficulty) int32_t web_replay_difficulty() {
    return replay.start_difficulty;
}
WEB_EXPORT(web_replay_inputs) const uint32_t *web_replay_inputs() { return replay.inputs.data(); }
WEB_EXPORT(web_replay_frames) int32_t web_replay_frames() {
    return static_cast<int32_t>(replay.inputs.size());
}
WEB_EXPORT(web_replay_seek) int32_t web_replay_seek(int32_t frame) {
    if (!game || !keyframes) return -1;
    keyframes->seek(*game, frame);
    rewind_ring.reset(*game);
    copy_view();
    return static_cast<int32_t>(game->view().tick);
}
