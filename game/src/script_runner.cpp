// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "script_runner.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "brumvik/game/splitmix.h"

namespace brumvik::game {
namespace {

using Op = ScriptCommand::Op;

// A script may not spend more than this many commands in one frame: a loop
// whose waits are all zero then goes on in the next frame instead of hanging.
constexpr int kCommandsPerFrame = 100000;
// Followers waiting to arrive, at most: beyond, a spawn's followers are refused.
constexpr size_t kMaxPendingFollowers = 100000;
constexpr int32_t kMaxSpawnCount = 1000;  // the parser's limit on count=

// The variations' draws: whole numbers in [low, high] (spans far below 2^32,
// so the remainder's bias stays below 2^-32) from the script's own generator.
struct Draws {
    uint64_t state;
    int64_t between(int64_t low, int64_t high) {
        const auto span = static_cast<uint64_t>(high - low) + 1;
        return low + static_cast<int64_t>(splitmix64(state) % span);
    }
};

// 0..n-1 in an order the generator draws (Fisher-Yates).
void shuffle(int32_t *order, int32_t n, Draws &generator) {
    std::iota(order, order + n, 0);
    for (int32_t i = n - 1; i > 0; --i) std::swap(order[i], order[generator.between(0, i)]);
}

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

ScriptRunner::ScriptRunner(const Script &script) : script_(script) {
    // Room for every loop open at once and every follower one pass through the
    // commands can leave waiting, so that a frame need not allocate for them.
    size_t loops = 0, followers = 0;
    for (const ScriptCommand &c : script_.commands()) {
        if (c.op == Op::Repeat || c.op == Op::Mix) ++loops;
        if (c.op == Op::Spawn && c.count > 1) followers += static_cast<size_t>(c.count) - 1;
    }
    constexpr size_t kMostFollowersReserved = 4096;
    at_.loops.reserve(loops);
    at_.mixes.reserve(loops + 1);
    places_.reserve(static_cast<size_t>(kMaxSpawnCount));
    at_.followers.reserve(std::min(followers, kMostFollowersReserved));
}

void ScriptRunner::restart(uint64_t variation) {
    at_.pc = 0;
    at_.loops.clear();
    at_.mixes.clear();
    at_.variation = variation;
    at_.followers.clear();
    at_.last_tick = 0;
    at_.wait_until = 0;
    at_.waiting_for_clear = false;
    at_.clear_deadline = -1;
}

size_t ScriptRunner::longest_wave_name() const {
    size_t longest = 0;
    for (const ScriptCommand &c : script_.commands())
        if (c.op == Op::Wave) longest = std::max(longest, c.text.size());
    return longest;
}

void ScriptRunner::run(int64_t tick, ScriptHost &host) {
    at_.last_tick = tick;
    spawn_followers(tick, host);
    for (int done = 0; done < kCommandsPerFrame; ++done) {
        if (waiting(tick, host) || at_.pc >= script_.commands().size()) return;
        at_.waiting_for_clear = false;
        if (leaves_section()) {
            next_section();
            continue;
        }
        const ScriptCommand &command = script_.commands()[at_.pc];
        execute(command, tick, host);
    }
}

bool ScriptRunner::waiting(int64_t tick, const ScriptHost &host) const {
    if (tick < at_.wait_until) return true;
    if (!at_.waiting_for_clear) return false;
    // Followers still queued are enemies to come, so a field that happens to be empty between two
    // of them does not pass as clear.
    bool clear = host.field_empty() && at_.followers.empty();
    return !clear && (at_.clear_deadline < 0 || tick < at_.clear_deadline);
}

void ScriptRunner::spawn_followers(int64_t tick, ScriptHost &host) {
    auto due_end = std::find_if(at_.followers.begin(), at_.followers.end(),
                                [tick](const Follower &f) { return f.due > tick; });
    for (auto f = at_.followers.begin(); f != due_end; ++f) {
        if (host.field_full()) {  // the rest due now are refused alike, counted at once
            host.refuse_spawns(f->move, f->x, f->y, due_end - f);
            break;
        }
        host.spawn(f->move, f->ai, f->shot, f->x, f->y);
    }
    at_.followers.erase(at_.followers.begin(), due_end);
}

// The running section of the innermost `mix` ends where another of its
// sections begins, or at its `end`; the one just entered does not.
bool ScriptRunner::leaves_section() const {
    if (at_.mixes.empty()) return false;
    const ScriptProgress::Mixing &m = at_.mixes.back();
    const ScriptCommand &mix = script_.commands()[m.mix];
    const auto pc = static_cast<int64_t>(at_.pc);
    if (pc == mix.partner) return true;
    if (pc == m.entered) return false;
    return std::find(mix.sections.begin(), mix.sections.end(), pc) != mix.sections.end();
}

void ScriptRunner::next_section() {
    ScriptProgress::Mixing &m = at_.mixes.back();
    const ScriptCommand &mix = script_.commands()[m.mix];
    if (m.left == 0) {
        at_.pc = static_cast<size_t>(mix.partner) + 1;
        at_.mixes.pop_back();
        return;
    }
    m.entered = mix.sections[static_cast<size_t>(m.order[static_cast<size_t>(--m.left)])];
    at_.pc = static_cast<size_t>(m.entered);
}

void ScriptRunner::begin_mix(const ScriptCommand &command) {
    Draws generator{at_.variation};
    ScriptProgress::Mixing m{at_.pc - 1};
    m.left = static_cast<int32_t>(command.sections.size());
    shuffle(m.order.data(), m.left, generator);
    at_.variation = generator.state;
    at_.mixes.push_back(m);
}

// A spawn line's enemies, each moved by the variations the line asks for:
// those due now placed while there is room, the others queued as followers
// while the queue has room. What is refused beyond that is counted at once,
// so that a line's work in a frame is bounded by the free slots and the
// queue, whatever its count.
void ScriptRunner::spawn(const ScriptCommand &command, int64_t tick, ScriptHost &host) {
    Draws generator{at_.variation};
    const int64_t ox = command.jx > 0 ? generator.between(-command.jx, command.jx) : 0;
    const int64_t oy = command.jy > 0 ? generator.between(-command.jy, command.jy) : 0;
    if (command.shuffle != 0) {
        places_.resize(static_cast<size_t>(command.count));
        shuffle(places_.data(), command.count, generator);
    }
    for (int32_t k = 0; k < command.count; ++k) {
        const int64_t place = command.shuffle != 0 ? places_[static_cast<size_t>(k)] : k;
        int32_t x = saturate(int64_t{command.x} + place * command.dx + ox);
        int32_t y = saturate(int64_t{command.y} + place * command.dy + oy);
        int64_t due = tick + int64_t{k} * command.every;
        if (command.jt > 0 && k > 0)
            due = std::max(tick, due + generator.between(-command.jt, command.jt));
        if (due == tick) {
            if (!host.field_full()) {
                host.spawn(command.move, command.ai, command.shot, x, y);
                continue;
            }
            // Onto a full field: this one, or with `every 0` all the rest.
            const int32_t refused = command.every == 0 && command.jt == 0 ? command.count - k : 1;
            host.refuse_spawns(command.move, x, y, refused);
            k += refused - 1;
            continue;
        }
        // Every is never negative: all later followers find the queue full too.
        if (at_.followers.size() >= kMaxPendingFollowers) {
            host.refuse_spawns(command.move, x, y, command.count - k);
            break;
        }
        Follower follower{due, command.move, command.ai, command.shot, x, y};
        auto at = std::upper_bound(at_.followers.begin(), at_.followers.end(), due,
                                   [](int64_t d, const Follower &f) { return d < f.due; });
        at_.followers.insert(at, follower);
    }
    at_.variation = generator.state;
}

void ScriptRunner::execute(const ScriptCommand &command, int64_t tick, ScriptHost &host) {
    ++at_.pc;
    switch (command.op) {
        case Op::Wave: host.begin_wave(command.text); break;
        case Op::Spawn: spawn(command, tick, host); break;
        case Op::Mix: begin_mix(command); break;
        case Op::Wait: at_.wait_until = tick + command.value; break;
        case Op::WaitClear:
            at_.waiting_for_clear = true;
            at_.clear_deadline = command.value < 0 ? -1 : tick + command.value;
            break;
        case Op::SetDifficulty: host.set_difficulty(command.value); break;
        case Op::AddDifficulty: {
            int32_t to = saturate(int64_t{host.difficulty()} + command.value);
            if (command.most && to > *command.most) to = std::max(host.difficulty(), *command.most);
            host.set_difficulty(to);
            break;
        }
        case Op::Repeat:
            if (command.value == 0) {
                at_.pc = static_cast<size_t>(command.partner) + 1;
            } else {
                at_.loops.push_back(Loop{at_.pc - 1, command.value == ScriptCommand::kForever
                                                         ? -1
                                                         : int64_t{command.value} - 1});
            }
            break;
        case Op::End: {
            Loop &loop = at_.loops.back();
            if (loop.remaining != 0) {
                if (loop.remaining > 0) --loop.remaining;
                at_.pc = loop.repeat + 1;
            } else {
                at_.loops.pop_back();
            }
            break;
        }
    }
}

}  // namespace brumvik::game
