// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Feeds BrumvikLoadWorld buffers of every kind: raw bytes, and real saves with
// fuzzed bytes written into them and the checksum made right again, so that
// the checks behind the checksum are reached. A refused buffer must leave the
// world exactly as it was; an accepted one must save back to the same bytes
// and then play on, with the tick counters it was loaded with, in step with
// the plain loop-by-loop path and without breaking any rule of rule_checks.h.
//
// Input: a mode byte, then for edited saves pairs of (offset as uint16, byte).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/support/save_bytes.h"
#include "brumvik.h"
#include "invariants.h"
#include "plain_path.h"
#include "rule_checks.h"
#include "state.h"

namespace {

constexpr int32_t kSlots = BRUMVIK_MAX_ENEMIES;
constexpr int32_t kTicksAfterLoad = 40;

using save_bytes::seal;

alignas(BrumvikWorld) unsigned char world_memory[sizeof(BrumvikWorld)];
alignas(BrumvikWorld) unsigned char source_memory[sizeof(BrumvikWorld)];
Enemy host_enemies[kSlots], plain_enemies[kSlots], enemies_before[kSlots];
plain_path::World plain_world;

// Buffers offered and loads accepted, for the long runs' figures.
struct Tally {
    uint64_t offered = 0, accepted = 0;
    ~Tally() {
        std::fprintf(
            stderr, "brumvik_fuzz_load: %llu buffers loaded, %llu accepted and played on\n",
            static_cast<unsigned long long>(offered), static_cast<unsigned long long>(accepted));
    }
} tally;

// A world in the middle of a game, with bullets of both sides in flight.
BrumvikWorld *played_world(unsigned char *memory, uint64_t seed, int32_t ticks) {
    BrumvikWorld *w = BrumvikInitWorld(memory, sizeof(BrumvikWorld));
    EXPECT(w != nullptr);
    BrumvikSeedRandom(w, seed);
    Enemy enemies[kSlots] = {};
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    for (int32_t t = 0; t < ticks; ++t) {
        if (t % 5 == 0) {
            BrumvikOrderSpawnEnemy(w, enemies, kSlots, t % 9, t % 17, 31 * t % 760, 40, t % 8);
        }
        BrumvikMovePlayerAndShoot(w, BRUMVIK_KEY_FIRE | (t & 4 ? 1 : 4), &px, &py, 5, &cooldown,
                                  t / 20 % 3);
        BrumvikUpdateGameObjects(w, enemies, kSlots, 4, px, py, &score, &lives, t / 20 % 3);
    }
    return w;
}

std::vector<uint8_t> save_of(const BrumvikWorld *w) {
    std::vector<uint8_t> save(BrumvikGetSaveSize());
    EXPECT(BrumvikSaveWorld(w, save.data(), save.size()) == BRUMVIK_OK);
    return save;
}

// A loaded world keeps every promise of a running one. The enemies are
// written into the host's records directly, so the loaded tick counters (not
// those a spawn would reset) drive their patterns.
void play_on(BrumvikWorld *w) {
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3;
    int32_t plain_px = px, plain_py = py, plain_cooldown = cooldown, plain_score = score,
            plain_lives = lives;
    // An unseeded generator would seed itself from the operating system at
    // its first draw, differently in the two worlds.
    if (w->random.seeded == 0) BrumvikSeedRandom(w, 1);
    plain_path::copy_state(*w, plain_world);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        host_enemies[slot] = Enemy{1, 30 * slot, 50, slot % 17, 0, 0, 20, slot % 9, slot % 8};
    }
    std::memcpy(plain_enemies, host_enemies, sizeof host_enemies);
    static BrumvikWorld before;
    for (int32_t t = 0; t < kTicksAfterLoad; ++t) {
        const int32_t keys = BRUMVIK_KEY_FIRE | (t & 1 ? 1 : 8), weapon = t % 3, difficulty = t % 7;
        before = *w;
        const rules::Move m{px, py, cooldown, keys, 7, weapon};
        BrumvikMovePlayerAndShoot(w, keys, &px, &py, 7, &cooldown, weapon);
        rules::check_move(before, m, *w, px, py, cooldown);
        plain_path::move(plain_world, keys, &plain_px, &plain_py, 7, &plain_cooldown, weapon);

        before = *w;
        std::memcpy(enemies_before, host_enemies, sizeof host_enemies);
        const rules::Tick tick{enemies_before, kSlots, difficulty, px, py, score, lives, weapon};
        BrumvikUpdateGameObjects(w, host_enemies, kSlots, difficulty, px, py, &score, &lives,
                                 weapon);
        rules::check_tick(before, tick, *w, host_enemies, score, lives);
        plain_path::update(plain_world, plain_enemies, kSlots, difficulty, plain_px, plain_py,
                           &plain_score, &plain_lives, weapon);

        EXPECT(plain_path::same_state(*w, plain_world));
        EXPECT(std::memcmp(host_enemies, plain_enemies, sizeof host_enemies) == 0);
        EXPECT(px == plain_px && py == plain_py && cooldown == plain_cooldown &&
               score == plain_score && lives == plain_lives);
    }
}

void try_load(const uint8_t *buffer, size_t size) {
    BrumvikWorld *w = played_world(world_memory, 7, 25);
    std::vector<uint8_t> before(sizeof(BrumvikWorld));
    std::memcpy(before.data(), w, before.size());

    const int32_t status = BrumvikLoadWorld(w, buffer, size);
    ++tally.offered;
    if (status == BRUMVIK_OK) ++tally.accepted;
    EXPECT(BrumvikDescribeStatus(status) != nullptr);
    if (status != BRUMVIK_OK) {
        EXPECT(std::memcmp(before.data(), w, before.size()) == 0);  // refused: untouched
        return;
    }
    EXPECT(size >= BrumvikGetSaveSize());
    const std::vector<uint8_t> again = save_of(w);
    EXPECT(std::memcmp(again.data(), buffer, again.size()) == 0);  // what was read is kept
    play_on(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode % 4 == 0) {  // raw bytes, also a buffer too short for a header
        try_load(size ? data : reinterpret_cast<const uint8_t *>(""), size);
        return 0;
    }

    // A real save, edited, with the checksum made right (mode 3 leaves it wrong).
    std::vector<uint8_t> save = save_of(played_world(source_memory, mode, 10 + mode % 64));
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = (size_t{data[i]} | size_t{data[i + 1]} << 8) % save.size();
        save[at] = data[i + 2];
    }
    if (mode % 4 != 3) seal(save);
    // Mode 2 also hands over fewer or more bytes than the save holds.
    size_t length = save.size();
    if (mode % 4 == 2 && size % 3 != 0) {
        length = (mode & 0x80) ? save.size() - 1 - data[size - 1] % save.size()
                               : save.size() + data[size - 1];
    }
    // Exactly length bytes of their own, so a read past them is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length]);
    std::memset(buffer.get(), 0xAB, length);
    std::memcpy(buffer.get(), save.data(), length < save.size() ? length : save.size());
    try_load(buffer.get(), length);
    return 0;
}
