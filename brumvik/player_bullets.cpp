// Player bullets: their flight, and their hits on enemies.
#include "frame.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "saturate.h"
#include "slots.h"
#include "vector_clones.h"

namespace brumvik {
namespace {

// Player bullets.
constexpr int32_t kBulletStep = 10;
constexpr int32_t kTwinPlainStep = 15;  // plain bullets while the twin gun is in hand
constexpr double kWeaveAmplitude = 8.0;
constexpr double kWeaveFrequency = 0.05;  // radians per pixel climbed

// An enemy's hit box, relative to its reference point.
constexpr int32_t kEnemyHitLeft = 7, kEnemyHitRight = 37;  // ex - 7 <= x <= ex + 37
constexpr int32_t kEnemyHitBottom = 19;                    // ey < y <= ey + 19

constexpr int32_t kScorePerEnemy = 100;

// The sideways step of a weaving bullet at height y, trunc(8 cos(0.05 y)).
int32_t compute_weave_step(int32_t y) {
    const volatile double angle = kWeaveFrequency * y;  // never folded at compile time
    return trunc_to_int32(kWeaveAmplitude * std::cos(angle));
}

// The same steps for the heights bullets fly at (from 15 px above the field
// until they leave its top), looked up: the very same expression evaluated by
// the same maths library, once, when the library is loaded. Until then (a
// host's own initialisers may already play) and at any other height the step
// is computed.
constexpr int32_t kWeaveTableLowest = -16;
constexpr int32_t kWeaveTableSize = 1024;  // up to 1007, far below any field
int8_t weave_table[kWeaveTableSize];       // |8 cos| <= 8
std::atomic<bool> weave_table_ready{false};

bool fill_weave_table() {
    for (int32_t i = 0; i < kWeaveTableSize; ++i) {
        weave_table[i] = static_cast<int8_t>(compute_weave_step(kWeaveTableLowest + i));
    }
    weave_table_ready.store(true, std::memory_order_release);
    return true;
}
[[maybe_unused]] const bool weave_table_filled = fill_weave_table();

// The table once it is filled, else null.
const int8_t *weave_steps() {
    return weave_table_ready.load(std::memory_order_acquire) ? weave_table : nullptr;
}

int32_t weave_step(const int8_t *table, int32_t y) {
    const uint32_t i = static_cast<uint32_t>(y) - static_cast<uint32_t>(kWeaveTableLowest);
    if (table != nullptr && i < static_cast<uint32_t>(kWeaveTableSize)) return table[i];
    return compute_weave_step(y);
}

// One player bullet's flight; false when it leaves the field. plain_step is
// how far plain bullets climb with the weapon in hand.
BRUMVIK_ALWAYS_INLINE bool fly_player_bullet(const PlayerBullets::Slot &b, int32_t plain_step,
                                             const int8_t *weave) {
    int32_t x = b.x + trunc_to_int32(b.vx);
    const int32_t y = b.y - (b.kind == 1 ? plain_step : kBulletStep);
    // Weaving bullets mirror each other: kind 2 steps by +w, kind 3 by -w.
    const int32_t side = (b.kind == 2) - (b.kind == 3);
    if (side != 0) x += side * weave_step(weave, y);
    b.x = x;
    b.y = y;
    // x < 0 or x > 800 in one unsigned comparison
    return y >= 0 && static_cast<uint32_t>(x) <= static_cast<uint32_t>(BRUMVIK_FIELD_WIDTH);
}

int32_t plain_bullet_step(int32_t shot_type) {
    return shot_type == BRUMVIK_WEAPON_TWIN ? kTwinPlainStep : kBulletStep;
}

}  // namespace

void fly_player_bullets(World &world, int32_t shot_type) {
    const int8_t *weave = weave_steps();
    const int32_t plain_step = plain_bullet_step(shot_type);
    for_each_slot(player_bullets_in_play(world), [&](int32_t slot) {
        const PlayerBullets::Slot b = world.player_bullets[slot];
        if (!fly_player_bullet(b, plain_step, weave)) b.kind = 0;
    });
}

namespace {

// The boxes of the enemies that player bullets can hit (active exactly 1),
// side by side and packed in slot order: left <= x <= right and
// top < y <= bottom. Spare lanes and destroyed enemies hold an empty box,
// which no x fits.
struct Targets {
    int32_t left[kEnemySlots], right[kEnemySlots], top[kEnemySlots], bottom[kEnemySlots];
    int32_t slot[kEnemySlots];  // the enemy slot behind each lane
    int32_t count = 0;

