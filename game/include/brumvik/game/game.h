// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The reference game: everything a host keeps around the brumvik library.
//
// A Game owns its own BrumvikWorld, the 24-slot Enemy array, the player's
// position, fire cooldown and weapon, score, lives (3 at the start),
// difficulty and a running wave script. step() is one frame: it applies the
// weapon choice of the input, calls BrumvikMovePlayerAndShoot, then
// BrumvikUpdateGameObjects, then runs the script, and refreshes the view.
// The game is over when lives fall to 0 or below, or when the script has
// finished and the field is empty. Games are independent: any number may run
// in one process, each on one thread at a time.
//
// Seeding: the world's random source is seeded with the game's seed before the
// first frame, and the script's variations are drawn from the game's own
// generator started from it, so the same script, seed, start difficulty, rules
// and inputs give the same game on every build.
//
// Rules: the first rules (kFirstRules, what every recording before format 3
// was played under) lose a life with the library's 60 ticks of invulnerability
// and nothing else. The current rules add fair deaths and scoring:
// - a lost life clears the enemy bullets within kDeathClearRadius of the ship,
//   which is away for kRespawnFrames, then back at the start with a shield:
//   invulnerable kRespawnFrames + kShieldFrames in all, its bomb restocked;
// - a bomb (kInputBomb, kBombsPerLife a life) clears every enemy bullet and
//   shields the ship for at least kBombShieldFrames;
// - kills within kChainFrames of the last one make a chain; every
//   kKillsPerMultiplier kills of it raise the multiplier by one, up to
//   kMostMultiplier: a kill scores 100 times it; a lost life breaks the chain;
// - a life is won at each score of kExtendScores, then every kExtendEvery.
//
// Steering (either rules): a frame played with a target (step(input, Steer))
// places the ship at the target, held to the field, instead of moving it by
// the direction bits, which that frame ignores; kInputSlow does not slow it
// (the host still draws the hit box), and shields and invulnerability are
// untouched. While the ship is away after a lost life the target is ignored:
// the ship comes back at the start. A paused host plays no frame and so
// steers nothing. Every target is kept with the inputs (steering()).
#ifndef BRUMVIK_GAME_GAME_H
#define BRUMVIK_GAME_GAME_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <brumvik.h>

#include "brumvik/game/script.h"

