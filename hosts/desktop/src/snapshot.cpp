// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "snapshot.h"

#include <fstream>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "brumvik/game/view_json.h"
#include "hud.h"
#include "layout.h"

namespace brumvik::play {

bool save_png(SDL_Renderer *renderer, const std::string &path, std::string *error) {
    int w = 0, h = 0;
    SDL_Texture *target = SDL_GetRenderTarget(renderer);
    if (target != nullptr) {
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) {
        *error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                   surface->pitch) == 0 &&
              IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) *error = "cannot save " + path + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

namespace {

using nlohmann::json;

// What the frame shows besides the game: screen, ship, window and devices.
void add_frame(json &j, const FrameState &state) {
    j["frame"] = state.frame;
    j["script_frame"] = state.script_frame;
    j["held_frames"] = state.held_frames;
    j["hit_stop"] = state.hit_stop;
    j["presented_frames"] = state.presented_frames;
    j["repeated_frames"] = state.repeated_frames;
    j["seconds"] = state.seconds;
    j["screen"] = state.screen;
    j["ship_drawn"] = state.ship_drawn;
    j["hit_box_drawn"] = state.hit_box_drawn;
    j["field_top"] = kFieldTop;
    j["shake"] = {state.shake_x, state.shake_y};
    j["watching"] = state.watching;
    j["window"] = {state.window_w, state.window_h};
    j["fullscreen"] = state.fullscreen;
    j["controllers"] = state.controllers;
    j["hud_right"] = state.hud_right;
}

void add_counts(json &j, const game::Counts &counts) {
    j["volleys"] = counts.volleys;
    j["destroyed"] = counts.total_destroyed();
    j["rammed"] = counts.total_rammed();
    j["hits_taken"] = counts.hits_taken;
    j["waves"] = counts.waves;
}

void add_high_scores(json &j, const FrameState &state) {
    json best = json::array();
    for (const ScoreEntry &e : state.high_scores) {
        best.push_back({{"score", e.score},
                        {"wave", e.wave},
                        {"ticks", e.ticks},
                        {"seed", std::to_string(e.seed)},
                        {"date", e.date},
                        {"name", e.name}});
    }
    j["high_scores"] = best;
    j["high_score_place"] = state.high_score_place;
    j["name_entry"] = state.name_entry.empty()
                          ? json(nullptr)
                          : json{{"name", state.name_entry}, {"cursor", state.name_cursor}};
    j["last_name"] = state.last_name;
    j["leaderboard_status"] = state.leaderboard_status;
    j["leaderboard_rank"] = state.leaderboard_rank;
}

void add_sounds(json &j, const FrameState &state, const std::array<int64_t, kSoundCount> &started) {
    json sounds = json::object();
    for (int s = 0; s < kSoundCount; ++s)
        sounds[sound_name(static_cast<Sound>(s))] = started[static_cast<size_t>(s)];
    j["sounds"] = sounds;
    j["sound"] = {{"quiet", state.sound_quiet},
                  {"muted", state.sound_muted},
                  {"volume", state.volume_percent}};
}

// The settings as saved, and the options screen's row.
void add_settings(json &j, const FrameState &state, const Settings &settings) {
    json keys = json::object();
    for (const ActionInfo &info : kActions) {
        json names = json::array();
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            SDL_Scancode key = settings.keys.key(info.action, slot);
            names.push_back(key == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(key));
        }
        keys[info.name] = names;
    }
    j["settings"] = {{"volume", settings.volume_percent},
                     {"muted", settings.muted},
                     {"palette", settings.colour_blind ? "colour-blind" : "standard"},
                     {"shake", settings.shake},
                     {"hit_stop", settings.hit_stop},
                     {"keys", keys}};
    j["options_row"] = state.settings_row;
}

}  // namespace

bool write_state_json(const FrameState &state, const std::string &path, std::string *error) {
    json j;
    add_frame(j, state);
    if (state.counts != nullptr) add_counts(j, *state.counts);
    add_high_scores(j, state);
    if (state.sounds != nullptr) add_sounds(j, state, *state.sounds);
    if (state.settings != nullptr) add_settings(j, state, *state.settings);
    if (const game::View *v = state.view) {
        j.update(game::view_json(*v, game::BulletLayout::Objects));
        j["hud_score_text"] = score_text(v->score);
    }
    std::ofstream out(path);
    out << j.dump(1) << "\n";
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace brumvik::play
