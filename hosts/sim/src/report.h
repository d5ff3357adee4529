// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What the simulator writes: trace lines, summaries and pictures.
#ifndef BRUMVIK_SIM_REPORT_H
#define BRUMVIK_SIM_REPORT_H

#include <nlohmann/json.hpp>
#include <string>

#include "brumvik/game/game.h"
#include "run.h"

namespace brumvik::sim {

// Everything observable after a frame, as one JSON object.
nlohmann::json trace_line(const game::Game &game, uint32_t input);

nlohmann::json summary_json(const RunResult &result, const game::Script &script);
std::string summary_text(const RunResult &result, const game::Script &script);

// A picture of the field: player, enemies coloured by movement pattern, both
// sides' bullets and the HUD figures.
std::string field_svg(const game::View &view);

}  // namespace brumvik::sim

#endif
