// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Runs a parsed wave script against a game, one frame at a time.
#ifndef BRUMVIK_GAME_SCRIPT_RUNNER_H
#define BRUMVIK_GAME_SCRIPT_RUNNER_H

#include <cstdint>
#include <string>
#include <vector>

#include "brumvik/game/script.h"

namespace brumvik::game {

// What a script may do to the game that runs it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void spawn(int32_t move, int32_t ai, int32_t shot, int32_t x, int32_t y) = 0;
    // Spawns refused without being tried (onto a full array, or followers that
    // could not even be queued), counted at once; x and y are the first's.
    virtual void refuse_spawns(int32_t move, int32_t x, int32_t y, int64_t count) = 0;
    // No free slot: a spawn now would be refused.
    virtual bool field_full() const = 0;
    virtual void begin_wave(const std::string &name) = 0;
    virtual int32_t difficulty() const = 0;
    virtual void set_difficulty(int32_t difficulty) = 0;
    virtual bool field_empty() const = 0;
};

class ScriptRunner {
public:
    explicit ScriptRunner(const Script &script);

    // Back to the first command, keeping the memory for loops and followers;
    // the variations (if the script has any) drawn from this generator state.
    void restart(uint64_t variation = 0);

    // Carries out everything due at this tick: followers of earlier spawns, then
    // commands until one waits.
    void run(int64_t tick, ScriptHost &host);

    // No command and no follower is left.
    bool finished() const {
        return at_.pc >= script_.commands().size() && at_.followers.empty() &&
               at_.last_tick >= at_.wait_until;
    }
    const Script &script() const { return script_; }
    size_t longest_wave_name() const;

    // Where the script stands, and back to such a place (of this script).
    const ScriptProgress &progress() const { return at_; }
    void resume(const ScriptProgress &from) { at_ = from; }

private:
    using Follower = ScriptProgress::Follower;
    using Loop = ScriptProgress::Loop;

    bool waiting(int64_t tick, const ScriptHost &host) const;
    void execute(const ScriptCommand &command, int64_t tick, ScriptHost &host);
    void spawn_followers(int64_t tick, ScriptHost &host);
    void spawn(const ScriptCommand &command, int64_t tick, ScriptHost &host);
    void begin_mix(const ScriptCommand &command);
    bool leaves_section() const;
    void next_section();

    Script script_;
    ScriptProgress at_;            // where the script stands
    std::vector<int32_t> places_;  // a shuffled formation's places, kept to spare allocations
};

}  // namespace brumvik::game

#endif
