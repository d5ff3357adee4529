// Saving a world into host bytes and restoring it: a fixed little-endian
// layout, so a save made on one machine loads on any other.
#include <cmath>
#include <cstring>

#include "save.h"
#include "state.h"

namespace brumvik {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;  // the layout is the machine's own: copy, don't shuffle
#else
constexpr bool kLittleEndian = false;
#endif

constexpr uint8_t kMagic[4] = {'B', 'R', 'M', 'V'};
constexpr size_t kHeaderSize = 16;
constexpr size_t kChecksumAt = 12;
constexpr size_t kPlayerBulletSize = 3 * 4 + 8;
constexpr size_t kEnemyBulletSize = 4 + 4 * 8 + 4;
constexpr size_t kRandomSize = 4 * 8 + 4;
constexpr size_t kSaveSize = kHeaderSize + kBulletSlots * (kPlayerBulletSize + kEnemyBulletSize) +
                             kEnemySlots * 4 + 4 + kRandomSize;

// CRC-32 (IEEE 802.3, reflected), as zlib computes it, eight bytes a step.
struct CrcTables {
    uint32_t t[8][256];
    constexpr CrcTables() : t() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
        }
    }
};
constexpr CrcTables kCrc;

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc = 0) {
    const auto &t = kCrc.t;
    crc = ~crc;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t lo = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                   uint32_t{p[3]} << 24);
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
              t[4][lo >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// The checksum covers every byte but its own four.
uint32_t checksum_of(const uint8_t *save) {
    const uint32_t head = crc32(save, kChecksumAt);
    return crc32(save + kHeaderSize, kSaveSize - kHeaderSize, head);
}

class Writer {
  public:
    explicit Writer(uint8_t *out) : p_(out) {}
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void u64(uint64_t v) { le(v, 8); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }

  private:
    void le(uint64_t v, int n) {
        if (kLittleEndian) {
            std::memcpy(p_, &v, static_cast<size_t>(n));
            p_ += n;
            return;
        }
        for (int i = 0; i < n; ++i) *p_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    uint8_t *p_;
};

class Reader {
  public:
    explicit Reader(const uint8_t *in) : p_(in) {}
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(le(4)); }
    uint64_t u64() { return le(8); }
    int32_t i32() {
        const uint32_t v = u32();
        int32_t r;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }
    double f64() {
        const uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void skip(size_t n) { p_ += n; }

  private:
    uint64_t le(int n) {
        uint64_t v = 0;
        if (kLittleEndian) {
            std::memcpy(&v, p_, static_cast<size_t>(n));
            p_ += n;
            return v;
        }
        for (int i = 0; i < n; ++i) v |= uint64_t{*p_++} << (8 * i);
        return v;
    }
    const uint8_t *p_;
};

void write_save(const World &w, uint8_t *out) {
    std::memcpy(out, kMagic, sizeof kMagic);
    Writer body(out + sizeof kMagic);
    body.u16(BRUMVIK_SAVE_FORMAT_VERSION);
    body.u16(0);
    body.u32(static_cast<uint32_t>(kSaveSize));
    body.u32(0);  // checksum, filled in last
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const Bullet b = w.player_bullets[i];
        body.i32(b.kind);
        body.i32(b.x);
        body.i32(b.y);
        body.f64(b.vx);
    }
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const Enemybullet b = w.enemy_bullets[i];
        body.i32(b.active);
        body.f64(b.x);
        body.f64(b.y);
        body.f64(b.vx);
        body.f64(b.vy);
        body.i32(b.wave);
    }
    for (int32_t timer : w.move_timers) body.i32(timer);
    body.i32(w.p_invincible);
    for (uint64_t word : w.random.s) body.u64(word);
    body.i32(w.random.seeded);
    Writer(out + kChecksumAt).u32(checksum_of(out));
}

bool finite(double v) { return std::isfinite(v); }

// A player bullet in flight lies in the field or, fresh from a volley fired at
// the top edge, up to 15 pixels above it, and steps at most 3 pixels sideways.
// Anything else would overflow its int32 flight.
constexpr int32_t kHighestVolleyStart = -15;
constexpr double kWidestVolleyStep = 3.0;

