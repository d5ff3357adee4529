#include "script_runner.h"

#include <algorithm>
#include <limits>

namespace brumvik::game {
namespace {

using Op = ScriptCommand::Op;

// A script may not spend more than this many commands in one frame: a loop
// whose waits are all zero then goes on in the next frame instead of hanging.
constexpr int kCommandsPerFrame = 100000;
// Followers waiting to arrive, at most: beyond, a spawn's followers are refused.
constexpr size_t kMaxPendingFollowers = 100000;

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
    if (c.op == Op::Repeat) ++loops;
    if (c.op == Op::Spawn && c.count > 1) followers += static_cast<size_t>(c.count) - 1;
  }
  constexpr size_t kMostFollowersReserved = 4096;
  loops_.reserve(loops);
  followers_.reserve(std::min(followers, kMostFollowersReserved));
}

void ScriptRunner::restart() {
  pc_ = 0;
  loops_.clear();
  followers_.clear();
  last_tick_ = 0;
  wait_until_ = 0;
  waiting_for_clear_ = false;
  clear_deadline_ = -1;
}

size_t ScriptRunner::longest_wave_name() const {
  size_t longest = 0;
  for (const ScriptCommand &c : script_.commands())
    if (c.op == Op::Wave) longest = std::max(longest, c.text.size());
  return longest;
}

void ScriptRunner::run(int64_t tick, ScriptHost &host) {
  last_tick_ = tick;
  spawn_followers(tick, host);
  for (int done = 0; done < kCommandsPerFrame; ++done) {
    if (waiting(tick, host) || pc_ >= script_.commands().size()) return;
    waiting_for_clear_ = false;
    const ScriptCommand &command = script_.commands()[pc_];
    execute(command, tick, host);
  }
}

bool ScriptRunner::waiting(int64_t tick, const ScriptHost &host) const {
  if (tick < wait_until_) return true;
  if (!waiting_for_clear_) return false;
  bool clear = host.field_empty() && followers_.empty();
  return !clear && (clear_deadline_ < 0 || tick < clear_deadline_);
}

void ScriptRunner::spawn_followers(int64_t tick, ScriptHost &host) {
  auto due_end = std::find_if(followers_.begin(), followers_.end(),
                              [tick](const Follower &f) { return f.due > tick; });
  for (auto f = followers_.begin(); f != due_end; ++f) host.spawn(f->move, f->ai, f->shot, f->x, f->y);
  followers_.erase(followers_.begin(), due_end);
}

void ScriptRunner::execute(const ScriptCommand &command, int64_t tick, ScriptHost &host) {
  ++pc_;
  switch (command.op) {
    case Op::Wave:
      host.begin_wave(command.text);
      break;
    case Op::Spawn:
      for (int32_t k = 0; k < command.count; ++k) {
        int32_t x = saturate(int64_t{command.x} + int64_t{k} * command.dx);
        int32_t y = saturate(int64_t{command.y} + int64_t{k} * command.dy);
        int64_t due = tick + int64_t{k} * command.every;
        if (due == tick) {
          host.spawn(command.move, command.ai, command.shot, x, y);
          continue;
        }
        if (followers_.size() >= kMaxPendingFollowers) {
          host.refuse_spawn(command.move, x, y);
          continue;
        }
        Follower follower{due, command.move, command.ai, command.shot, x, y};
        auto at = std::upper_bound(followers_.begin(), followers_.end(), due,
                                   [](int64_t d, const Follower &f) { return d < f.due; });
        followers_.insert(at, follower);
      }
      break;
    case Op::Wait:
      wait_until_ = tick + command.value;
      break;
    case Op::WaitClear:
      waiting_for_clear_ = true;
      clear_deadline_ = command.value < 0 ? -1 : tick + command.value;
      break;
    case Op::SetDifficulty:
      host.set_difficulty(command.value);
      break;
    case Op::AddDifficulty:
      host.set_difficulty(saturate(int64_t{host.difficulty()} + command.value));
      break;
    case Op::Repeat:
      if (command.value == 0) {
        pc_ = static_cast<size_t>(command.partner) + 1;
      } else {
        loops_.push_back(Loop{pc_ - 1, command.value == ScriptCommand::kForever
                                           ? -1
                                           : int64_t{command.value} - 1});
      }
      break;
    case Op::End: {
      Loop &loop = loops_.back();
      if (loop.remaining != 0) {
        if (loop.remaining > 0) --loop.remaining;
        pc_ = loop.repeat + 1;
      } else {
        loops_.pop_back();
      }
      break;
    }
  }
}

}  // namespace brumvik::game
