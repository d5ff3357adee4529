// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Where things sit in a frame: the HUD's strip across the top, and the play
// field below it, never covered by the HUD.
#ifndef BRUMVIK_PLAY_LAYOUT_H
#define BRUMVIK_PLAY_LAYOUT_H

#include <brumvik.h>

namespace brumvik::play {

inline constexpr int kHudHeight = 32;  // the strip above the field
inline constexpr int kFrameWidth = BRUMVIK_FIELD_WIDTH;
inline constexpr int kFrameHeight = kHudHeight + BRUMVIK_FIELD_HEIGHT;
inline constexpr int kFieldTop =
    kHudHeight;  // field pixel (x, y) is frame pixel (x, y + kFieldTop)

}  // namespace brumvik::play

#endif
