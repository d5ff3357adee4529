// The evasion profiles' preferences: each profile's pull on a candidate's
// rating, the last part of it. Written once, for one candidate (P = double,
// the plain reference) and for packs of candidates side by side (the tick).
#ifndef BRUMVIK_PROFILES_H
#define BRUMVIK_PROFILES_H

#include <cstdint>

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
        rating = rating + 0.5 * cy;
    } else if constexpr (Profile == 2) {  // low, above the player
        rating = (rating - 5.0 * to_player) + cy;
    } else if constexpr (Profile == 3) {  // near (320, 100)
        magnitude(off_x, cx - 320.0);
        magnitude(off_y, cy - 100.0);
        rating = (rating - off_x) - off_y;
    } else if constexpr (Profile == 4) {  // far from bullets: low, over the player
        select(rating, m > 50.0, (rating - 2.0 * to_player) + 0.5 * cy, rating - 0.2 * to_player);
    } else if constexpr (Profile == 5) {  // 150 px above the player
        magnitude(off_y, cy - static_cast<double>(sat_sub(py, 150)));
        rating = (rating - 3.0 * to_player) - 3.0 * off_y;
    } else if constexpr (Profile == 6) {  // low, right over the player
        rating = (rating - 10.0 * to_player) + 2.0 * cy;
    } else if constexpr (Profile == 7) {  // a 300-tick cycle: hover, then close in
        const int32_t r = t % 300;
        if (r > 199) {
            magnitude(off_y, cy - static_cast<double>(sat_sub(py, 80)));
            rating = (rating - 8.0 * to_player) - 12.0 * off_y;
        } else {
            P far_off, near_off;
            magnitude(far_off, cy - 120.0);
            magnitude(near_off, cy - 100.0);
            select(rating, m > 60.0, (rating - 4.0 * to_player) - 8.0 * far_off,
                   (rating - to_player) - 5.0 * near_off);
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