namespace brumvik::game {

inline constexpr int kEnemySlots = BRUMVIK_MAX_ENEMIES;
inline constexpr int kBulletSlots = BRUMVIK_MAX_BULLETS;
inline constexpr int kMovePatterns = BRUMVIK_MOVE_PATTERN_COUNT;
inline constexpr int kWeapons = BRUMVIK_WEAPON_COUNT;
inline constexpr int32_t kStartLives = 3;
inline constexpr int32_t kStartX = 380;  // player start, bottom centre
inline constexpr int32_t kStartY = 500;
inline constexpr int32_t kPlayerSpeed = 6;  // pixels per held direction and frame
inline constexpr int32_t kSlowSpeed = 3;    // with kInputSlow held

inline constexpr int32_t kFirstRules = 1;
inline constexpr int32_t kCurrentRules = 2;
inline constexpr int32_t kDeathClearRadius = 160;  // px around the ship a lost life clears
inline constexpr int32_t kRespawnFrames = 45;
inline constexpr int32_t kShieldFrames = 150;        // after the ship is back
inline constexpr int32_t kRespawnClearRadius = 120;  // px around the start cleared on return
inline constexpr int32_t kBombsPerLife = 1;
inline constexpr int32_t kBombShieldFrames = 60;
inline constexpr int32_t kChainFrames = 90;
inline constexpr int32_t kKillsPerMultiplier = 5;
inline constexpr int32_t kMostMultiplier = 8;
inline constexpr int32_t kKillScore = 100;  // the library's, per kill
inline constexpr int32_t kExtendScores[] = {20000, 60000, 120000};
inline constexpr int32_t kExtendEvery = 100000;  // after the last of kExtendScores

// Input of one frame. The low five bits are the library's own mask; the rest
// are the game's. Weapon bits select that weapon on the frame they are held
// (the lowest wins if several are); kInputWeaponNext cycles spread -> weave ->
// twin -> spread on the frame it is first pressed (held frames do nothing more).
enum Input : uint32_t {
    kInputLeft = BRUMVIK_KEY_LEFT,
    kInputUp = BRUMVIK_KEY_UP,
    kInputRight = BRUMVIK_KEY_RIGHT,
    kInputDown = BRUMVIK_KEY_DOWN,
    kInputFire = BRUMVIK_KEY_FIRE,
    kInputSlow = 32,  // move at kSlowSpeed instead of kPlayerSpeed
    kInputWeaponSpread = 64,
    kInputWeaponWeave = 128,
    kInputWeaponTwin = 256,
    kInputWeaponNext = 512,
    kInputBomb = 1024,   // on the frame it is first pressed (current rules)
    kInputSteer = 2048,  // the frame has a target (set by step(input, Steer), never by hand)
};
inline constexpr uint32_t kInputMask = 4095;  // every meaningful bit; others are ignored

// A steered frame's target: where the ship is placed (see Steering above).
struct Steer {
    int32_t x = 0, y = 0;
    bool operator==(const Steer &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Steer &o) const { return !(*this == o); }
};
// The target of every steered frame from `frame` on, up to the next point:
// targets are kept only where they change.
struct SteerPoint {
    int64_t frame = 0;
    Steer to;
    bool operator==(const SteerPoint &o) const { return frame == o.frame && to == o.to; }
};
// The target held to the field the library allows the ship.
Steer held_to_field(Steer target);

// The start difficulties the tools, recordings and environments accept: 0
// (the rules' own start) to this.
inline constexpr int32_t kMaxStartDifficulty = 1000;

struct GameConfig {
    uint64_t seed = 0;
    int32_t start_difficulty = 0;
    bool keep_inputs = true;  // false: inputs() stays empty and a frame never allocates for it
    // Frames between the state hashes kept for the recording (checkpoints());
    // 0 keeps none. None are kept without keep_inputs either.
    int32_t checkpoint_interval = 60;
    int32_t rules = kCurrentRules;  // kFirstRules or kCurrentRules (see above)
};

// Something that happened during one frame, for effects and sounds.
struct Event {
    enum class Kind {
        Spawned,       // an enemy entered the field (slot, pattern, x, y)
        SpawnRefused,  // the script spawned onto a full array: nothing placed (one event
                       // for refusals in a row; counts() has each)
        Destroyed,     // a player bullet destroyed the enemy (score + 100)
        Rammed,        // the enemy hit the player and vanished (a life lost)
        Escaped,       // the enemy left the field and was culled
        PlayerHit,     // the player lost a life (slot = the rammer, -1 for a bullet; x, y = player
                       // position)
        Volley,        // the player fired (pattern = weapon)
        WaveStarted,   // the script began a wave (slot = wave number)
        DifficultyChanged,  // (slot = new difficulty)
        GameOver,
        Bomb,         // the player set off a bomb (x, y = ship; slot = bullets cleared)
        Respawned,    // the ship is back at the start after a lost life (slot = bullets cleared)
        Extend,       // a life won (slot = the score it was won at)
        ChainBroken,  // the chain ended (slot = its length)
    };
    Kind kind;
    int32_t slot = -1;
    int32_t pattern = -1;  // the enemy's move_pattern at spawn, or the weapon
    int32_t x = 0, y = 0;
    int32_t bullet = -1;  // PlayerHit by a bullet: the enemy bullet's slot
};

// A short lower-case name: "spawned", "spawn-refused", "destroyed", ...
const char *event_name(Event::Kind kind);

// Counts over the whole game, for summaries. Enemies are counted by the
// move_pattern they were spawned with (patterns 1, 2 and 12 change theirs).
struct Counts {
    std::array<int64_t, kMovePatterns> spawned{};
    std::array<int64_t, kMovePatterns> destroyed{};  // by player bullets
    std::array<int64_t, kMovePatterns> rammed{};     // by contact with the player
    std::array<int64_t, kMovePatterns> escaped{};    // culled outside the field
    int64_t spawns_refused = 0;
    int64_t hits_taken = 0;  // lives lost, either way
    int64_t enemy_bullets_fired = 0;
    std::array<int64_t, kWeapons> volleys{};  // by weapon
    int64_t waves = 0;

