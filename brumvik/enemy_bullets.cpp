// Enemy bullets: their flight, and their hits on the ship.
#include "frame.h"

#include <atomic>
#include <cmath>

#include "saturate.h"
#include "slots.h"
#include "vector_clones.h"

namespace brumvik {
namespace {

constexpr double kWobbleFrequency = 0.1;  // radians per tick of wave
constexpr double kWobbleStrength = 1.5;

// The ship's hit box, relative to the player's position.
constexpr int32_t kShipHitLeft = 5, kShipHitRight = 34;  // px + 5 < x <= px + 34
constexpr int32_t kShipHitTop = 2, kShipHitBottom = 17;  // py + 2 < y <= py + 17

// A bullet's (x, y) or (vx, vy) in one SSE2 register, which every x86-64
// has: each lane's operation is the same double-precision one.
typedef double Pair __attribute__((vector_size(16)));

// The sideways share of a wavy bullet's step at a given wave, sin(0.1 wave).
double compute_wobble(int32_t wave) {
    const volatile double angle = kWobbleFrequency * wave;  // never folded at compile time
    return std::sin(angle);
}

// The same for the waves a bullet reaches in a realistic lifetime, looked
// up: the very same expression evaluated by the same maths library, once,
// when the library is loaded. Until then (a host's own initialisers may
// already play) and beyond the table the sine is computed.
constexpr int32_t kWobbleTableSize = 1024;  // lifetimes up to 1023 ticks
double wobble_table[kWobbleTableSize];
std::atomic<bool> wobble_table_ready{false};

bool fill_wobble_table() {
    for (int32_t wave = 0; wave < kWobbleTableSize; ++wave)
        wobble_table[wave] = compute_wobble(wave);
    wobble_table_ready.store(true, std::memory_order_release);
    return true;
}
[[maybe_unused]] const bool wobble_table_filled = fill_wobble_table();

// The table once it is filled, else null.
const double *wobbles() {
    return wobble_table_ready.load(std::memory_order_acquire) ? wobble_table : nullptr;
}

BRUMVIK_ALWAYS_INLINE double wobble(const double *table, int32_t wave) {
    if (table != nullptr && static_cast<uint32_t>(wave) < static_cast<uint32_t>(kWobbleTableSize)) {
        return table[wave];
    }
    return compute_wobble(wave);
}

// A wavy bullet adds to its straight step a sideways one along (-vy, vx).
BRUMVIK_ALWAYS_INLINE Pair next_position(EnemyBullets &b, int32_t i, const double *wobble_steps) {
    const Pair straight = Pair{b.x[i], b.y[i]} + Pair{b.vx[i], b.vy[i]};
    if (b.wave[i] < 1) return straight;
    b.wave[i] = sat_add(b.wave[i], 1);
    const double s = wobble(wobble_steps, b.wave[i]);
    return Pair{straight[0] - (s * b.vy[i]) * kWobbleStrength,
                straight[1] + (s * b.vx[i]) * kWobbleStrength};
}

// The whole-pixel position (ix, iy) is tested against the field and the
// ship's box in one go, in the lanes (ix, iy, ix, iy): each lane must lie
// above its low edge and not above its high edge. No high edge lies below
// its low one, so the lanes above the high edge are among those above the
// low one and an exclusive or leaves the lanes in between.
constexpr uint32_t kInField = 0b0011, kOnShip = 0b1100;

struct Edges {
    Lanes low, high;
};

// The ship's box is empty while the player is invulnerable: no int32 lies
// above the largest one.
Edges field_and_ship(bool vulnerable, int32_t px, int32_t py) {
    constexpr int32_t kBelowField = -1;
    Edges e = {{kBelowField, kBelowField, kInt32Max, kInt32Max},
               {BRUMVIK_FIELD_WIDTH, BRUMVIK_FIELD_HEIGHT, kInt32Max, kInt32Max}};
    if (vulnerable) {
        e.low[2] = sat_add(px, kShipHitLeft);
        e.low[3] = sat_add(py, kShipHitTop);
        e.high[2] = sat_add(px, kShipHitRight);
        e.high[3] = sat_add(py, kShipHitBottom);
    }
    return e;
}

BRUMVIK_ALWAYS_INLINE uint32_t where(int32_t ix, int32_t iy, const Edges &e) {
    const Lanes cell = {ix, iy, ix, iy};
    return lane_bits((cell > e.low) ^ (cell > e.high));
}

// The same for the usual bullet, well inside the field and off the ship,
// from the plain conversion: it gives the truncation wherever the result
// fits in int32 and the one value INT32_MIN, outside the field, elsewhere
// (NaN included). Any other outcome is settled by the exact truncation.
BRUMVIK_ALWAYS_INLINE uint32_t where_plainly(const Pair &at, const Edges &e) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    const Lanes cell = __builtin_ia32_cvttpd2dq(at);
    return where(cell[0], cell[1], e);
#else
    return where(trunc_to_int32(at[0]), trunc_to_int32(at[1]), e);
#endif
}

}  // namespace

BRUMVIK_VECTOR_CLONES
void fly_enemy_bullets(World &world, int32_t px, int32_t py, int32_t &lives) {
    Edges edges = field_and_ship(world.p_invincible == 0, px, py);
    const SlotBits in_flight = enemy_bullets_in_flight(world);
    const double *wobble_steps = wobbles();
    EnemyBullets &b = world.enemy_bullets;
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = in_flight.word[w]; word != 0; word &= word - 1) {
            const int32_t i = w * kSlotsPerWord + lowest_set(word);
            const Pair at = next_position(b, i, wobble_steps);
            b.x[i] = at[0];
            b.y[i] = at[1];
            if (where_plainly(at, edges) == kInField) continue;
            const uint32_t cell = where(trunc_to_int32(at[0]), trunc_to_int32(at[1]), edges);
            if ((cell & kInField) != kInField) {
                b.active[i] = 0;  // a bullet that leaves the field cannot hit
            } else if ((cell & kOnShip) == kOnShip) {
                b.active[i] = 0;
                hurt_player(world, lives);
                edges = field_and_ship(world.p_invincible == 0, px, py);
            }
        }
    }
}

}  // namespace brumvik
