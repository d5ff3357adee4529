// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/save_bytes.h"
#include "brumvik.h"

namespace {

using save_bytes::put;
using save_bytes::put_double;
using Bytes = std::vector<uint8_t>;

// Checks that BrumvikDiffSaves names the first differing value of two saves, counts all the
// differences, and refuses a damaged save with a text that says which one and why. The tests start
// from the save of a freshly seeded world, edit copies at offsets taken from save_bytes, and hand
// the pairs to the library, mostly through diff. A copy whose values are to be compared must be
// sealed after its last edit, or its checksum no longer fits and a status comes back instead of a
// value.
Bytes fresh_save() {
    BrumvikWorld *w = BrumvikCreateWorld();
    BrumvikSeedRandom(w, 7);
    Bytes bytes(BrumvikGetSaveSize());
    BrumvikSaveWorld(w, bytes.data(), bytes.size());
    BrumvikDestroyWorld(w);
    return bytes;
}

struct Diff {
    int32_t status;
    std::string text;
    int32_t differing;
};

// The outputs start with marks the library would not leave there: differing stays -1 if it is
// never written. A text_size of 0 passes a null text; otherwise the text is read up to its NUL,
// which has to lie within text_size bytes.
Diff diff(const Bytes &a, const Bytes &b, size_t text_size = 128) {
    std::vector<char> text(text_size + 1, '#');
    Diff d{0, "", -1};
    d.status = BrumvikDiffSaves(a.data(), a.size(), b.data(), b.size(),
                                text_size ? text.data() : nullptr, text_size, &d.differing);
    if (text_size) d.text = text.data();
    return d;
}

constexpr size_t kEnemyBullet17 = save_bytes::kEnemyBulletsAt + 17 * save_bytes::kEnemyBulletSize;

TEST(SaveDiff, NamesTheFirstDifferingValue) {
    struct Case {
        const char *expected;
        std::function<void(Bytes &)> change;
    };
    // An offset is the start of a part, plus index times element size, plus the field: 16 + 3 * 20
    // = 76 is the kind of player bullet 3, and kMoveTimersAt + 20 is the 4-byte counter 20 / 4 =
    // 5. The -0.0 case differs from 0 in the sign bit alone, which == would not see, and must
    // still count.
    const Case cases[] = {
        {"enemy bullet 17 vx: 3.0999999999999996 vs 3.1",
         [](Bytes &b) { put_double(b, kEnemyBullet17 + 20, 3.1); }},
        {"player bullet 3 kind: 0 vs 2", [](Bytes &b) { put(b, 16 + 3 * 20, 2, 4); }},
        {"player bullet 0 vx: 0 vs -0", [](Bytes &b) { put_double(b, 16 + 12, -0.0); }},
        {"tick counter 5: 0 vs 41",
         [](Bytes &b) { put(b, save_bytes::kMoveTimersAt + 20, 41, 4); }},
        {"invulnerability counter: 0 vs 60",
         [](Bytes &b) { put(b, save_bytes::kPInvincibleAt, 60, 4); }},
        {"generator seeded flag: 1 vs 0", [](Bytes &b) { put(b, save_bytes::kSeededAt, 0, 4); }},
    };
    Bytes base = fresh_save();
    // This is the double just below 3.1, so the first case passes only if the text carries enough
    // digits to tell neighbours apart. The copies made below hold it too, so it adds no difference
    // to the other cases.
    put_double(base, kEnemyBullet17 + 20, 3.0999999999999996);
    save_bytes::seal(base);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        Bytes other = base;
        c.change(other);
        save_bytes::seal(other);
        const Diff d = diff(base, other);
        EXPECT_EQ(d.status, BRUMVIK_OK);
        EXPECT_EQ(d.text, c.expected);
        EXPECT_EQ(d.differing, 1);
    }
}

TEST(SaveDiff, CountsEveryDifferenceAndReportsTheFirstInSaveOrder) {
    const Bytes base = fresh_save();
    EXPECT_EQ(diff(base, base).text, "no value differs");
    EXPECT_EQ(diff(base, base).differing, 0);
    Bytes other = base;
    // The edits run from the back of the save, so the expected text shows that the order of the
    // save decides what is first: enemy bullets, then tick counters, then the generator.
    put(other, save_bytes::kGeneratorAt + 8, 0x1234, 8);  // generator word 1
    put_double(other, kEnemyBullet17 + 4, 250.5);         // enemy bullet 17 x
    put(other, save_bytes::kMoveTimersAt, 3, 4);          // tick counter 0
    save_bytes::seal(other);
    const Diff d = diff(base, other);
    EXPECT_EQ(d.differing, 3);
    EXPECT_EQ(d.text, "enemy bullet 17 x: 0 vs 250.5");
    EXPECT_EQ(diff(other, base).text, "enemy bullet 17 x: 250.5 vs 0");
}

TEST(SaveDiff, RefusesSavesThatAreNotIntactAndSaysWhich) {
    const Bytes good = fresh_save();
    Bytes version2 = good, corrupt = good, foreign = good;
    put(version2, 4, 2, 2);
    // Sealed so that the version is the only thing wrong. The corrupt copy stays unsealed, since
    // the checksum that no longer fits is what it tests.
    save_bytes::seal(version2);
    corrupt[3000] ^= 1;
    foreign[0] = 'X';
    const Bytes truncated(good.begin(), good.begin() + 100);
    struct Case {
        // References to the buffers above, which must outlive the table.
        const Bytes &a, &b;
        int32_t status;
        const char *text;
    } cases[] = {
        {good, truncated, BRUMVIK_ERROR_TRUNCATED,
         "second save: truncated (100 bytes; a save has 7832)"},
        {version2, good, BRUMVIK_ERROR_VERSION,
         "first save: format version 2; this library reads version 1"},
        {good, corrupt, BRUMVIK_ERROR_CORRUPT,
         "second save: the save is corrupted (checksum or size mismatch)"},
        {foreign, good, BRUMVIK_ERROR_NOT_A_SAVE,
         "first save: the buffer does not hold a saved world"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Diff d = diff(c.a, c.b);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.differing, -1);  // untouched
    }
    EXPECT_EQ(BrumvikDiffSaves(nullptr, 0, good.data(), good.size(), nullptr, 0, nullptr),
              BRUMVIK_ERROR_NULL_ARGUMENT);
}

TEST(SaveDiff, TextIsCutToTheBufferAndEndsInNul) {
    const Bytes base = fresh_save();
    Bytes other = base;
    put_double(other, kEnemyBullet17 + 20, 3.1);
    save_bytes::seal(other);
    // Nine bytes hold the eight characters of "enemy bu" and the NUL.
    EXPECT_EQ(diff(base, other, 9).text, "enemy bu");
    EXPECT_EQ(diff(base, other, 0).differing, 1);  // no text asked for
}

}  // namespace
