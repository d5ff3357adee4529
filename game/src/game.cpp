// One frame of the reference game: player, world, script, in that order.
#include "brumvik/game/game.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>

#include "script_runner.h"

namespace brumvik::game {
namespace {

// An enemy the library culls has left this box (the bounds are inclusive).
constexpr int32_t kCullLeft = -100, kCullRight = 900, kCullTop = -100, kCullBottom = 700;
// The contact test of the library: an enemy this close to the player rams it.
constexpr int32_t kContactLeft = -29, kContactRight = 39, kContactReach = 19;
constexpr int32_t kScorePerKill = 100;

bool outside_cull_box(const Enemy &e) {
  return e.x < kCullLeft || e.x > kCullRight || e.y < kCullTop || e.y > kCullBottom;
}

bool touches_player(const Enemy &e, int32_t px, int32_t py) {
  // The contact test sees the enemy before this tick's integration.
  int32_t x = e.x - e.vx / 100, y = e.y - e.vy / 100;
  return x >= px + kContactLeft && x <= px + kContactRight && y >= py - kContactReach &&
         y <= py + kContactReach;
}

bool same_record(const Enemy &a, const Enemy &b) {
  return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy &&
         a.shot_timer == b.shot_timer && a.move_pattern == b.move_pattern;
}

int64_t sum(const std::array<int64_t, kMovePatterns> &a) {
  return std::accumulate(a.begin(), a.end(), int64_t{0});
}

int32_t weapon_for(uint32_t input, uint32_t previous_input, int32_t weapon) {
  if (input & kInputWeaponSpread) return BRUMVIK_WEAPON_SPREAD;
  if (input & kInputWeaponWeave) return BRUMVIK_WEAPON_WEAVE;
  if (input & kInputWeaponTwin) return BRUMVIK_WEAPON_TWIN;
  if ((input & kInputWeaponNext) && !(previous_input & kInputWeaponNext))
    return (weapon + 1) % kWeapons;
  return weapon;
}

// A volley needs fire held and the cooldown running out on this frame.
bool may_fire(uint32_t input, int32_t cooldown_before) {
  return (input & kInputFire) != 0 && (cooldown_before == 0 || cooldown_before == 1);
}

}  // namespace

const char *event_name(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::Spawned: return "spawned";
    case Event::Kind::SpawnRefused: return "spawn-refused";
    case Event::Kind::Destroyed: return "destroyed";
    case Event::Kind::Rammed: return "rammed";
    case Event::Kind::Escaped: return "escaped";
    case Event::Kind::PlayerHit: return "player-hit";
    case Event::Kind::Volley: return "volley";
    case Event::Kind::WaveStarted: return "wave-started";
    case Event::Kind::DifficultyChanged: return "difficulty-changed";
    case Event::Kind::GameOver: return "game-over";
  }
  return "unknown";
}

int64_t Counts::total_spawned() const { return sum(spawned); }
int64_t Counts::total_destroyed() const { return sum(destroyed); }
int64_t Counts::total_rammed() const { return sum(rammed); }
int64_t Counts::total_escaped() const { return sum(escaped); }
int64_t Counts::total_volleys() const {
  return std::accumulate(volleys.begin(), volleys.end(), int64_t{0});
}

struct Game::Impl {
  struct WorldDeleter {
    void operator()(BrumvikWorld *w) const { BrumvikDestroyWorld(w); }
  };
  std::unique_ptr<BrumvikWorld, WorldDeleter> world;
  ScriptRunner runner;
  uint32_t previous_input = 0;

  explicit Impl(const Script &script) : world(BrumvikCreateWorld()), runner(script) {
    if (!world) throw std::bad_alloc();
  }
};

Game::Game(const Script &script, const GameConfig &config)
    : impl_(std::make_unique<Impl>(script)), config_(config) {
  BrumvikWorld *world = impl_->world.get();
  BrumvikSeedRandom(world, config.seed);
  BrumvikInitGameSession(world);
  view_.difficulty = config.start_difficulty;
  run_script();
  refresh_bullets();
}

