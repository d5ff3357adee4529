// Recorded games: everything needed to play a game again, frame by frame.
//
// A recording is a text file:
//
//   brumvik-recording 1
//   seed 12345
//   difficulty 0
//   script default 9f3c2a1b0d4e5f60     (name, FNV-1a 64 of its text in hex)
//   frames 5000
//   inputs
//   16*120 20*8 17 0*3 ...
//   end
//
// Each input token is a frame's input mask (see Input in game.h), optionally
// followed by *N for N frames in a row; tokens are separated by spaces or line
// breaks. Lines starting with '#' are comments. Playing the masks in order on a
// Game made from the same script, seed and difficulty gives the same game.
#ifndef BRUMVIK_GAME_RECORDING_H
#define BRUMVIK_GAME_RECORDING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::game {

struct Recording {
  uint64_t seed = 0;
  int32_t start_difficulty = 0;
  std::string script_name;
  uint64_t script_hash = 0;
  std::vector<uint32_t> inputs;  // one per frame

  // The recording of a game played so far.
  static Recording of(const Game &game);
  GameConfig config() const { return GameConfig{seed, start_difficulty}; }
};

std::string format_recording(const Recording &recording);

// Reads a recording; name is what the message calls it. On failure returns
// false and sets *error to "name:line: what was expected".
bool parse_recording(std::string_view text, std::string_view name, Recording *out,
                     std::string *error);

}  // namespace brumvik::game

#endif
