// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// One frame of the reference game: player, world, script, in that order.
#include "brumvik/game/game.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>

#include "brumvik/game/splitmix.h"
#include "script_runner.h"

namespace brumvik::game {
namespace {

// Room for the events of a busy frame and for the longest generated wave
// name ("Wave 2147483647"), kept from the start so that frames need not allocate.
constexpr size_t kEventsReserved = 128;
constexpr size_t kGeneratedWaveName = 16;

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

// A save of a world as BrumvikCreateWorld makes it, to make a used world new
// again: the fields of free bullet slots included.
const std::vector<unsigned char> &new_world_save() {
    static const std::vector<unsigned char> save = [] {
        std::vector<unsigned char> bytes(BrumvikGetSaveSize());
        BrumvikWorld *world = BrumvikCreateWorld();
        if (!world) throw std::bad_alloc();
        BrumvikSaveWorld(world, bytes.data(), bytes.size());
        BrumvikDestroyWorld(world);
        return bytes;
    }();
    return save;
}

// The variations' generator starts from the seed, apart from the world's
// stream (which splitmix64 also starts from the seed).
constexpr uint64_t kVariationSalt = 0x6272756D76696B21ull;  // "brumvik!"

int32_t sat_add(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{a} + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The score after `reached` that wins a life.
int32_t extend_after(int32_t reached) {
    for (int32_t score : kExtendScores)
        if (score > reached) return score;
    return sat_add(reached, kExtendEvery);
}

// A volley needs fire held and the cooldown running out on this frame.
bool may_fire(uint32_t input, int32_t cooldown_before) {
    return (input & kInputFire) != 0 && (cooldown_before == 0 || cooldown_before == 1);
}

constexpr uint32_t kDirections = kInputLeft | kInputUp | kInputRight | kInputDown;

}  // namespace

Steer held_to_field(Steer target) {
    return Steer{std::clamp(target.x, 0, BRUMVIK_PLAYER_MAX_X),
                 std::clamp(target.y, 0, BRUMVIK_PLAYER_MAX_Y)};
}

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
        case Event::Kind::Bomb: return "bomb";
        case Event::Kind::Respawned: return "respawned";
        case Event::Kind::Extend: return "extend";
        case Event::Kind::ChainBroken: return "chain-broken";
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

    std::vector<unsigned char> save;  // a save of world, for copies

