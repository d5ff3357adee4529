// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// splitmix64 (Steele, Lea and Flood) for the game and the programs around it:
// the game's state fold and the environment's draws.
#ifndef BRUMVIK_GAME_SPLITMIX_H
#define BRUMVIK_GAME_SPLITMIX_H

#include <cstdint>

namespace brumvik::game {

inline constexpr uint64_t kSplitmixStep = 0x9E3779B97F4A7C15ull;

// The mixing of one value into an output.
constexpr uint64_t splitmix64_mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One step of the counter and its output.
constexpr uint64_t splitmix64(uint64_t &state) { return splitmix64_mix(state += kSplitmixStep); }

}  // namespace brumvik::game

#endif
