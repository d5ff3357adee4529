// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <gtest/gtest.h>

#include "brumvik/game/script.h"
#include "script_of.h"
#include "script_runner.h"

namespace brumvik::game {
namespace {

// A field that is always full, counting what the runner asks of it.
struct FullField final : ScriptHost {
    void spawn(int32_t, int32_t, int32_t, int32_t, int32_t) override { ++calls; }
    void refuse_spawns(int32_t, int32_t, int32_t, int64_t count) override {
        ++calls;
        refused += count;
    }
    void begin_wave(const std::string &) override {}
    int32_t difficulty() const override { return 0; }
    void set_difficulty(int32_t) override {}
    bool field_empty() const override { return false; }
    bool field_full() const override { return true; }
    int64_t calls = 0, refused = 0;
};

// However many a spawn line places, a frame's work is bounded by the free
// slots and the follower queue: the refusals beyond are counted, not tried
// one by one (which made a four-line script cost 100 000 x 1000 calls a frame).
TEST(ScriptRunner, RefusedSpawnsAreCountedWithoutTryingEach) {
    struct Case {
        const char *spawn;
        int64_t refused_on_the_first_frame;
    };
    // 100 000 commands a frame: 50 000 spawn lines between 'repeat' and 'end'.
    const Case cases[] = {
        {"count=1000", 50000 * int64_t{1000}},
        // every=1: the first of each line due now, 999 followers queued until
        // 100 000 wait, the rest refused.
        {"count=1000 every=1", 50000 + (50000 * int64_t{999} - 100000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spawn);
        ScriptRunner runner(
            script_of(std::string("repeat 2147483647\n  spawn move=0 ai=0 shot=0 x=10 y=10 ") +
                      c.spawn + "\nend\n"));
        FullField field;
        runner.run(0, field);
        EXPECT_EQ(field.refused, c.refused_on_the_first_frame);
        EXPECT_LE(field.calls, 2 * 50000);
    }
}

}  // namespace
}  // namespace brumvik::game
