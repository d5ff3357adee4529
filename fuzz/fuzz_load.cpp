// Feeds BrumvikLoadWorld buffers of every kind: raw bytes, and real saves with
// fuzzed bytes written into them and the checksum made right again, so that
// the checks behind the checksum are reached. A refused buffer must leave the
// world exactly as it was; an accepted one must save back to the same bytes
// and then play on without breaking any rule of a running world.
//
// Input: a mode byte, then for edited saves pairs of (offset as uint16, byte).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "brumvik.h"
#include "invariants.h"
#include "../tests/save_bytes.h"
#include "state.h"

namespace {

constexpr int32_t kSlots = BRUMVIK_MAX_ENEMIES;
constexpr int32_t kBullets = BRUMVIK_MAX_BULLETS;
constexpr int32_t kTicksAfterLoad = 40;

using save_bytes::seal;

alignas(BrumvikWorld) unsigned char world_memory[sizeof(BrumvikWorld)];
alignas(BrumvikWorld) unsigned char source_memory[sizeof(BrumvikWorld)];
Enemy host_enemies[kSlots];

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

// A loaded world keeps every promise of a running one.
void play_on(BrumvikWorld *w) {
    int32_t px = 380, py = 500, cooldown = 0, score = 0, lives = 3, invincible;
    static int32_t out[6][kBullets];
    std::memset(host_enemies, 0, sizeof host_enemies);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        BrumvikOrderSpawnEnemy(w, host_enemies, kSlots, slot % 9, slot % 17, 30 * slot, 50,
                               slot % 8);
    }
    for (int32_t t = 0; t < kTicksAfterLoad; ++t) {
        BrumvikMovePlayerAndShoot(w, BRUMVIK_KEY_FIRE | (t & 1 ? 1 : 8), &px, &py, 7, &cooldown,
                                  t % 3);
        BrumvikUpdateGameObjects(w, host_enemies, kSlots, t % 7, px, py, &score, &lives, t % 3);
        BrumvikGetRenderData(w, &invincible, out[0], out[1], out[2], out[3], out[4], out[5]);
        EXPECT(invincible >= 0 && invincible <= BRUMVIK_INVINCIBLE_TICKS);
        for (int32_t i = 0; i < kBullets; ++i) {
            EXPECT(out[0][i] >= 0 && out[0][i] <= 3);
            EXPECT(out[3][i] == 0 || out[3][i] == 1);
        }
    }
}

void try_load(const uint8_t *buffer, size_t size) {
    BrumvikWorld *w = played_world(world_memory, 7, 25);
    std::vector<uint8_t> before(sizeof(BrumvikWorld));
    std::memcpy(before.data(), w, before.size());

    const int32_t status = BrumvikLoadWorld(w, buffer, size);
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
