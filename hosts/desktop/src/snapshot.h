// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Saving a frame for automation: the picture as PNG and the game behind it
// as JSON, so that a checker can compare the two.
#ifndef BRUMVIK_PLAY_SNAPSHOT_H
#define BRUMVIK_PLAY_SNAPSHOT_H

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "high_scores.h"
#include "settings.h"
#include "sound.h"

namespace brumvik::play {

// Saves what the renderer's current target holds; false with *error on failure.
bool save_png(SDL_Renderer *renderer, const std::string &path, std::string *error);

struct FrameState {
    int64_t frame = 0;             // ticks of the program's 60 Hz clock, held ones too
    int64_t script_frame = 0;      // ... but for those held: the frames key scripts count
    int64_t held_frames = 0;       // frames in which a hit-stop held the game
    bool hit_stop = false;         // hit-stops are on
    int64_t presented_frames = 0;  // frames put on the screen
    int64_t repeated_frames = 0;   // ... showing what the one before showed
    double seconds = 0.0;          // since the program's loop began
    std::string screen;            // "title", "playing", "paused", "over"
    bool ship_drawn = false;       // false with no game or once it is over
    bool hit_box_drawn = false;    // the ship flies slowly: its hit box is shown
    int shake_x = 0, shake_y = 0;  // the field's offset in the frame this moment
    const game::View *view = nullptr;
    const game::Counts *counts = nullptr;
    const std::array<int64_t, kSoundCount> *sounds = nullptr;  // effects started, by sound
    bool sound_quiet = false, sound_muted = false;             // paused or hidden; M pressed
    int volume_percent = 0;
    std::vector<ScoreEntry> high_scores;  // of the script played, best first
    int high_score_place = 0;             // of the last game, 0 if not among them
    std::string name_entry;               // the name being entered, "" if none is
    int name_cursor = 0;                  // its slot (0-2), 3 on OK
    std::string last_name;                // the name entered last
    bool watching = false;                // a high score's recording plays
    int window_w = 0, window_h = 0;       // the window's size in screen points
    bool fullscreen = false;
    int controllers = 0;             // game controllers open
    std::string hud_right;           // the HUD's wave or message, as cut to fit
    std::string leaderboard_status;  // the server's last answer, with --scores
    int64_t leaderboard_rank = 0;    // of the last game it ranked
    const Settings *settings = nullptr;
    int settings_row = -1;  // the options screen's highlighted row, -1 when it is not shown
};

bool write_state_json(const FrameState &state, const std::string &path, std::string *error);

}  // namespace brumvik::play

#endif
