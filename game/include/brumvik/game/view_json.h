// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The game's view as JSON, the one writer that brumvik-sim's trace and the
// desktop game's state snapshots share (target brumvik::game_json, built
// where nlohmann-json is installed).
#ifndef BRUMVIK_GAME_VIEW_JSON_H
#define BRUMVIK_GAME_VIEW_JSON_H

#include <nlohmann/json.hpp>

#include "brumvik/game/game.h"

namespace brumvik::game {

// How the bullets in play are listed: as objects {"slot", "kind", "x", "y"}
// (enemy bullets without "kind"), or as rows [slot, kind, x, y] and
// [slot, x, y], short enough for a line per tick.
enum class BulletLayout { Objects, Rows };

// tick, px, py, weapon, cooldown, lives, score, difficulty, invincible, wave,
// wave_name, over; the enemies in play, every field of their records with
// their slot and spawn_pattern; and both sides' bullets in play.
nlohmann::json view_json(const View &view, BulletLayout bullets);

}  // namespace brumvik::game

#endif