Game::~Game() = default;
Game::Game(Game &&) noexcept = default;
Game &Game::operator=(Game &&) noexcept = default;

const Script &Game::script() const { return impl_->runner.script(); }

bool Game::step(uint32_t input) {
  if (view_.over) return false;
  input &= kInputMask;
  events_.clear();
  inputs_.push_back(input);
  BrumvikWorld *world = impl_->world.get();

  view_.weapon = weapon_for(input, impl_->previous_input, view_.weapon);
  impl_->previous_input = input;
  int32_t speed = (input & kInputSlow) ? kSlowSpeed : kPlayerSpeed;
  int32_t cooldown_before = view_.cooldown;
  BrumvikMovePlayerAndShoot(world, static_cast<int32_t>(input & 31u), &view_.px, &view_.py, speed,
                            &view_.cooldown, view_.weapon);
  if (may_fire(input, cooldown_before)) note_volley();

  std::array<Enemy, kEnemySlots> before = view_.enemies;
  int32_t score_before = view_.score, lives_before = view_.lives;
  BrumvikUpdateGameObjects(world, view_.enemies.data(), kEnemySlots, view_.difficulty, view_.px,
                           view_.py, &view_.score, &view_.lives, view_.weapon);
  note_losses(before, score_before, lives_before);

  ++view_.tick;
  run_script();
  refresh_bullets();
  if (view_.lives <= 0 || (view_.script_finished && field_empty())) {
    view_.over = true;
    events_.push_back(Event{Event::Kind::GameOver});
  }
  return true;
}

void Game::note_volley() {
  std::array<int32_t, kBulletSlots> kind{}, x{}, y{}, active{}, ex{}, ey{};
  int32_t invincible = 0;
  BrumvikGetRenderData(impl_->world.get(), &invincible, kind.data(), x.data(), y.data(),
                       active.data(), ex.data(), ey.data());
  for (int i = 0; i < kBulletSlots; ++i) {
    if (view_.pb_kind[static_cast<size_t>(i)] == 0 && kind[static_cast<size_t>(i)] != 0) {
      ++counts_.volleys[static_cast<size_t>(view_.weapon)];
      events_.push_back(Event{Event::Kind::Volley, -1, view_.weapon, view_.px, view_.py});
      return;
    }
  }
}

// Tells apart why enemies vanished: culled ones are outside the field, the
// score says how many player bullets destroyed, and a lost life with one
// vanished enemy more means that one rammed the player. A destroyed enemy
// skips its turn, so its record is as it was; the rammer moved or reloaded.
void Game::note_losses(const std::array<Enemy, kEnemySlots> &before, int32_t score_before,
                       int32_t lives_before) {
  std::vector<int> vanished;
  for (int i = 0; i < kEnemySlots; ++i) {
    const Enemy &was = before[static_cast<size_t>(i)];
    const Enemy &now = view_.enemies[static_cast<size_t>(i)];
    if (was.active == 0 || now.active != 0) continue;
    if (outside_cull_box(now)) {
      note_enemy_gone(Event::Kind::Escaped, i);
    } else {
      vanished.push_back(i);
    }
  }
  int64_t kills = (static_cast<int64_t>(view_.score) - score_before) / kScorePerKill;
  bool life_lost = view_.lives < lives_before;
  int rammer = -1;
  if (life_lost && static_cast<int64_t>(vanished.size()) > kills) {
    for (int i : vanished)
      if (rammer < 0 && touches_player(view_.enemies[static_cast<size_t>(i)], view_.px, view_.py) &&
          !same_record(before[static_cast<size_t>(i)], view_.enemies[static_cast<size_t>(i)]))
        rammer = i;
    for (int i : vanished)
      if (rammer < 0 && touches_player(view_.enemies[static_cast<size_t>(i)], view_.px, view_.py))
        rammer = i;
    if (rammer < 0) rammer = vanished.back();
  }
  for (int i : vanished) note_enemy_gone(i == rammer ? Event::Kind::Rammed : Event::Kind::Destroyed, i);
  if (life_lost) {
    counts_.hits_taken += static_cast<int64_t>(lives_before) - view_.lives;
    events_.push_back(Event{Event::Kind::PlayerHit, -1, -1, view_.px, view_.py});
  }
}

