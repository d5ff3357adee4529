// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Recorded games: everything needed to play a game again, frame by frame.
//
// A recording is a text file:
//
//   brumvik-recording 4
//   seed 12345
//   difficulty 0
//   script "my script.txt" 9f3c2a1b0d4e5f60   (name, FNV-1a 64 of its text in hex)
//   frames 5000
//   interrupted "SIGINT"                      (only when the run was cut short)
//   rules 2                                   (the game's rules, GameConfig::rules)
//   rewinds 2 1830 2410                       (only after a rewind: how many, and the
//                                              frame each went back from)
//   inputs
//   16*120 20*8 17 0*3 2064*40 ...
//   steering                                  (only if a frame is steered: kInputSteer)
//   380,500*12 383,497 390,488*3 ...          (each steered frame's target X,Y, in order)
//   checkpoints 60                            (optional: frames between state hashes)
//   9a3f00c2d41e7b55 0c1d2e3f40516273 ...     (Game::state_hash after frames 60, 120, ...)
//   end
//
// The header is one `key value...` line per key, each key at most once, in any
// order; `seed`, `difficulty` and `script` are required. A quoted word is
// written between double quotes with \\, \", \t, \n, \r and \xHH escapes (bytes
// from 0x80 up stand for themselves), so any file name survives the trip.
// Each input token is a frame's input mask (see Input in game.h), optionally
// followed by *N for N frames in a row; tokens are separated by spaces or line
// breaks. Lines starting with '#' are comments. Playing the masks in order on a
// Game made from the same script, seed and difficulty gives the same game
// (play_frame below), each steered frame with its target.
//
// The steering section gives one target per input that has kInputSteer, in
// frame order, as X,Y (0 to BRUMVIK_PLAYER_MAX_X, 0 to BRUMVIK_PLAYER_MAX_Y),
// optionally followed by *N for N steered frames in a row with that target.
//
// Version 3 (still read) has no steering: no kInputSteer in its inputs, no
// `steering` section. A recording without a `rules` line, as every one before
// version 3, was played under kFirstRules. Version 2 (still read) has no `rules`, no
// `rewinds` and no bomb bit in its inputs. Version 1 (still read) has no quoting, no `interrupted`
// line and no checkpoints; its script name is one word. The checkpoints let a replay check itself
// (check_replay in verify.h): a recording written before the first checkpoint, or with
// checkpoint_interval 0, has none.
#ifndef BRUMVIK_GAME_RECORDING_H
#define BRUMVIK_GAME_RECORDING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::game {

// A recording holds at most this many frames (about 9 days at 60 per second),
// checked before anything is allocated for them.
inline constexpr uint64_t kMaxRecordedFrames = 50'000'000;
// Frames between checkpoints at most: no longer than a recording can be.
inline constexpr int32_t kMaxCheckpointInterval = static_cast<int32_t>(kMaxRecordedFrames);

struct Recording {
    uint64_t seed = 0;
    int32_t start_difficulty = 0;
    std::string script_name;
    uint64_t script_hash = 0;
    std::vector<uint32_t> inputs;  // one per frame
    std::string interrupted;       // why the run stopped early ("SIGINT", ...); empty: it did not
    // The game's state hash (Game::state_hash) after every checkpoint_interval
    // frames, for replays to check themselves; none in version 1.
    int32_t checkpoint_interval = 0;
    std::vector<uint64_t> checkpoints;
    int32_t rules =
        kCurrentRules;  // the game's rules (GameConfig::rules); kFirstRules before version 3
    std::vector<int64_t> rewinds;  // the frame from which each rewind went back (Game::rewinds)
    // The steered frames' targets where they change (Game::steering); a frame
    // is steered when its input has kInputSteer.
    std::vector<SteerPoint> steering;

    // The target of a steered frame: that of the last point at or before it.
    Steer target_of(size_t frame) const;

    // The recording of a game played so far.
    static Recording of(const Game &game);
    GameConfig config() const {
        GameConfig c{seed, start_difficulty};
        c.rules = rules;
        return c;
    }
};

// Plays frame `frame` of the recording on the game, steered if it was; what
// Game::step returns.
bool play_frame(Game &game, const Recording &recording, size_t frame);

// Written in the current format version.
std::string format_recording(const Recording &recording);

// Reads a recording of any version; name is what the message calls it. On
// failure returns false and sets *error to "name:line: what was expected".
bool parse_recording(std::string_view text, std::string_view name, Recording *out,
                     std::string *error);

// A word in double quotes with the escapes above, and back (false: malformed).
std::string quote_word(std::string_view word);
bool unquote_word(std::string_view quoted, std::string *out);

}  // namespace brumvik::game

#endif
