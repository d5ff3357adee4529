// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What makes a hit felt: bursts of sparks where enemies die, score popups,
// and a red flash with a short shake when the ship is hit. All cosmetic and
// worked out from the game alone (its events and its tick), so a recording
// plays back with the same effects; none is drawn over the ship's hit box.
#ifndef BRUMVIK_PLAY_EFFECTS_H
#define BRUMVIK_PLAY_EFFECTS_H

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "brumvik/game/game.h"
#include "palette.h"
#include "text.h"

namespace brumvik::play {

inline constexpr int kBurstFrames = 28;
inline constexpr int kPopupFrames = 45;
inline constexpr int kShakeFrames = 12;
inline constexpr int kFlashFrames = 14;

class Effects {
public:
    // Takes note of the effects of the events of the frame just played.
    void add(const std::vector<game::Event> &events, const game::View &view);
    void clear() {
        bursts_.clear();
        popups_.clear();
        rings_.clear();
        kicks_.clear();
    }
    // The field's offset in the frame: a shake scaled to what happened (a
    // kill a little, a bomb more, a hit more, the last life most), fading;
    // `held`: frames of a hit-stop so far, through which it goes on shaking.
    SDL_Point shake(const game::View &view, int held = 0) const;

    // Sparks under the objects, and popups over them; never inside the ship's
    // hit box. Both forget what is over by the view's tick.
    void draw_under(SDL_Renderer *renderer, const game::View &view);
    void draw_over(SDL_Renderer *renderer, Text &text, const game::View &view);

private:
    struct Burst {
        int x, y;  // centre
        Rgb colour;
        int64_t tick;
        uint32_t seed;
    };
    struct Popup {
        int x, y;
        int32_t points;
        int64_t tick;
    };
    struct Ring {  // the edge of a clearing of enemy bullets, spreading out
        int x, y, radius;
        int64_t tick;
    };
    struct Kick {  // a shake of `pixels` that fades over `frames`
        int pixels, frames;
        int64_t tick;
    };
    void forget(int64_t tick);
    std::vector<Burst> bursts_;
    std::vector<Popup> popups_;
    std::vector<Ring> rings_;
    std::vector<Kick> kicks_;
};

// Frames since the ship was last hit while its shield is up, else -1.
int frames_since_hit(const game::View &view);

// The field's offset in the frame: a few pixels, fading, after a hit.
SDL_Point shake_offset(const game::View &view);

// The field's background: tinted red for a moment after a hit.
Rgb field_background(const game::View &view);

// True while the shield is up and a bullet or an enemy is where, without it,
// the ship would be hit: a second life would go as soon as the shield drops.
bool shield_holding_off(const game::View &view);

}  // namespace brumvik::play

#endif