    void add(int32_t j, const Enemy &e) {
        left[count] = sat_sub(e.x, kEnemyHitLeft);
        right[count] = sat_add(e.x, kEnemyHitRight);
        top[count] = e.y;
        bottom[count] = sat_add(e.y, kEnemyHitBottom);
        slot[count] = j;
        ++count;
    }
    void empty(int32_t lane) {
        left[lane] = kInt32Max;
        right[lane] = kInt32Min;
        top[lane] = kInt32Max;
        bottom[lane] = kInt32Min;
    }
    // Whether any of the first lanes boxes holds (x, y), testing each one
    // without a branch.
    bool any_holds(int32_t lanes, int32_t x, int32_t y) const {
        int32_t held = 0;
        for (int32_t j = 0; j < lanes; ++j) {
            held |= (left[j] <= x) & (x <= right[j]) & (top[j] < y) & (y <= bottom[j]);
        }
        return held != 0;
    }
    bool holds(int32_t lane, int32_t x, int32_t y) const {
        return left[lane] <= x && x <= right[lane] && top[lane] < y && y <= bottom[lane];
    }
};

constexpr int32_t kTargetLaneGroup = 8;

// A coarse map of where target boxes lie: one bit per 32 px square cell of
// the area bullets fly in, set where some box reaches. A bullet in a clear
// cell hits nothing, and most bullets are in one. Outside the map every
// bullet is tested against every box.
class TargetCells {
public:
    void add(int32_t left, int32_t right, int32_t top, int32_t bottom) {  // top < y <= bottom
        // The box cut to the map; a box wholly outside it comes out empty.
        const int32_t x_low = std::max(left, 0), x_high = std::min(right, kSpan - 1);
        const int32_t y_low = std::min(std::max(top, -1), kSpan - 1) + 1;
        const int32_t y_high = std::min(bottom, kSpan - 1);
        if ((x_low > x_high) | (y_low > y_high)) return;
        // Columns x_low / 32 to x_high / 32; the top one may be the last bit.
        const uint32_t columns = (2u << (x_high >> kCellShift)) - (1u << (x_low >> kCellShift));
        // A box is less than a cell tall, so it reaches one row or two.
        cell_[y_low >> kCellShift] |= columns;
        cell_[y_high >> kCellShift] |= columns;
    }
    bool may_hold(int32_t x, int32_t y) const {
        if (static_cast<uint32_t>(x) >= kSpan || static_cast<uint32_t>(y) >= kSpan) return true;
        return (cell_[y >> kCellShift] >> (x >> kCellShift) & 1u) != 0;
    }

private:
    static constexpr int32_t kCellShift = 5;  // 32 px
    static constexpr int32_t kCellsAcross = 32;
    static constexpr int32_t kSpan = kCellsAcross << kCellShift;  // 1024 px, beyond the field
    uint32_t cell_[kCellsAcross] = {};  // bit c of row r: the cell c across, r down
    static_assert(kEnemyHitBottom < (1 << kCellShift), "a hit box spans at most two rows");
};

// The enemies that player bullets can hit, taken at the start of the hit
// phase, and the test of one bullet against them. Most bullets hit nothing;
// all boxes are tested at once for those. Lanes keep the enemies' slot
// order, so the first lane holding a bullet is the lowest enemy slot.
class Hittable {
public:
    BRUMVIK_ALWAYS_INLINE void take(const Enemy *enemies, int32_t n_enemies) {
        for (int32_t j = 0; j < n_enemies; ++j) {
            if (enemies[j].active == 1) targets_.add(j, enemies[j]);
        }
        lanes_ = (targets_.count + kTargetLaneGroup - 1) / kTargetLaneGroup * kTargetLaneGroup;
        for (int32_t lane = targets_.count; lane < lanes_; ++lane) targets_.empty(lane);
        for (int32_t lane = 0; lane < targets_.count; ++lane) {
            cells_.add(targets_.left[lane], targets_.right[lane], targets_.top[lane],
                       targets_.bottom[lane]);
        }
    }
    bool none() const { return targets_.count == 0; }

