// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The default campaign, built into the library (the same text as
// game/campaigns/default.txt, which the build embeds).
#ifndef BRUMVIK_GAME_CAMPAIGN_H
#define BRUMVIK_GAME_CAMPAIGN_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "brumvik/game/script.h"

namespace brumvik::game {

// The name messages and recordings give the built-in campaign.
inline constexpr std::string_view kDefaultCampaignName = "default";

// The campaign's text.
std::string_view default_campaign_text();

// The campaign, parsed (it always parses; a test makes sure).
const Script &default_campaign();

// The built-in campaign whose text has this hash (Script::hash): the current
// one or an earlier edition, so that recordings made with an earlier one
// still play; nullptr if there is none.
const Script *builtin_campaign(uint64_t hash);

// The hashes of every built-in edition, the current one first.
std::vector<uint64_t> builtin_campaign_hashes();

}  // namespace brumvik::game

#endif
