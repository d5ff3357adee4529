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
      checkpoints_(other.checkpoints_) {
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
    checkpoints_ = other.checkpoints_;
    return *this;
}

void Game::restart(const GameConfig &config) {
    config_ = config;
    const std::vector<unsigned char> &new_world = new_world_save();
    BrumvikLoadWorld(impl_->world.get(), new_world.data(), new_world.size());
    impl_->runner.restart();
    impl_->previous_input = 0;
    std::string wave_name = std::move(view_.wave_name);  // keeps its memory
    wave_name.clear();
    view_ = View{};
    view_.wave_name = std::move(wave_name);
    counts_ = Counts{};
    events_.clear();
    inputs_.clear();
    checkpoints_.clear();
    start();
}

// The same start for a new game and a restarted one: a seeded world with an
// empty field, then the script's first frame.
void Game::start() {
    BrumvikWorld *world = impl_->world.get();
    BrumvikSeedRandom(world, config_.seed);
    BrumvikInitGameSession(world);
    view_.difficulty = config_.start_difficulty;
    run_script();
    refresh_bullets();
}

const Script &Game::script() const { return impl_->runner.script(); }

bool Game::step(uint32_t input) {
    if (view_.over) return false;
    input &= kInputMask;
    events_.clear();
    if (config_.keep_inputs) inputs_.push_back(input);
    BrumvikWorld *world = impl_->world.get();

    view_.weapon = weapon_for(input, impl_->previous_input, view_.weapon);
    impl_->previous_input = input;
    int32_t speed = (input & kInputSlow) ? kSlowSpeed : kPlayerSpeed;
    int32_t cooldown_before = view_.cooldown;
    BrumvikMovePlayerAndShoot(world, static_cast<int32_t>(input & BRUMVIK_KEY_MASK), &view_.px,
                              &view_.py, speed, &view_.cooldown, view_.weapon);
    if (may_fire(input, cooldown_before)) note_volley();

    BrumvikUpdateGameObjects(world, view_.enemies.data(), kEnemySlots, view_.difficulty, view_.px,
                             view_.py, &view_.score, &view_.lives, view_.weapon);
    note_tick_events();

    ++view_.tick;
    run_script();
    refresh_bullets();
    if (view_.lives <= 0 || (view_.script_finished && field_empty())) {
        view_.over = true;
        events_.push_back(Event{Event::Kind::GameOver});
    }
    const int64_t every = config_.checkpoint_interval;
    if (config_.keep_inputs && every > 0 && view_.tick % every == 0)
        checkpoints_.push_back(state_hash());
    return true;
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
    const int64_t every = config_.checkpoint_interval;
    const size_t checkpoints = every > 0 ? static_cast<size_t>(from.tick / every) : 0;
    if (checkpoints_.size() > checkpoints) checkpoints_.resize(checkpoints);
    return true;
}

bool Game::restore(const GameSnapshot &from, const std::vector<uint32_t> &inputs,
                   const std::vector<uint64_t> &checkpoints) {
    if (!restore(from)) return false;
    if (!config_.keep_inputs) return true;
    const auto played = std::min(static_cast<size_t>(from.tick), inputs.size());
    inputs_.assign(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(played));
    const int64_t every = config_.checkpoint_interval;
    const size_t passed =
        std::min(every > 0 ? static_cast<size_t>(from.tick / every) : 0, checkpoints.size());
    checkpoints_.assign(checkpoints.begin(),
                        checkpoints.begin() + static_cast<std::ptrdiff_t>(passed));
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