    int64_t total_spawned() const;
    int64_t total_destroyed() const;
    int64_t total_rammed() const;
    int64_t total_escaped() const;
    int64_t total_volleys() const;
};

// What a front end draws, as it stands after the last frame.
struct View {
    int64_t tick = 0;  // frames played
    int32_t px = kStartX, py = kStartY;
    int32_t weapon = BRUMVIK_WEAPON_SPREAD;
    int32_t cooldown = 0;
    int32_t lives = kStartLives;
    int32_t score = 0;
    int32_t difficulty = 0;
    int32_t invincible = 0;  // frames of invulnerability left; draw the ship blinking
    int64_t hit_tick = -1;   // the tick at which the last life was lost (-1: none yet)
    int32_t wave = 0;        // waves begun so far (0 before the first)
    // The current rules' own (all 0 under the first rules):
    int32_t respawn = 0;      // frames until the ship is back; draw no ship while > 0
    int32_t bombs = 0;        // left this life
    int32_t chain = 0;        // kills in the running chain
    int32_t chain_left = 0;   // frames in which a kill goes on with it
    int32_t multiplier = 1;   // what a kill is worth, in hundreds
    int32_t next_extend = 0;  // the score that wins the next life
    std::string wave_name;
    bool over = false;
    bool script_finished = false;
    std::array<Enemy, kEnemySlots> enemies{};          // draw where active != 0
    std::array<int32_t, kEnemySlots> spawn_pattern{};  // move_pattern each slot was spawned with
    std::array<int32_t, kBulletSlots> pb_kind{}, pb_x{}, pb_y{};    // player bullets, kind 0 = free
    std::array<int32_t, kBulletSlots> eb_active{}, eb_x{}, eb_y{};  // enemy bullets
};

// A view's enemy bullets, kept to see how far each moved in a frame.
struct EnemyBullets {
    std::array<int32_t, kBulletSlots> active{}, x{}, y{};
    void take(const View &view) {
        active = view.eb_active;
        x = view.eb_x;
        y = view.eb_y;
    }
};

// A game as it stands after a frame, lean enough to keep one a frame (a
// rewind ring, replay keyframes, rollback checks): its world as a library
// save and the host's side of it. The bullets of the view are not kept: they
// come back from the world.
struct GameSnapshot {
    std::vector<unsigned char> world;  // BrumvikSaveWorld
    int64_t tick = 0;
    int32_t px = 0, py = 0, weapon = 0, cooldown = 0, lives = 0, score = 0, difficulty = 0;
    int32_t wave = 0;
    int32_t respawn = 0, bombs = 0, chain = 0, chain_left = 0, multiplier = 1, next_extend = 0;
    int64_t hit_tick = -1;
    std::string wave_name;
    bool over = false, script_finished = false;
    uint32_t previous_input = 0;
    std::array<Enemy, kEnemySlots> enemies{};
    std::array<int32_t, kEnemySlots> spawn_pattern{};
    Counts counts;
    ScriptProgress script;
};

// The first value in which two snapshots differ, as text ("enemy bullet 17
// vx: 3.0999999999999996 vs 3.1", "score: 1200 vs 1300"), the first's value
// first; empty when they agree.
std::string describe_difference(const GameSnapshot &a, const GameSnapshot &b);

class Game {
public:
    // The game keeps its own copy of the script. Throws std::bad_alloc if no
    // world can be made.
    Game(const Script &script, const GameConfig &config);
    ~Game();
    Game(Game &&) noexcept;
    Game &operator=(Game &&) noexcept;
    // A copy is the whole game as it stands (its world through a save, the
    // script's progress, view, counts, inputs); each copy then plays on alone.
    Game(const Game &other);
    Game &operator=(const Game &other);

