#include "snapshot.h"

#include <fstream>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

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

bool write_state_json(const FrameState &state, const std::string &path, std::string *error) {
    using nlohmann::json;
    json j;
    j["frame"] = state.frame;
    j["screen"] = state.screen;
    j["ship_drawn"] = state.ship_drawn;
    j["hit_box_drawn"] = state.hit_box_drawn;
    j["field_top"] = kFieldTop;
    j["shake"] = {state.shake_x, state.shake_y};
    if (state.counts != nullptr) {
        j["volleys"] = state.counts->volleys;
        j["destroyed"] = state.counts->total_destroyed();
        j["rammed"] = state.counts->total_rammed();
        j["hits_taken"] = state.counts->hits_taken;
        j["waves"] = state.counts->waves;
    }
    json best = json::array();
    for (const ScoreEntry &e : state.high_scores) {
        best.push_back({{"score", e.score},
                        {"wave", e.wave},
                        {"ticks", e.ticks},
                        {"seed", std::to_string(e.seed)},
                        {"date", e.date}});
    }
    j["high_scores"] = best;
    j["high_score_place"] = state.high_score_place;
    j["watching"] = state.watching;
    j["window"] = {state.window_w, state.window_h};
    j["fullscreen"] = state.fullscreen;
    j["controllers"] = state.controllers;
    j["hud_right"] = state.hud_right;
    j["leaderboard_status"] = state.leaderboard_status;
    j["leaderboard_rank"] = state.leaderboard_rank;
    if (state.sounds != nullptr) {
        json sounds = json::object();
        for (int s = 0; s < kSoundCount; ++s)
            sounds[sound_name(static_cast<Sound>(s))] = (*state.sounds)[static_cast<size_t>(s)];
        j["sounds"] = sounds;
        j["sound"] = {{"quiet", state.sound_quiet},
                      {"muted", state.sound_muted},
                      {"volume", state.volume_percent}};
    }
    if (const game::View *v = state.view) {
        j["tick"] = v->tick;
        j["px"] = v->px;
        j["py"] = v->py;
        j["weapon"] = v->weapon;
        j["lives"] = v->lives;
        j["score"] = v->score;
        j["difficulty"] = v->difficulty;
        j["invincible"] = v->invincible;
        j["wave"] = v->wave;
        j["wave_name"] = v->wave_name;
        j["over"] = v->over;
        j["hud_score_text"] = score_text(v->score);
        json enemies = json::array();
        for (size_t i = 0; i < v->enemies.size(); ++i) {
            const Enemy &e = v->enemies[i];
            if (e.active == 0) continue;
            enemies.push_back({{"slot", i},
                               {"active", e.active},
                               {"x", e.x},
                               {"y", e.y},
                               {"move_pattern", e.move_pattern},
                               {"spawn_pattern", v->spawn_pattern[i]}});
        }
        j["enemies"] = enemies;
        json pb = json::array();
        for (size_t i = 0; i < v->pb_kind.size(); ++i) {
            if (v->pb_kind[i] != 0)
                pb.push_back({{"kind", v->pb_kind[i]}, {"x", v->pb_x[i]}, {"y", v->pb_y[i]}});
        }
        j["player_bullets"] = pb;
        json eb = json::array();
        for (size_t i = 0; i < v->eb_active.size(); ++i) {
            if (v->eb_active[i] != 0) eb.push_back({{"x", v->eb_x[i]}, {"y", v->eb_y[i]}});
        }
        j["enemy_bullets"] = eb;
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