    explicit Impl(const Script &script)
        : world(BrumvikCreateWorld()), runner(script), save(BrumvikGetSaveSize()) {
        if (!world) throw std::bad_alloc();
    }
    Impl(const Impl &other) : Impl(other.runner.script()) { *this = other; }
    Impl &operator=(const Impl &other) {
        if (this == &other) return *this;
        BrumvikSaveWorld(other.world.get(), save.data(), save.size());
        BrumvikLoadWorld(world.get(), save.data(), save.size());
        runner = other.runner;
        previous_input = other.previous_input;
        return *this;
    }
};

Game::Game(const Script &script, const GameConfig &config)
    : impl_(std::make_unique<Impl>(script)), config_(config) {
    events_.reserve(kEventsReserved);
    view_.wave_name.reserve(std::max(kGeneratedWaveName, impl_->runner.longest_wave_name()));
    start();
}

Game::~Game() = default;
Game::Game(Game &&) noexcept = default;
Game &Game::operator=(Game &&) noexcept = default;

Game::Game(const Game &other)
    : impl_(std::make_unique<Impl>(*other.impl_)),
      config_(other.config_),
      view_(other.view_),
      counts_(other.counts_),
      events_(other.events_),
      inputs_(other.inputs_),
      steering_(other.steering_),
      checkpoints_(other.checkpoints_),
      rewinds_(other.rewinds_),
      rewound_to_(other.rewound_to_) {
    events_.reserve(kEventsReserved);
}

Game &Game::operator=(const Game &other) {
    if (this == &other) return *this;
    if (!impl_) impl_ = std::make_unique<Impl>(other.impl_->runner.script());
    *impl_ = *other.impl_;
    config_ = other.config_;
    view_ = other.view_;
    counts_ = other.counts_;
    events_ = other.events_;
    inputs_ = other.inputs_;
    steering_ = other.steering_;
    checkpoints_ = other.checkpoints_;
    rewinds_ = other.rewinds_;
    rewound_to_ = other.rewound_to_;
    return *this;
}

void Game::restart(const GameConfig &config) {
    config_ = config;
    const std::vector<unsigned char> &new_world = new_world_save();
    BrumvikLoadWorld(impl_->world.get(), new_world.data(), new_world.size());
    impl_->previous_input = 0;
    std::string wave_name = std::move(view_.wave_name);  // keeps its memory
    wave_name.clear();
    view_ = View{};
    view_.wave_name = std::move(wave_name);
    counts_ = Counts{};
    events_.clear();
    inputs_.clear();
    steering_.clear();
    checkpoints_.clear();
    rewinds_.clear();
    rewound_to_ = -1;
    start();
}

// The same start for a new game and a restarted one: a seeded world with an
// empty field, then the script's first frame.
void Game::start() {
    BrumvikWorld *world = impl_->world.get();
    BrumvikSeedRandom(world, config_.seed);
    BrumvikInitGameSession(world);
    impl_->runner.restart(config_.seed ^ kVariationSalt);
    view_.difficulty = config_.start_difficulty;
    if (config_.rules >= kCurrentRules) {
        view_.bombs = kBombsPerLife;
        view_.next_extend = extend_after(0);
    }
    run_script();
    refresh_bullets();
}

const Script &Game::script() const { return impl_->runner.script(); }

bool Game::step(uint32_t input, EnemyBullets *before_end) {
    return play(input & ~uint32_t{kInputSteer}, nullptr, before_end);
}

bool Game::step(uint32_t input, Steer to) {
    const Steer held = held_to_field(to);
    return play(input | kInputSteer, &held, nullptr);
}

bool Game::play(uint32_t input, const Steer *to, EnemyBullets *before_end) {
    if (view_.over) return false;
    input &= kInputMask;
    events_.clear();
    if (config_.keep_inputs) {
        inputs_.push_back(input);
        if (to != nullptr && (steering_.empty() || steering_.back().to != *to))
            steering_.push_back(SteerPoint{view_.tick, *to});
    }
    BrumvikWorld *world = impl_->world.get();

    view_.weapon = weapon_for(input, impl_->previous_input, view_.weapon);
    const bool away = config_.rules >= kCurrentRules && view_.respawn > 0;
    uint32_t keys = config_.rules >= kCurrentRules ? before_move(input) : input;
    impl_->previous_input = input;
    if (to != nullptr && !away) {  // placed there, the direction bits unused
        view_.px = to->x;
        view_.py = to->y;
        keys &= ~kDirections;
    }
    int32_t speed = (input & kInputSlow) ? kSlowSpeed : kPlayerSpeed;
    int32_t cooldown_before = view_.cooldown;
    BrumvikMovePlayerAndShoot(world, static_cast<int32_t>(keys & BRUMVIK_KEY_MASK), &view_.px,
                              &view_.py, speed, &view_.cooldown, view_.weapon);
    if (may_fire(keys, cooldown_before)) note_volley();

    BrumvikUpdateGameObjects(world, view_.enemies.data(), kEnemySlots, view_.difficulty, view_.px,
                             view_.py, &view_.score, &view_.lives, view_.weapon);
    note_tick_events();
    if (config_.rules >= kCurrentRules) after_tick();

    ++view_.tick;
    run_script();
    view_.over = view_.lives <= 0 || (view_.script_finished && field_empty());
    if (view_.over && before_end) before_end->take(view_);
    refresh_bullets();
    if (view_.over) events_.push_back(Event{Event::Kind::GameOver});
    const int64_t every = config_.checkpoint_interval;
    if (config_.keep_inputs && every > 0 && view_.tick % every == 0)
        checkpoints_.push_back(state_hash());
    return true;
}

// The current rules before the ship moves: the return after a lost life and
// the bomb. Returns the keys the ship obeys (none while it is away).
uint32_t Game::before_move(uint32_t input) {
    BrumvikWorld *world = impl_->world.get();
    if (view_.respawn > 0) {
        if (--view_.respawn == 0) {
            int32_t cleared =
                BrumvikClearEnemyBullets(world, kStartX, kStartY, kRespawnClearRadius);
            events_.push_back(Event{Event::Kind::Respawned, cleared, -1, view_.px, view_.py});
        }
        return 0;
    }
    const bool bomb = (input & kInputBomb) && !(impl_->previous_input & kInputBomb);
    if (bomb && view_.bombs > 0) {
        --view_.bombs;
        int32_t cleared = BrumvikClearEnemyBullets(world, 0, 0, -1);
        int32_t invincible = 0;
        std::array<int32_t, kBulletSlots> unused{};
        BrumvikGetRenderData(world, &invincible, unused.data(), unused.data(), unused.data(),
                             unused.data(), unused.data(), unused.data());
        BrumvikSetInvincible(world, std::max(invincible, kBombShieldFrames));
        events_.push_back(Event{Event::Kind::Bomb, cleared, -1, view_.px, view_.py});
    }
    return input;
}

// The current rules after the tick: lost lives, chains, extends.
void Game::after_tick() {
    for (const Event &e : events_) {
        if (e.kind == Event::Kind::PlayerHit) lose_life();
        if (e.kind == Event::Kind::Destroyed) score_kill();
    }
    if (view_.chain_left > 0 && --view_.chain_left == 0) {
        events_.push_back(Event{Event::Kind::ChainBroken, view_.chain});
        view_.chain = 0;
        view_.multiplier = 1;
    }
    while (view_.score >= view_.next_extend && view_.next_extend > 0) {
        view_.lives = sat_add(view_.lives, 1);
        events_.push_back(Event{Event::Kind::Extend, view_.next_extend});
        const int32_t reached = view_.next_extend;
        view_.next_extend = extend_after(reached);
        if (view_.next_extend == reached) break;  // at the largest score
    }
}

void Game::lose_life() {
    if (view_.chain > 0) events_.push_back(Event{Event::Kind::ChainBroken, view_.chain});
    view_.chain = 0;
    view_.chain_left = 0;
    view_.multiplier = 1;
    if (view_.lives <= 0) return;
    BrumvikWorld *world = impl_->world.get();
    BrumvikClearEnemyBullets(world, view_.px, view_.py, kDeathClearRadius);
    BrumvikSetInvincible(world, kRespawnFrames + kShieldFrames);
    view_.px = kStartX;
    view_.py = kStartY;
    view_.respawn = kRespawnFrames;
    view_.bombs = kBombsPerLife;
}

// The library scored the kill at 100; the chain's multiplier adds the rest.
void Game::score_kill() {
    view_.chain = view_.chain_left > 0 ? sat_add(view_.chain, 1) : 1;
    view_.chain_left = kChainFrames + 1;  // counted down at the end of this frame too
    view_.multiplier = std::min(1 + view_.chain / kKillsPerMultiplier, kMostMultiplier);
    view_.score = sat_add(view_.score, int64_t{kKillScore} * (view_.multiplier - 1));
}

// A cooldown set by the move is a whole volley fired; without one, a volley
// cut short by full slots still placed a bullet where a slot was free.
void Game::note_volley() {
    bool fired = view_.cooldown > 0;
    if (!fired) {
        std::array<int32_t, kBulletSlots> kind{}, x{}, y{}, active{}, ex{}, ey{};
        int32_t invincible = 0;
        BrumvikGetRenderData(impl_->world.get(), &invincible, kind.data(), x.data(), y.data(),
                             active.data(), ex.data(), ey.data());
        for (int i = 0; i < kBulletSlots && !fired; ++i)
            fired = view_.pb_kind[static_cast<size_t>(i)] == 0 && kind[static_cast<size_t>(i)] != 0;
    }
    if (fired) {
        ++counts_.volleys[static_cast<size_t>(view_.weapon)];
        events_.push_back(Event{Event::Kind::Volley, -1, view_.weapon, view_.px, view_.py});
    }
}

// What the tick did, as the library reports it.
void Game::note_tick_events() {
    BrumvikTickEvents tick;
    BrumvikGetTickEvents(impl_->world.get(), &tick);
    for (int32_t i = 0; i < tick.gone_count; ++i) {
        const BrumvikEnemyGone &gone = tick.gone[i];
        switch (gone.cause) {
            case BRUMVIK_GONE_DESTROYED: note_enemy_gone(Event::Kind::Destroyed, gone.slot); break;
            case BRUMVIK_GONE_RAMMED: note_enemy_gone(Event::Kind::Rammed, gone.slot); break;
            case BRUMVIK_GONE_ESCAPED: note_enemy_gone(Event::Kind::Escaped, gone.slot); break;
            default: break;
        }
    }
    if (tick.ship_hit != BRUMVIK_SHIP_UNHURT) {
        ++counts_.hits_taken;
        view_.hit_tick = view_.tick + 1;  // this frame's, once it is counted
        const bool rammed = tick.ship_hit == BRUMVIK_SHIP_HIT_BY_ENEMY;
        events_.push_back(Event{Event::Kind::PlayerHit, rammed ? tick.ship_hit_by : -1, -1,
                                view_.px, view_.py, rammed ? -1 : tick.ship_hit_by});
    }
    counts_.enemy_bullets_fired += tick.enemy_bullets_fired;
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

namespace {

// Refusals in a row share one event, so that a refused spawn costs no memory.
void note_refused_spawn(Counts &counts, std::vector<Event> &events, int32_t move, int32_t x,
                        int32_t y, int64_t count = 1) {
    counts.spawns_refused += count;
    if (events.empty() || events.back().kind != Event::Kind::SpawnRefused)
        events.push_back(Event{Event::Kind::SpawnRefused, -1, move, x, y});
}

}  // namespace

struct Game::ScriptHooks final : ScriptHost {
    explicit ScriptHooks(Game *g) : game(g) {}
    void spawn(int32_t move, int32_t ai, int32_t shot, int32_t x, int32_t y) override {
        game->spawn(move, ai, shot, x, y);
    }
    void refuse_spawns(int32_t move, int32_t x, int32_t y, int64_t count) override {
        note_refused_spawn(game->counts_, game->events_, move, x, y, count);
    }
    bool field_full() const override {
        return std::none_of(game->view_.enemies.begin(), game->view_.enemies.end(),
                            [](const Enemy &e) { return e.active == 0; });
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
        note_refused_spawn(counts_, events_, move, x, y);
        return;
    }
    int slot = static_cast<int>(free_slot - view_.enemies.begin());
    view_.spawn_pattern[static_cast<size_t>(slot)] = move;
    ++counts_.spawned[static_cast<size_t>(std::clamp(move, 0, kMovePatterns - 1))];
    events_.push_back(Event{Event::Kind::Spawned, slot, move, x, y});
}

void Game::begin_wave(const std::string &name) {
    if (view_.wave < std::numeric_limits<int32_t>::max()) ++view_.wave;  // saturates
    ++counts_.waves;
    if (name.empty()) {
        view_.wave_name = "Wave ";
        view_.wave_name += std::to_string(view_.wave);  // short enough to need no allocation
    } else {
        view_.wave_name = name;
    }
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

// ---- Snapshots and the state hash ----

void Game::save(GameSnapshot *into) const {
    into->world.resize(BrumvikGetSaveSize());
    BrumvikSaveWorld(impl_->world.get(), into->world.data(), into->world.size());
    into->tick = view_.tick;
    into->px = view_.px;
    into->py = view_.py;
    into->weapon = view_.weapon;
    into->cooldown = view_.cooldown;
    into->lives = view_.lives;
    into->score = view_.score;
    into->difficulty = view_.difficulty;
    into->wave = view_.wave;
    into->respawn = view_.respawn;
    into->hit_tick = view_.hit_tick;
    into->bombs = view_.bombs;
    into->chain = view_.chain;
    into->chain_left = view_.chain_left;
    into->multiplier = view_.multiplier;
    into->next_extend = view_.next_extend;
    into->wave_name = view_.wave_name;
    into->over = view_.over;
    into->script_finished = view_.script_finished;
    into->previous_input = impl_->previous_input;
    into->enemies = view_.enemies;
    into->spawn_pattern = view_.spawn_pattern;
    into->counts = counts_;
    into->script = impl_->runner.progress();
}

bool Game::restore(const GameSnapshot &from) {
    if (BrumvikLoadWorld(impl_->world.get(), from.world.data(), from.world.size()) != BRUMVIK_OK)
        return false;
    view_.tick = from.tick;
    view_.px = from.px;
    view_.py = from.py;
    view_.weapon = from.weapon;
    view_.cooldown = from.cooldown;
    view_.lives = from.lives;
    view_.score = from.score;
    view_.difficulty = from.difficulty;
    view_.wave = from.wave;
    view_.respawn = from.respawn;
    view_.hit_tick = from.hit_tick;
    view_.bombs = from.bombs;
    view_.chain = from.chain;
    view_.chain_left = from.chain_left;
    view_.multiplier = from.multiplier;
    view_.next_extend = from.next_extend;
    view_.wave_name = from.wave_name;
    view_.over = from.over;
    view_.script_finished = from.script_finished;
    impl_->previous_input = from.previous_input;
    view_.enemies = from.enemies;
    view_.spawn_pattern = from.spawn_pattern;
    counts_ = from.counts;
    impl_->runner.resume(from.script);
    refresh_bullets();
    events_.clear();
    const auto played = static_cast<size_t>(from.tick);
    if (inputs_.size() > played) inputs_.resize(played);
    while (!steering_.empty() && steering_.back().frame >= from.tick) steering_.pop_back();
    const int64_t every = config_.checkpoint_interval;
    const size_t checkpoints = every > 0 ? static_cast<size_t>(from.tick / every) : 0;
    if (checkpoints_.size() > checkpoints) checkpoints_.resize(checkpoints);
    return true;
}

bool Game::restore(const GameSnapshot &from, const std::vector<uint32_t> &inputs,
                   const std::vector<SteerPoint> &steering,
                   const std::vector<uint64_t> &checkpoints) {
    if (!restore(from)) return false;
    if (!config_.keep_inputs) return true;
    const auto played = std::min(static_cast<size_t>(from.tick), inputs.size());
    inputs_.assign(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(played));
    const auto before =
        std::lower_bound(steering.begin(), steering.end(), from.tick,
                         [](const SteerPoint &p, int64_t frame) { return p.frame < frame; });
    steering_.assign(steering.begin(), before);
    const int64_t every = config_.checkpoint_interval;
    const size_t passed =
        std::min(every > 0 ? static_cast<size_t>(from.tick / every) : 0, checkpoints.size());
    checkpoints_.assign(checkpoints.begin(),
                        checkpoints.begin() + static_cast<std::ptrdiff_t>(passed));
    return true;
}

// Steps back one after another, with no frame played between, are one rewind.
bool Game::rewind(const GameSnapshot &to) {
    const int64_t from = view_.tick;
    const bool goes_on = !rewinds_.empty() && rewound_to_ == from;
    if (!restore(to)) return false;
    if (!goes_on) rewinds_.push_back(from);
    rewound_to_ = view_.tick;
    return true;
}

namespace {

// Folds whole numbers into a 64-bit hash, each as its 64-bit two's complement.
class Fold {
public:
    explicit Fold(uint64_t start) : h_(start) {}
    Fold &operator<<(int64_t v) {
        h_ = splitmix64_mix(h_ ^ static_cast<uint64_t>(v)) + kSplitmixStep;
        return *this;
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_;
};

}  // namespace

uint64_t Game::state_hash() const {
    Fold f(BrumvikHashWorld(impl_->world.get()));
    for (const Enemy &e : view_.enemies)
        f << e.active << e.x << e.y << e.move_pattern << e.vx << e.vy << e.shot_timer << e.ai_type
          << e.shot_pattern;
    f << view_.px << view_.py << view_.cooldown << view_.weapon << view_.score << view_.lives
      << view_.difficulty << int64_t{impl_->previous_input};
    const ScriptProgress &p = impl_->runner.progress();
    f << static_cast<int64_t>(p.pc) << p.last_tick << p.wait_until << int64_t{p.waiting_for_clear}
      << p.clear_deadline << static_cast<int64_t>(p.loops.size());
    for (const ScriptProgress::Loop &l : p.loops)
        f << static_cast<int64_t>(l.repeat) << l.remaining;
    f << static_cast<int64_t>(p.followers.size());
    for (const ScriptProgress::Follower &w : p.followers)
        f << w.due << w.move << w.ai << w.shot << w.x << w.y;
    // What earlier games did not have is folded only where it exists, so that
    // their recordings' checkpoints still hold.
    if (script().varies()) {
        f << static_cast<int64_t>(p.variation) << static_cast<int64_t>(p.mixes.size());
        for (const ScriptProgress::Mixing &m : p.mixes) {
            f << static_cast<int64_t>(m.mix) << m.entered << m.left;
            for (int32_t i = 0; i < m.left; ++i) f << m.order[static_cast<size_t>(i)];
        }
    }
    if (config_.rules >= kCurrentRules)
        f << view_.respawn << view_.bombs << view_.chain << view_.chain_left << view_.multiplier
          << view_.next_extend;
    return f.value();
}

std::string describe_difference(const GameSnapshot &a, const GameSnapshot &b) {
    char text[160];
    int32_t differing = 0;
    int32_t status = BrumvikDiffSaves(a.world.data(), a.world.size(), b.world.data(),
                                      b.world.size(), text, sizeof text, &differing);
    if (status != BRUMVIK_OK) return text;
    if (differing > 0) return text;
    auto value = [](const std::string &name, int64_t x, int64_t y) {
        return name + ": " + std::to_string(x) + " vs " + std::to_string(y);
    };
    static constexpr const char *kEnemyFields[] = {
        "active", "x", "y", "move_pattern", "vx", "vy", "shot_timer", "ai_type", "shot_pattern"};
    for (size_t i = 0; i < a.enemies.size(); ++i) {
        const Enemy &ea = a.enemies[i], &eb = b.enemies[i];
        const int32_t fa[] = {ea.active, ea.x,          ea.y,       ea.move_pattern, ea.vx,
                              ea.vy,     ea.shot_timer, ea.ai_type, ea.shot_pattern};
        const int32_t fb[] = {eb.active, eb.x,          eb.y,       eb.move_pattern, eb.vx,
                              eb.vy,     eb.shot_timer, eb.ai_type, eb.shot_pattern};
        for (size_t k = 0; k < 9; ++k)
            if (fa[k] != fb[k])
                return value("enemy " + std::to_string(i) + " " + kEnemyFields[k], fa[k], fb[k]);
    }
    const std::pair<const char *, std::pair<int64_t, int64_t>> host[] = {
        {"ship x", {a.px, b.px}},
        {"ship y", {a.py, b.py}},
        {"cooldown", {a.cooldown, b.cooldown}},
        {"weapon", {a.weapon, b.weapon}},
        {"score", {a.score, b.score}},
        {"lives", {a.lives, b.lives}},
        {"respawn", {a.respawn, b.respawn}},
        {"bombs", {a.bombs, b.bombs}},
        {"chain", {a.chain, b.chain}},
        {"chain frames left", {a.chain_left, b.chain_left}},
        {"next extend", {a.next_extend, b.next_extend}},
        {"difficulty", {a.difficulty, b.difficulty}},
        {"last input", {a.previous_input, b.previous_input}},
        {"script command", {static_cast<int64_t>(a.script.pc), static_cast<int64_t>(b.script.pc)}},
        {"script wait", {a.script.wait_until, b.script.wait_until}},
        {"script followers",
         {static_cast<int64_t>(a.script.followers.size()),
          static_cast<int64_t>(b.script.followers.size())}},
        {"tick", {a.tick, b.tick}},
    };
    for (const auto &[name, v] : host)
        if (v.first != v.second) return value(name, v.first, v.second);
    return "";
}

}  // namespace brumvik::game