    // Starts a new game on the same script, in the memory this one holds: once
    // a game has grown to its largest frame, frames and restarts allocate
    // nothing (with keep_inputs off).
    void restart(const GameConfig &config);

    // Plays one frame with this input; returns false (and does nothing) once the
    // game is over. kInputSteer in `input` is ignored here.
    bool step(uint32_t input) { return step(input, nullptr); }
    // The same; if this frame ends the game, the enemy bullets as they stood
    // before it are taken into before_end (so that a host wanting the bullets
    // before a run's last frame takes them itself only where it knows the run
    // ends, not at every frame).
    bool step(uint32_t input, EnemyBullets *before_end);
    // The same, steered: the ship is placed at `to` (see Steering above), and
    // the frame's input keeps kInputSteer.
    bool step(uint32_t input, Steer to);

    // The game as it stands, into a snapshot (whose memory is reused), and back
    // to a snapshot of this game or of a copy of it: the frames played after it
    // leave the inputs and the checkpoints, and the game goes on from there.
    // restore() returns false, changing nothing, if the snapshot's world does
    // not load. (A game taken forward to a snapshot of a copy lacks the inputs
    // of the frames it skipped.)
    void save(GameSnapshot *into) const;
    bool restore(const GameSnapshot &from);
    // The same, to a snapshot of another game played with these inputs and
    // steering, whose checkpoints were these: the game's own become their first
    // snapshot-tick inputs, the steering before that tick and the checkpoints
    // up to there (as many as are given).
    bool restore(const GameSnapshot &from, const std::vector<uint32_t> &inputs,
                 const std::vector<SteerPoint> &steering, const std::vector<uint64_t> &checkpoints);
    // A player's rewind: restore(to) that the game remembers in rewinds(),
    // which a recording carries and a score table checks; steps back with no
    // frame played between them make one rewind. False as restore.
    bool rewind(const GameSnapshot &to);
    // The frame from which each rewind so far went back, oldest first.
    const std::vector<int64_t> &rewinds() const { return rewinds_; }

    // A 64-bit hash of everything that decides how the game goes on: the
    // world's (BrumvikHashWorld) folded with the enemies, the ship, cooldown,
    // weapon, score, lives, difficulty, the last input and the script's
    // progress. The same on every platform for the same game.
    uint64_t state_hash() const;
    // state_hash() after every checkpoint_interval frames so far (see GameConfig).
    const std::vector<uint64_t> &checkpoints() const { return checkpoints_; }

    bool over() const { return view_.over; }
    const View &view() const { return view_; }
    const Counts &counts() const { return counts_; }
    const std::vector<Event> &events() const { return events_; }     // of the last frame
    const std::vector<uint32_t> &inputs() const { return inputs_; }  // every frame's input so far
    // The targets of the steered frames so far, where they changed (kept with the inputs).
    const std::vector<SteerPoint> &steering() const { return steering_; }
    const GameConfig &config() const { return config_; }
    const Script &script() const;

private:
    struct Impl;
    struct ScriptHooks;  // what the script may do to the game
    void note_volley();
    void note_tick_events();
    void note_enemy_gone(Event::Kind kind, int slot);
    bool field_empty() const;
    void run_script();
    void spawn(int32_t move, int32_t ai, int32_t shot, int32_t x, int32_t y);
    void begin_wave(const std::string &name);
    void set_difficulty(int32_t difficulty);
    void refresh_bullets();
    void start();
    bool play(uint32_t input, const Steer *to, EnemyBullets *before_end);
    uint32_t before_move(uint32_t input);
    void lose_life();
    void score_kill();
    void after_tick();

    std::unique_ptr<Impl> impl_;
    GameConfig config_;
    View view_;
    Counts counts_;
    std::vector<Event> events_;
    std::vector<uint32_t> inputs_;
    std::vector<SteerPoint> steering_;
    std::vector<uint64_t> checkpoints_;
    std::vector<int64_t> rewinds_;
    int64_t rewound_to_ = -1;  // where the last rewind went back to
};

}  // namespace brumvik::game

#endif
