// Scripted key presses for automated runs: a text file of lines
//
//   FRAME KEY down|up|tap      # e.g. "0 Space tap", "10 Left down"
//
// KEY is an SDL key name ("Left", "Space", "Z", "Left Shift", "Tab", "2").
// At the start of frame FRAME the key goes down or up (tap: down, then up at
// the next frame) through SDL's own event queue, as a real key would.
#ifndef BRUMVIK_PLAY_KEY_SCRIPT_H
#define BRUMVIK_PLAY_KEY_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace brumvik::play {

class KeyScript {
 public:
  // False with *error "file:line: what was expected" if the text is not one.
  bool parse(const std::string &text, const std::string &name, std::string *error);
  // Posts the key events due at this frame.
  void post(int64_t frame) const;

 private:
  struct Action {
    int64_t frame;
    SDL_Scancode key;
    bool down;
  };
  std::vector<Action> actions_;
};

}  // namespace brumvik::play

#endif