void Game::note_enemy_gone(Event::Kind kind, int slot) {
  const Enemy &e = view_.enemies[static_cast<size_t>(slot)];
  int32_t pattern = view_.spawn_pattern[static_cast<size_t>(slot)];
  size_t p = static_cast<size_t>(std::clamp(pattern, 0, kMovePatterns - 1));
  if (kind == Event::Kind::Escaped) ++counts_.escaped[p];
  if (kind == Event::Kind::Destroyed) ++counts_.destroyed[p];
  if (kind == Event::Kind::Rammed) ++counts_.rammed[p];
  events_.push_back(Event{kind, slot, pattern, e.x, e.y});
}

bool Game::field_empty() const {
  return std::none_of(view_.enemies.begin(), view_.enemies.end(),
                      [](const Enemy &e) { return e.active != 0; });
}

struct Game::ScriptHooks final : ScriptHost {
  explicit ScriptHooks(Game *g) : game(g) {}
  void spawn(int32_t move, int32_t ai, int32_t shot, int32_t x, int32_t y) override {
    game->spawn(move, ai, shot, x, y);
  }
  void begin_wave(const std::string &name) override { game->begin_wave(name); }
  int32_t difficulty() const override { return game->view_.difficulty; }
  void set_difficulty(int32_t difficulty) override { game->set_difficulty(difficulty); }
  bool field_empty() const override { return game->field_empty(); }
  Game *game;
};

void Game::run_script() {
  ScriptHooks hooks(this);
  impl_->runner.run(view_.tick, hooks);
  view_.script_finished = impl_->runner.finished();
}

void Game::spawn(int32_t move, int32_t ai, int32_t shot, int32_t x, int32_t y) {
  auto free_slot = std::find_if(view_.enemies.begin(), view_.enemies.end(),
                                [](const Enemy &e) { return e.active == 0; });
  // The library takes the lowest free slot, and on a full array places nothing.
  BrumvikOrderSpawnEnemy(impl_->world.get(), view_.enemies.data(), kEnemySlots, ai, move, x, y,
                         shot);
  if (free_slot == view_.enemies.end()) {
    ++counts_.spawns_refused;
    events_.push_back(Event{Event::Kind::SpawnRefused, -1, move, x, y});
    return;
  }
  int slot = static_cast<int>(free_slot - view_.enemies.begin());
  view_.spawn_pattern[static_cast<size_t>(slot)] = move;
  ++counts_.spawned[static_cast<size_t>(std::clamp(move, 0, kMovePatterns - 1))];
  events_.push_back(Event{Event::Kind::Spawned, slot, move, x, y});
}

void Game::begin_wave(const std::string &name) {
  ++view_.wave;
  ++counts_.waves;
  view_.wave_name = name.empty() ? "Wave " + std::to_string(view_.wave) : name;
  events_.push_back(Event{Event::Kind::WaveStarted, view_.wave, -1, 0, 0});
}

void Game::set_difficulty(int32_t difficulty) {
  if (difficulty == view_.difficulty) return;
  view_.difficulty = difficulty;
  events_.push_back(Event{Event::Kind::DifficultyChanged, difficulty, -1, 0, 0});
}

void Game::refresh_bullets() {
  BrumvikGetRenderData(impl_->world.get(), &view_.invincible, view_.pb_kind.data(),
                       view_.pb_x.data(), view_.pb_y.data(), view_.eb_active.data(),
                       view_.eb_x.data(), view_.eb_y.data());
}

}  // namespace brumvik::game
