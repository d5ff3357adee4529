// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Scripted enemy movement: patterns 0 to 16.
#ifndef BRUMVIK_PATTERNS_H
#define BRUMVIK_PATTERNS_H

#include "state.h"

namespace brumvik {

// Sets the enemy's velocity for this tick from its pattern and its tick
// counter t (1 in its first tick). Some patterns also switch pattern or move
// the enemy.
void move_by_pattern(Random &random, Enemy &e, int32_t t, int32_t px, int32_t py);

}  // namespace brumvik

#endif