bool in_flight_reach(const Bullet &b) {
    return b.x >= 0 && b.x <= BRUMVIK_FIELD_WIDTH && b.y >= kHighestVolleyStart &&
           b.y <= BRUMVIK_FIELD_HEIGHT && std::fabs(b.vx) <= kWidestVolleyStep;
}

// A free slot keeps what its last bullet held: never used (all zero), freed in
// flight, or removed by its last step, which took it at most one step (3 across
// plus a weave of 8, 15 up) beyond the field.
constexpr int32_t kWidestWeave = 8;
constexpr int32_t kLongestClimb = 15;
constexpr int32_t kFurthestSideways = 3 + kWidestWeave;

bool free_slot_reach(const Bullet &b) {
    return b.x >= -kFurthestSideways && b.x <= BRUMVIK_FIELD_WIDTH + kFurthestSideways &&
           b.y >= kHighestVolleyStart - kLongestClimb && b.y <= BRUMVIK_FIELD_HEIGHT &&
           std::fabs(b.vx) <= kWidestVolleyStep;
}

// Only states the library itself can reach are accepted, so a loaded world
// keeps every promise a running one does.
bool holds_a_reachable_state(const World &w) {
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const Bullet b = w.player_bullets[i];
        if (b.kind < 0 || b.kind > 3) return false;
        if (b.kind > 0 ? !in_flight_reach(b) : !free_slot_reach(b)) return false;
    }
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const Enemybullet b = w.enemy_bullets[i];
        if ((b.active != 0 && b.active != 1) || !finite(b.x) || !finite(b.y) || !finite(b.vx) ||
            !finite(b.vy))
            return false;
    }
    for (int32_t timer : w.move_timers) {
        if (timer < 0) return false;  // counts ticks from 0 up
    }
    if (w.p_invincible < 0 || w.p_invincible > BRUMVIK_INVINCIBLE_TICKS) return false;
    if (w.random.seeded != 0 && w.random.seeded != 1) return false;
    const uint64_t *s = w.random.s;
    if (w.random.seeded == 1 && (s[0] | s[1] | s[2] | s[3]) == 0) return false;  // stuck at zero
    return true;
}

void read_body(const uint8_t *save, World &w) {
    Reader get(save);
    get.skip(kHeaderSize);
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        const int32_t kind = get.i32(), x = get.i32(), y = get.i32();
        w.player_bullets[i] = Bullet{kind, x, y, get.f64()};
    }
    for (int32_t i = 0; i < kBulletSlots; ++i) {
        Enemybullet b;
        b.active = get.i32();
        b.x = get.f64();
        b.y = get.f64();
        b.vx = get.f64();
        b.vy = get.f64();
        b.wave = get.i32();
        w.enemy_bullets[i] = b;
    }
    for (int32_t &timer : w.move_timers) timer = get.i32();
    w.p_invincible = get.i32();
    for (uint64_t &word : w.random.s) word = get.u64();
    w.random.seeded = get.i32();
}

int32_t load_save(World &world, const uint8_t *save, size_t size) {
    if (size < kHeaderSize) return BRUMVIK_ERROR_TRUNCATED;
    if (std::memcmp(save, kMagic, sizeof kMagic) != 0) return BRUMVIK_ERROR_NOT_A_SAVE;
    Reader header(save + sizeof kMagic);
    if (header.u16() != BRUMVIK_SAVE_FORMAT_VERSION) return BRUMVIK_ERROR_VERSION;
    const uint16_t reserved = header.u16();
    const uint32_t recorded_size = header.u32();
    const uint32_t recorded_checksum = header.u32();
    if (size < recorded_size) return BRUMVIK_ERROR_TRUNCATED;
    if (reserved != 0 || recorded_size != kSaveSize) return BRUMVIK_ERROR_CORRUPT;
    if (checksum_of(save) != recorded_checksum) return BRUMVIK_ERROR_CORRUPT;

    World loaded{};
    read_body(save, loaded);
    if (!holds_a_reachable_state(loaded)) return BRUMVIK_ERROR_BAD_VALUE;
    world = loaded;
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
