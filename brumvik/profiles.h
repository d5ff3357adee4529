// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The evasion profiles' preferences: each profile's pull on a candidate's
// rating, the last part of it. Written once, for one candidate (P = double,
// the plain reference) and for packs of candidates side by side (the tick).
#ifndef BRUMVIK_PROFILES_H
#define BRUMVIK_PROFILES_H

#include <cstdint>

#include "rules.h"
#include "saturate.h"
#include "wide.h"

namespace brumvik {

// Each profile's pull added to the ratings, its parts in order; cx, cy is the
// candidate's position, m its distance to the nearest sensing point, t the
// enemy's tick counter. Where the pull depends on m, both forms are made and
// each lane takes its own.
template <int32_t Profile, class P>
BRUMVIK_ALWAYS_INLINE void pull(P &rating, const P &cx, const P &cy, const P &m, int32_t t,
                                int32_t px, int32_t py) {
    P to_player, off_x, off_y;
    magnitude(to_player, cx - static_cast<double>(px));
    if constexpr (Profile == 1) {  // low in the field
        rating = rating + kLowWeight * cy;
    } else if constexpr (Profile == 2) {  // low, above the player
        rating = (rating - kAbovePlayerWeight * to_player) + cy;
    } else if constexpr (Profile == 3) {  // near (320, 100)
        magnitude(off_x, cx - kPostX);
        magnitude(off_y, cy - kPostY);
        rating = (rating - off_x) - off_y;
    } else if constexpr (Profile == 4) {  // far from bullets: low, over the player
        select(rating, m > kCalmDistance,
               (rating - kCalmPlayerWeight * to_player) + kCalmLowWeight * cy,
               rating - kAlarmedPlayerWeight * to_player);
    } else if constexpr (Profile == 5) {  // 150 px above the player
        magnitude(off_y, cy - static_cast<double>(sat_sub(py, kHoverAbovePlayer)));
        rating = (rating - kHoverPlayerWeight * to_player) - kHoverHeightWeight * off_y;
    } else if constexpr (Profile == 6) {  // low, right over the player
        rating = (rating - kOverPlayerWeight * to_player) + kOverPlayerLowWeight * cy;
    } else if constexpr (Profile == 7) {  // a 300-tick cycle: hover, then close in
        const int32_t r = t % kStalkCycle;
        if (r > kStalkHoverUntil) {
            magnitude(off_y, cy - static_cast<double>(sat_sub(py, kCloseInAbovePlayer)));
            rating = (rating - kCloseInPlayerWeight * to_player) - kCloseInHeightWeight * off_y;
        } else {
            P far_off, near_off;
            magnitude(far_off, cy - kStalkCalmHeight);
            magnitude(near_off, cy - kStalkAlarmedHeight);
            select(rating, m > kStalkCalmDistance,
                   (rating - kStalkCalmPlayerWeight * to_player) - kStalkCalmHeightWeight * far_off,
                   (rating - to_player) - kStalkAlarmedHeightWeight * near_off);
        }
    }  // any other profile: no pull
}

// One candidate's rating with its profile's pull.
inline double pulled(int32_t ai_type, double rating, double cx, double cy, double m, int32_t t,
                     int32_t px, int32_t py) {
    switch (ai_type) {
        case 1: pull<1>(rating, cx, cy, m, t, px, py); break;
        case 2: pull<2>(rating, cx, cy, m, t, px, py); break;
        case 3: pull<3>(rating, cx, cy, m, t, px, py); break;
        case 4: pull<4>(rating, cx, cy, m, t, px, py); break;
        case 5: pull<5>(rating, cx, cy, m, t, px, py); break;
        case 6: pull<6>(rating, cx, cy, m, t, px, py); break;
        case 7: pull<7>(rating, cx, cy, m, t, px, py); break;
        default: break;
    }
    return rating;
}

}  // namespace brumvik

#endif
