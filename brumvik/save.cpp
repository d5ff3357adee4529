// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Saving a world into host bytes and restoring it: a fixed little-endian
// layout, so a save made on one machine loads on any other.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "crc32.h"
#include "events.h"
#include "save.h"
#include "save_layout.h"
#include "state.h"
#include "wide.h"

namespace brumvik {
namespace {

using namespace save_layout;

// The checksum covers every byte but its own four.
uint32_t checksum_of(const uint8_t *save) {
    const uint32_t head = crc32(save, kChecksumAt);
    return crc32(save + kHeaderSize, kSaveSize - kHeaderSize, head);
}

// Where the machine's own layout of the counters and of the generator is the
// saved one, each moves as one block.
constexpr bool kCountersInOneBlock =
    kLittleEndian &&
    offsetof(World, p_invincible) == offsetof(World, move_timers) + kEnemySlots * 4;
constexpr bool kGeneratorInOneBlock =
    kLittleEndian && offsetof(Random, seeded) == sizeof(Random::s);

void write_save(const World &w, uint8_t *out) {
    std::memcpy(out, kMagic, sizeof kMagic);
    put<uint16_t>(out + kVersionAt, BRUMVIK_SAVE_FORMAT_VERSION);
    put<uint16_t>(out + kReservedAt, 0);
    put<uint32_t>(out + kSizeAt, static_cast<uint32_t>(kSaveSize));
    const BulletSlots &pb = w.player_bullets;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        uint8_t *r = out + kPlayerBulletsAt + static_cast<size_t>(i) * kPlayerBulletSize;
        put(r, pb.kind[i]);
        put(r + 4, pb.x[i]);
        put(r + 8, pb.y[i]);
        put(r + 12, pb.vx[i]);
    }
    const EnemybulletSlots &eb = w.enemy_bullets;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        uint8_t *r = out + kEnemyBulletsAt + static_cast<size_t>(i) * kEnemyBulletSize;
        put(r, eb.active[i]);
        put(r + 4, eb.x[i]);
        put(r + 12, eb.y[i]);
        put(r + 20, eb.vx[i]);
        put(r + 28, eb.vy[i]);
        put(r + 36, eb.wave[i]);
    }
    if (kCountersInOneBlock) {
        std::memcpy(out + kMoveTimersAt, w.move_timers, kRandomAt - kMoveTimersAt);
    } else {
        for (int32_t i = 0; i < kEnemySlots; ++i)
            put(out + kMoveTimersAt + 4 * static_cast<size_t>(i), w.move_timers[i]);
        put(out + kPInvincibleAt, w.p_invincible);
    }
    if (kGeneratorInOneBlock) {
        std::memcpy(out + kRandomAt, &w.random, kSaveSize - kRandomAt);
    } else {
        for (int32_t i = 0; i < 4; ++i)
            put(out + kRandomAt + 8 * static_cast<size_t>(i), w.random.s[i]);
        put(out + kSeededAt, w.random.seeded);
    }
    put<uint32_t>(out + kChecksumAt, checksum_of(out));
}

// Finite: the exponent is not all ones (NaN and the infinities have it so).
// Tested on the bits, so that each check below is plain lane-wise work.
BRUMVIK_ALWAYS_INLINE uint64_t not_finite(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    return (bits & kExponent) == kExponent;
}

// A player bullet in flight lies in the field or, fresh from a volley fired at
// the top edge, up to 15 pixels above it, and steps at most 3 pixels sideways.
// Anything else would overflow its int32 flight.
constexpr int32_t kHighestVolleyStart = -15;
constexpr double kWidestVolleyStep = 3.0;

// A free slot keeps what its last bullet held: never used (all zero), freed in
// flight, or removed by its last step, which took it at most one step (3 across
// plus a weave of 8, 15 up) beyond the field.
constexpr int32_t kWidestWeave = 8;
constexpr int32_t kLongestClimb = 15;
constexpr int32_t kFurthestSideways = 3 + kWidestWeave;

// Only states the library itself can reach are accepted, so a loaded world
// keeps every promise a running one does. Each check runs over one field of
// every slot, with no early exit, several slots an instruction (the pack is
// a tag: the compiler's own vectors follow the version).
template <class>
BRUMVIK_ALWAYS_INLINE bool reachable_in(const World &w) {
    const BulletSlots &pb = w.player_bullets;
    const EnemybulletSlots &eb = w.enemy_bullets;
    uint32_t bad = 0;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const int32_t kind = pb.kind[i];
        bad |= static_cast<uint32_t>(kind) > 3u;
        // In flight: in the field or, fresh from a volley, above it; free: as
        // far as one more step took it.
        const int32_t beyond_x = kind > 0 ? 0 : kFurthestSideways;
        const int32_t highest =
            kind > 0 ? kHighestVolleyStart : kHighestVolleyStart - kLongestClimb;
        bad |= (pb.x[i] < -beyond_x) | (pb.x[i] > BRUMVIK_FIELD_WIDTH + beyond_x);
        bad |= (pb.y[i] < highest) | (pb.y[i] > BRUMVIK_FIELD_HEIGHT);
        bad |= static_cast<uint32_t>(eb.active[i]) > 1u;
    }
    uint64_t bad_value = 0;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        bad_value |= !(std::fabs(pb.vx[i]) <= kWidestVolleyStep);  // NaN too: no bullet steps wider
        bad_value |=
            not_finite(eb.x[i]) | not_finite(eb.y[i]) | not_finite(eb.vx[i]) | not_finite(eb.vy[i]);
    }
    for (int32_t timer : w.move_timers) bad |= timer < 0;  // counts ticks from 0 up
    if ((bad | bad_value) != 0) return false;
    if (w.p_invincible < 0 || w.p_invincible > BRUMVIK_MAX_INVINCIBLE_TICKS) return false;
    if (w.random.seeded != 0 && w.random.seeded != 1) return false;
    const uint64_t *s = w.random.s;
    if (w.random.seeded == 1 && (s[0] | s[1] | s[2] | s[3]) == 0) return false;  // stuck at zero
    return true;
}

