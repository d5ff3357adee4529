// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The plain reference tick: every phase loop by loop as its rule reads, on the
// same world as the fast tick, with which it agrees bit for bit. Built into
// brumvik_testing for tests, benchmarks and fuzzers; never installed or exported.
//
// Each phase sits beside its fast form: player_bullets_reference.cpp beside
// player_bullets.cpp, and so on. The phases that have no fast form (the
// player, movement patterns, fire, the enemies' turns) are shared.
#ifndef BRUMVIK_REFERENCE_H
#define BRUMVIK_REFERENCE_H

#include "frame.h"
#include "state.h"

namespace brumvik::reference {

// UpdateGameObjects on the reference path, as update_game_objects is on the
// fast one (n_enemies in in.enemies already limited to 0..kEnemySlots).
void update_game_objects(World &world, const TickInput &in, int32_t &score, int32_t &lives);

// The tick's phases, in the order it runs them.
void fly_player_bullets(World &world, int32_t shot_type);
void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives);
void hit_enemies(World &world, Enemy *enemies, int32_t n_enemies, int32_t &score);
bool senses_threat(const World &world, const Enemy &e);
void evade(World &world, Enemy *enemies, int32_t n_enemies, int32_t slot, int32_t t, int32_t px,
           int32_t py);

}  // namespace brumvik::reference

#endif
