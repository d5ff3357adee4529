// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Comparing two saves value by value, for reports of machines that disagree.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "save.h"
#include "save_layout.h"

namespace brumvik {
namespace {

using namespace save_layout;

enum class Type { i32, u64, f64 };

// One value of a record: its name and where it lies in the record.
struct Field {
    const char *name;
    size_t at;
    Type type;
};

constexpr Field kPlayerBullet[] = {
    {"kind", 0, Type::i32}, {"x", 4, Type::i32}, {"y", 8, Type::i32}, {"vx", 12, Type::f64}};
constexpr Field kEnemyBullet[] = {{"active", 0, Type::i32}, {"x", 4, Type::f64},
                                  {"y", 12, Type::f64},     {"vx", 20, Type::f64},
                                  {"vy", 28, Type::f64},    {"wave", 36, Type::i32}};
constexpr Field kTimer[] = {{"", 0, Type::i32}};
constexpr Field kWord[] = {{"", 0, Type::u64}};

// The records of a save in order: a name, how many, where the first lies and
// each one's size, and its values.
struct Records {
    const char *name;
    int32_t count;  // 1: a single record, named without a number
    size_t at, size;
    const Field *fields;
    size_t n_fields;
};

template <size_t N>
constexpr Records records(const char *name, int32_t count, size_t at, size_t size,
                          const Field (&fields)[N]) {
    return Records{name, count, at, size, fields, N};
}

constexpr Records kRecords[] = {
    records("player bullet", kBulletSlots, kPlayerBulletsAt, kPlayerBulletSize, kPlayerBullet),
    records("enemy bullet", kBulletSlots, kEnemyBulletsAt, kEnemyBulletSize, kEnemyBullet),
    records("tick counter", kEnemySlots, kMoveTimersAt, 4, kTimer),
    records("invulnerability counter", 1, kPInvincibleAt, 4, kTimer),
    records("generator word", 4, kRandomAt, 8, kWord),
    records("generator seeded flag", 1, kSeededAt, 4, kTimer),
};

size_t width(Type t) { return t == Type::i32 ? 4 : 8; }

// The shortest text that reads back as the same double.
void format_double(char *out, size_t size, double v) {
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(out, size, "%.*g", digits, v);
        const double back = std::strtod(out, nullptr);
        if (std::memcmp(&back, &v, sizeof v) == 0) return;
    }
    uint64_t bits;  // a NaN: its bits tell it from another
    std::memcpy(&bits, &v, sizeof bits);
    std::snprintf(out, size, "nan (bits 0x%016" PRIx64 ")", bits);
}

void format_value(char *out, size_t size, Type t, const uint8_t *at) {
    switch (t) {
        case Type::i32: std::snprintf(out, size, "%" PRId32, get<int32_t>(at)); return;
        case Type::u64: std::snprintf(out, size, "0x%016" PRIx64, get<uint64_t>(at)); return;
        case Type::f64: format_double(out, size, get<double>(at)); return;
    }
}

void describe(char *text, size_t size, const Records &r, int32_t index, const Field &f,
              const uint8_t *a, const uint8_t *b) {
    char first[48], second[48], where[64];
    format_value(first, sizeof first, f.type, a);
    format_value(second, sizeof second, f.type, b);
    if (r.count == 1) {
        std::snprintf(where, sizeof where, "%s", r.name);
    } else {
        std::snprintf(where, sizeof where, "%s %" PRId32 "%s%s", r.name, index, *f.name ? " " : "",
                      f.name);
    }
    std::snprintf(text, size, "%s: %s vs %s", where, first, second);
}

void describe_refusal(char *text, size_t size, const char *which, int32_t status,
                      const uint8_t *save, size_t save_size) {
    switch (status) {
        case BRUMVIK_ERROR_TRUNCATED:
            std::snprintf(text, size,
                          "%s save: truncated (%" PRIu64 " bytes; a save has %" PRIu64 ")", which,
                          uint64_t{save_size}, uint64_t{kSaveSize});
            return;
        case BRUMVIK_ERROR_VERSION:
            std::snprintf(text, size, "%s save: format version %u; this library reads version %d",
                          which, unsigned{get<uint16_t>(save + kVersionAt)},
                          BRUMVIK_SAVE_FORMAT_VERSION);
            return;
        default: std::snprintf(text, size, "%s save: %s", which, describe_status(status)); return;
    }
}

}  // namespace

int32_t diff_saves(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size, char *text,
                   size_t text_size, int32_t *differing) {
    const int32_t status_a = check_save(a, a_size);
    if (status_a != BRUMVIK_OK) {
        describe_refusal(text, text_size, "first", status_a, a, a_size);
        return status_a;
    }
    const int32_t status_b = check_save(b, b_size);
    if (status_b != BRUMVIK_OK) {
        describe_refusal(text, text_size, "second", status_b, b, b_size);
        return status_b;
    }
    int32_t count = 0;
    for (const Records &r : kRecords) {
        for (int32_t i = 0; i < r.count; ++i) {
            for (size_t k = 0; k < r.n_fields; ++k) {
                const Field &f = r.fields[k];
                const size_t at = r.at + static_cast<size_t>(i) * r.size + f.at;
                if (std::memcmp(a + at, b + at, width(f.type)) == 0) continue;
                if (count++ == 0) describe(text, text_size, r, i, f, a + at, b + at);
            }
        }
    }
    if (count == 0) std::snprintf(text, text_size, "no value differs");
    if (differing != nullptr) *differing = count;
    return BRUMVIK_OK;
}

}  // namespace brumvik