void read_body(const uint8_t *save, World &w) {
    BulletSlots &pb = w.player_bullets;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const uint8_t *r = save + kPlayerBulletsAt + static_cast<size_t>(i) * kPlayerBulletSize;
        pb.kind[i] = get<int32_t>(r);
        pb.x[i] = get<int32_t>(r + 4);
        pb.y[i] = get<int32_t>(r + 8);
        pb.vx[i] = get<double>(r + 12);
    }
    EnemybulletSlots &eb = w.enemy_bullets;
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const uint8_t *r = save + kEnemyBulletsAt + static_cast<size_t>(i) * kEnemyBulletSize;
        eb.active[i] = get<int32_t>(r);
        eb.x[i] = get<double>(r + 4);
        eb.y[i] = get<double>(r + 12);
        eb.vx[i] = get<double>(r + 20);
        eb.vy[i] = get<double>(r + 28);
        eb.wave[i] = get<int32_t>(r + 36);
    }
    if (kCountersInOneBlock) {
        std::memcpy(w.move_timers, save + kMoveTimersAt, kRandomAt - kMoveTimersAt);
    } else {
        for (int32_t i = 0; i < kEnemySlots; ++i)
            w.move_timers[i] = get<int32_t>(save + kMoveTimersAt + 4 * static_cast<size_t>(i));
        w.p_invincible = get<int32_t>(save + kPInvincibleAt);
    }
    if (kGeneratorInOneBlock) {
        std::memcpy(&w.random, save + kRandomAt, kSaveSize - kRandomAt);
    } else {
        for (int32_t i = 0; i < 4; ++i)
            w.random.s[i] = get<uint64_t>(save + kRandomAt + 8 * static_cast<size_t>(i));
        w.random.seeded = get<int32_t>(save + kSeededAt);
    }
    eb.show_all();
}

BRUMVIK_VERSIONS(bool, holds_a_reachable_state, (const World &w), (w), reachable_in, F64x4, F64x2)

}  // namespace

int32_t save_layout::check_save(const uint8_t *save, size_t size) {
    if (size < kHeaderSize) return BRUMVIK_ERROR_TRUNCATED;
    if (std::memcmp(save, kMagic, sizeof kMagic) != 0) return BRUMVIK_ERROR_NOT_A_SAVE;
    if (get<uint16_t>(save + kVersionAt) != BRUMVIK_SAVE_FORMAT_VERSION)
        return BRUMVIK_ERROR_VERSION;
    const uint16_t reserved = get<uint16_t>(save + kReservedAt);
    const uint32_t recorded_size = get<uint32_t>(save + kSizeAt);
    const uint32_t recorded_checksum = get<uint32_t>(save + kChecksumAt);
    if (size < recorded_size) return BRUMVIK_ERROR_TRUNCATED;
    if (reserved != 0 || recorded_size != kSaveSize) return BRUMVIK_ERROR_CORRUPT;
    if (checksum_of(save) != recorded_checksum) return BRUMVIK_ERROR_CORRUPT;
    return BRUMVIK_OK;
}

namespace {

int32_t load_save(World &world, const uint8_t *save, size_t size) {
    const int32_t status = check_save(save, size);
    if (status != BRUMVIK_OK) return status;
    World loaded;  // every saved value is read into it
    read_body(save, loaded);
    if (!holds_a_reachable_state(loaded)) return BRUMVIK_ERROR_BAD_VALUE;
    // Value by value, so that the world's bytes between them stay as they
    // were: two worlds loaded from one save are the same to the last byte.
    world.player_bullets = loaded.player_bullets;
    world.enemy_bullets = loaded.enemy_bullets;
    std::memcpy(world.move_timers, loaded.move_timers, sizeof world.move_timers);
    world.p_invincible = loaded.p_invincible;
    std::memcpy(world.random.s, loaded.random.s, sizeof world.random.s);
    world.random.seeded = loaded.random.seeded;
    world.events = BrumvikTickEvents{};
    clear_events(world);  // no tick has run since
    return BRUMVIK_OK;
}

}  // namespace

size_t save_size() { return kSaveSize; }

void save_world(const World &world, uint8_t *buffer) { write_save(world, buffer); }

int32_t load_world(World &world, const uint8_t *buffer, size_t size) {
    return load_save(world, buffer, size);
}

const char *describe_status(int32_t status) {
    switch (status) {
        case BRUMVIK_OK: return "ok";
        case BRUMVIK_ERROR_NULL_ARGUMENT: return "a world or buffer pointer is NULL";
        case BRUMVIK_ERROR_BUFFER_TOO_SMALL: return "the buffer is smaller than a saved world";
        case BRUMVIK_ERROR_NOT_A_SAVE: return "the buffer does not hold a saved world";
        case BRUMVIK_ERROR_VERSION: return "the save was made by another format version";
        case BRUMVIK_ERROR_TRUNCATED: return "the save is truncated";
        case BRUMVIK_ERROR_CORRUPT: return "the save is corrupted (checksum or size mismatch)";
        case BRUMVIK_ERROR_BAD_VALUE: return "the save holds a state no world can be in";
        default: return "unknown status";
    }
}

}  // namespace brumvik
