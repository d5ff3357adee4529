// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Scripted key presses for automated runs: a text file of lines
//
//   FRAME KEY down|up|tap      # e.g. "0 Space tap", "10 Left down"
//
// KEY is an SDL key name ("Left", "Space", "Z", "Left Shift", "Tab", "2").
// At the start of frame FRAME the key goes down or up (tap: down, then up at
// the next frame) through SDL's own event queue, as a real key would.
//
//   FRAME Pad BUTTON down|up|tap    # e.g. "10 Pad dpleft down", "0 Pad a tap"
//   FRAME Pad AXIS VALUE            # e.g. "10 Pad leftx -32000"
//
// press a game controller's buttons (SDL's names: a, b, x, y, back, start,
// leftshoulder, dpup, dpleft, ...) and move its axes (leftx, lefty,
// righttrigger, ...), on a virtual controller that the script plugs in at
// its first frame, so that the game reads it as it reads a real one.
//
//   FRAME Click X Y                 # e.g. "12 Click 400 272"
//
// clicks the left mouse button at the window's point (X, Y), and
//
//   FRAME Mouse down|move|up X Y    # e.g. "10 Mouse down 400 560"
//
// presses, moves and releases it there (a drag).
#ifndef BRUMVIK_PLAY_KEY_SCRIPT_H
#define BRUMVIK_PLAY_KEY_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace brumvik::play {

class KeyScript {
public:
    KeyScript() = default;
    ~KeyScript();
    KeyScript(const KeyScript &) = delete;
    KeyScript &operator=(const KeyScript &) = delete;

    // False with *error "file:line: what was expected" if the text is not one.
    bool parse(const std::string &text, const std::string &name, std::string *error);
    // Posts the key events due at this frame.
    void post(int64_t frame) const;

private:
    enum class Kind { Key, PadButton, PadAxis, Click, MouseDown, MouseMove, MouseUp };
    struct Action {
        int64_t frame;
        SDL_Scancode key;
        bool down;
        Kind kind = Kind::Key;
        int pad_control = 0;  // SDL_GameControllerButton or SDL_GameControllerAxis
        int16_t value = 0;    // of an axis
        int x = 0, y = 0;     // of a click or the mouse
    };
    std::string read_line(int64_t frame, const std::vector<std::string> &rest,
                          std::vector<Action> *actions);
    bool has_pad_ = false;
    mutable SDL_Joystick *pad_ = nullptr;  // the virtual controller, once plugged in
    std::vector<Action> actions_;
};

}  // namespace brumvik::play

#endif
