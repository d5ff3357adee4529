// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The flat copy of the game's view that the page reads from wasm memory: int32
// fields only, in this order, so JavaScript can index it with an Int32Array.
#ifndef BRUMVIK_WEB_VIEW_H
#define BRUMVIK_WEB_VIEW_H

#include <cstddef>
#include <cstdint>

#include <brumvik.h>

struct WebView {
    int32_t tick, px, py, weapon, cooldown, lives, score, difficulty, invincible, wave, over,
        script_finished, respawn, bombs, multiplier, rewinds, hit_tick;
    Enemy enemies[BRUMVIK_MAX_ENEMIES];
    int32_t spawn_pattern[BRUMVIK_MAX_ENEMIES];
    int32_t pb_kind[BRUMVIK_MAX_BULLETS], pb_x[BRUMVIK_MAX_BULLETS], pb_y[BRUMVIK_MAX_BULLETS];
    int32_t eb_active[BRUMVIK_MAX_BULLETS], eb_x[BRUMVIK_MAX_BULLETS], eb_y[BRUMVIK_MAX_BULLETS];
};

// Word offsets that site/js/engine.js uses.
static_assert(offsetof(WebView, enemies) == 17 * 4, "header is 17 words");
static_assert(offsetof(WebView, spawn_pattern) == (17 + 24 * 9) * 4, "enemies are 24 x 9 words");
static_assert(offsetof(WebView, pb_kind) == (17 + 24 * 9 + 24) * 4, "then 24 spawn patterns");
static_assert(sizeof(WebView) == (17 + 24 * 9 + 24 + 6 * 128) * 4, "then six bullet arrays");

// One event of the last frame: kind as in brumvik::game::Event::Kind.
struct WebEvent {
    int32_t kind, slot, pattern, x, y;
};
inline constexpr int kWebMaxEvents = 64;

#endif
