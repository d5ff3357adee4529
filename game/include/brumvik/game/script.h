// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Wave scripts: when, where and which enemies appear, and how hard they shoot.
//
// A script is plain text, one command per line; '#' starts a comment that
// runs to the end of the line, blank lines are ignored, words are separated by
// spaces or tabs. The script keeps a clock that only `wait` moves forward.
//
//   name TEXT                  the campaign's title (optional, first line)
//   wave TEXT                  a new wave begins: the wave number rises by one
//                              and TEXT becomes the wave's name on the HUD
//   spawn move=M ai=A shot=S x=X y=Y [count=N every=T dx=DX dy=DY]
//                              places an enemy now with move_pattern M (0..16),
//                              ai_type A (0..7) and shot_pattern S (0..7) at
//                              (X, Y); with count=N (1..1000), N enemies, the k-th
//                              (k from 0) T ticks after the first at (X + k*DX, Y + k*DY).
//                              The followers arrive in the background: the next
//                              command runs at once. A spawn onto a full enemy
//                              array places nothing.
//                              Variations the game's seed chooses (none by default):
//                              jx=J jy=J move the whole formation by up to J px
//                              (J from 0 to 400) in x / y; jt=J lets each follower
//                              arrive up to J ticks earlier or later (never before
//                              the first); shuffle=1 deals the formation's
//                              positions to its enemies in a shuffled order
//   wait T                     the next command runs T ticks later (T >= 0)
//   wait clear [T]             the next command runs when no enemy is left on the
//                              field and no follower is pending, or after T ticks
//   difficulty N               sets the difficulty to N
//   difficulty +N | -N         raises or lowers it by N
//   difficulty +N max=M        raises it by N, but never above M (one already
//                              above M stays where it is)
//   repeat N | repeat forever  runs the lines up to the matching `end` N times
//   mix                        the waves up to the matching `end` (each from its
//                              `wave` line to the next) run once each, in an order
//                              the game's seed shuffles anew every time; lines
//                              before the first `wave` run first
//   end                        closes the innermost `repeat` or `mix`
//
// The variations draw from the game's own generator (splitmix64 started from
// the seed), never the library's random source, so the same seed varies the
// same way on every replay; a script that asks for none draws nothing.
//
// Numbers are whole decimal numbers that fit in 32 bits. A `repeat forever`
// must contain a `wait T` with T >= 1 that every round reaches (not only
// inside a `repeat 0`), or it might never let a tick pass.
#ifndef BRUMVIK_GAME_SCRIPT_H
#define BRUMVIK_GAME_SCRIPT_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brumvik::game {

// Where a script could not be read and what was expected there.
struct ScriptError {
    std::string file;     // the name the text was read under
    int line = 0;         // 1-based
    std::string message;  // e.g. "expected a whole number for x=, got 'abc'"

    // "file:line: message", the form every front end prints.
    std::string describe() const;
};

// One command of a parsed script; the interpreter in Game runs these.
struct ScriptCommand {
    enum class Op { Wave, Spawn, Wait, WaitClear, SetDifficulty, AddDifficulty, Repeat, Mix, End };
    Op op = Op::Wait;
    int line = 0;
    std::string text;  // wave name
    int32_t move = 0, ai = 0, shot = 0, x = 0, y = 0;
    int32_t count = 1, every = 0, dx = 0, dy = 0;
    int32_t jx = 0, jy = 0, jt = 0, shuffle = 0;  // Spawn: variations (see above)
    int32_t value = 0;  // wait ticks (WaitClear: limit, -1 = none), difficulty, repeat count
    std::optional<int32_t> most;  // AddDifficulty: the highest it raises to
    int32_t partner = -1;         // Repeat, Mix: index of its End; End: index of its Repeat or Mix
    std::vector<int32_t> sections;           // Mix: index of each direct `wave` within
    static constexpr int32_t kForever = -1;  // Repeat value for `repeat forever`
};

class Script {
public:
    // Reads a script from text; name is what messages call it (a file path, or
    // "default" for the built-in campaign). On failure returns false and fills
    // *error; *out is left unchanged.
    static bool parse(std::string_view text, std::string_view name, Script *out,
                      ScriptError *error);

    const std::string &name() const { return name_; }
    const std::string &title() const { return title_; }  // from `name`, else empty
    uint64_t hash() const { return hash_; }              // FNV-1a 64 of the text: its identity
    bool varies() const { return varies_; }              // it uses a variation or a `mix`
    const std::vector<ScriptCommand> &commands() const { return commands_; }

private:
    std::string name_;
    std::string title_;
    uint64_t hash_ = 0;
    bool varies_ = false;
    std::vector<ScriptCommand> commands_;
};

// FNV-1a, 64 bit, of a text: how recordings name the script they were made with.
uint64_t hash_script_text(std::string_view text);

// Where a running script stands: the next command, the loops it is in, the
// followers still to arrive and what it waits for. Kept with a game's
// snapshots, so that a game can go back to any frame.
struct ScriptProgress {
    struct Follower {
        int64_t due;
        int32_t move, ai, shot, x, y;
    };
    struct Loop {
        size_t repeat;      // index of the Repeat command
        int64_t remaining;  // rounds still to run after this one, or -1 forever
    };
    static constexpr int32_t kMostMixedWaves = 64;  // waves one `mix` may hold
    struct Mixing {
        size_t mix;            // index of the Mix command
        int64_t entered = -1;  // index of the `wave` of the running section
        int32_t left = 0;      // sections still to run: order[0..left)
        std::array<int32_t, kMostMixedWaves> order{};
    };
    size_t pc = 0;
    std::vector<Loop> loops;
    std::vector<Mixing> mixes;        // the open `mix` blocks, innermost last
    uint64_t variation = 0;           // the variations' generator (SplitMix64 state)
    std::vector<Follower> followers;  // in the order they fall due
    int64_t last_tick = 0;            // the tick of the last run
    int64_t wait_until = 0;           // a plain wait holds the script until this tick
    bool waiting_for_clear = false;
    int64_t clear_deadline = -1;  // -1: wait for the field however long it takes
};

}  // namespace brumvik::game

#endif