    // Destroys the lowest enemy slot whose box holds (x, y), if any; true
    // when the bullet is used up.
    BRUMVIK_ALWAYS_INLINE bool hit(int32_t x, int32_t y, Enemy *enemies, int32_t &score) {
        if (!cells_.may_hold(x, y) || !targets_.any_holds(lanes_, x, y)) return false;
        for (int32_t lane = 0; lane < targets_.count; ++lane) {
            if (!targets_.holds(lane, x, y)) continue;
            enemies[targets_.slot[lane]].active = 0;
            score = sat_add(score, kScorePerEnemy);
            targets_.empty(lane);
            return true;
        }
        return false;
    }

private:
    Targets targets_;
    TargetCells cells_;
    int32_t lanes_ = 0;
};

// The slot walks are written out in each function, so that they are built
// for the same vector unit as the tests they make.
BRUMVIK_VECTOR_CLONES
void hit_in_slot_order(World &world, Enemy *enemies, int32_t n_enemies, int32_t &score,
                       const SlotBits &in_play) {
    Hittable hittable;
    hittable.take(enemies, n_enemies);
    if (hittable.none()) return;
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = in_play.word[w]; word != 0; word &= word - 1) {
            const PlayerBullets::Slot b = world.player_bullets[w * kSlotsPerWord + lowest_set(word)];
            if (hittable.hit(b.x, b.y, enemies, score)) b.kind = 0;
        }
    }
}

// Flight and hits bullet by bullet: a bullet's hit depends only on where its
// own flight left it and on the enemies that lower slots left standing, so
// this is the same as all flights first and then all hits.
BRUMVIK_VECTOR_CLONES
void fly_and_hit_in_slot_order(World &world, Enemy *enemies, int32_t n_enemies,
                               int32_t shot_type, int32_t &score, const SlotBits &in_play,
                               SensedBullets &sensed) {
    Hittable hittable;
    hittable.take(enemies, n_enemies);
    const bool no_targets = hittable.none();
    const int8_t *weave = weave_steps();
    const int32_t plain_step = plain_bullet_step(shot_type);
    int32_t n_sensed = 0;
    for (int32_t w = 0; w < kSlotWords; ++w) {
        for (uint64_t word = in_play.word[w]; word != 0; word &= word - 1) {
            const PlayerBullets::Slot b = world.player_bullets[w * kSlotsPerWord + lowest_set(word)];
            if (!fly_player_bullet(b, plain_step, weave) ||
                (!no_targets && hittable.hit(b.x, b.y, enemies, score))) {
                b.kind = 0;
            } else {
                sensed.put(n_sensed++, b.x, b.y);
            }
        }
    }
    sensed.end_at(n_sensed);
}

}  // namespace

void hit_enemies(World &world, Enemy *enemies, int32_t n_enemies, int32_t &score) {
    const SlotBits in_play = player_bullets_in_play(world);
    if (in_play.none()) return;
    hit_in_slot_order(world, enemies, enemy_slots_in_use(n_enemies), score, in_play);
}

void fly_and_hit(World &world, Enemy *enemies, int32_t n_enemies, int32_t shot_type,
                 int32_t &score, SensedBullets &sensed) {
    const SlotBits in_play = player_bullets_in_play(world);
    if (in_play.none()) {
        sensed.end_at(0);
        return;
    }
    fly_and_hit_in_slot_order(world, enemies, enemy_slots_in_use(n_enemies), shot_type, score,
                              in_play, sensed);
}

}  // namespace brumvik
