// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "key_script.h"

#include <optional>
#include <sstream>
#include <string_view>

namespace brumvik::play {

namespace {

// What the last word of a line does to its key or button: pressed, released,
// or pressed and released on the next frame.
struct Stroke {
    std::string_view word;
    bool press, release_next;
};
constexpr Stroke kStrokes[] = {{"down", true, false}, {"up", false, false}, {"tap", true, true}};

const Stroke *stroke_named(const std::string &word) {
    for (const Stroke &s : kStrokes)
        if (s.word == word) return &s;
    return nullptr;
}

std::optional<int64_t> frame_number(const std::string &word) {
    try {
        size_t used = 0;
        const int64_t frame = std::stoll(word, &used);
        if (used == word.size() && frame >= 0) return frame;
    } catch (const std::exception &) {}
    return std::nullopt;
}

std::optional<int16_t> axis_value(const std::string &word) {
    try {
        size_t used = 0;
        const int value = std::stoi(word, &used);
        if (used == word.size() && value >= -32768 && value <= 32767)
            return static_cast<int16_t>(value);
    } catch (const std::exception &) {}
    return std::nullopt;
}

}  // namespace

// One line: FRAME, then 'Pad BUTTON|AXIS STROKE|VALUE', 'Click X Y', 'Mouse STROKE X Y' or
// 'KEY NAME STROKE';
// returns an empty string or what was wrong.
std::string KeyScript::read_line(int64_t frame, const std::vector<std::string> &rest,
                                 std::vector<Action> *actions) {
    if (rest.size() < 2) return "expected a key name and down, up or tap";
    const std::string &last = rest.back();
    if (rest.front() == "Mouse") {
        const std::optional<int16_t> x = rest.size() == 4 ? axis_value(rest[2]) : std::nullopt;
        const std::optional<int16_t> y = rest.size() == 4 ? axis_value(rest[3]) : std::nullopt;
        const Kind kind = rest[1] == "down"   ? Kind::MouseDown
                          : rest[1] == "move" ? Kind::MouseMove
                                              : Kind::MouseUp;
        if (!x || !y || (kind == Kind::MouseUp && rest[1] != "up"))
            return "expected 'Mouse down|move|up X Y', a window point";
        Action a{frame, SDL_SCANCODE_UNKNOWN, kind != Kind::MouseUp, kind};
        a.x = *x;
        a.y = *y;
        actions->push_back(a);
        return "";
    }
    if (rest.front() == "Pad") {
        if (rest.size() != 3) return "expected 'Pad BUTTON down|up|tap' or 'Pad AXIS VALUE'";
        const auto button = SDL_GameControllerGetButtonFromString(rest[1].c_str());
        if (button != SDL_CONTROLLER_BUTTON_INVALID) {
            const Stroke *s = stroke_named(last);
            if (s == nullptr) return "expected down, up or tap, got '" + last + "'";
            actions->push_back({frame, SDL_SCANCODE_UNKNOWN, s->press, Kind::PadButton, button, 0});
            if (s->release_next)
                actions->push_back(
                    {frame + 1, SDL_SCANCODE_UNKNOWN, false, Kind::PadButton, button, 0});
            has_pad_ = true;
            return "";
        }
        const auto axis = SDL_GameControllerGetAxisFromString(rest[1].c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID)
            return "unknown controller button or axis '" + rest[1] + "'";
        const std::optional<int16_t> value = axis_value(last);
        if (!value) return "expected an axis value from -32768 to 32767, got '" + last + "'";
        actions->push_back({frame, SDL_SCANCODE_UNKNOWN, false, Kind::PadAxis, axis, *value});
        has_pad_ = true;
        return "";
    }
    if (rest.front() == "Click") {
        if (rest.size() != 3) return "expected 'Click X Y'";
        const std::optional<int16_t> x = axis_value(rest[1]), y = axis_value(rest[2]);
        if (!x.has_value() || !y.has_value() || x.value() < 0 || y.value() < 0)
            return "expected 'Click X Y' with X and Y from 0 to 32767";
        Action click{frame, SDL_SCANCODE_UNKNOWN, true, Kind::Click};
        click.x = x.value();
        click.y = y.value();
        actions->push_back(click);
        return "";
    }
    std::string key_name;
    for (size_t i = 0; i + 1 < rest.size(); ++i) key_name += (i ? " " : "") + rest[i];
    const SDL_Scancode key = SDL_GetScancodeFromName(key_name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return "unknown key '" + key_name + "'";
    const Stroke *s = stroke_named(last);
    if (s == nullptr) return "expected down, up or tap, got '" + last + "'";
    actions->push_back({frame, key, s->press});
    if (s->release_next) actions->push_back({frame + 1, key, false});
    return "";
}

bool KeyScript::parse(const std::string &text, const std::string &name, std::string *error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<Action> actions;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string first;
        if (!(words >> first)) continue;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        const std::optional<int64_t> frame = frame_number(first);
        const std::string wrong = frame ? read_line(*frame, rest, &actions)
                                        : "expected a frame number, got '" + first + "'";
        if (!wrong.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + wrong;
            return false;
        }
    }
    actions_ = std::move(actions);
    return true;
}

// The controller goes with SDL's joystick subsystem, which may be gone first.
KeyScript::~KeyScript() = default;

void KeyScript::post(int64_t frame) const {
    if (has_pad_ && pad_ == nullptr) {
        // A scripted run's window may never have the focus (headless, say),
        // without which SDL drops controller input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "brumvik key-script controller";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) pad_ = SDL_JoystickOpen(index);
    }
    for (const Action &a : actions_) {
        if (a.frame != frame) continue;
        if (a.kind == Kind::PadButton) {
            if (pad_ != nullptr) SDL_JoystickSetVirtualButton(pad_, a.pad_control, a.down ? 1 : 0);
            continue;
        }
        if (a.kind == Kind::PadAxis) {
            if (pad_ != nullptr) SDL_JoystickSetVirtualAxis(pad_, a.pad_control, a.value);
            continue;
        }
        SDL_Event event{};
        if (a.kind == Kind::MouseMove) {
            event.type = SDL_MOUSEMOTION;
            event.motion.x = a.x;
            event.motion.y = a.y;
            SDL_PushEvent(&event);
            continue;
        }
        if (a.kind == Kind::MouseDown || a.kind == Kind::MouseUp) {
            event.type = a.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = a.down ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = a.x;
            event.button.y = a.y;
            SDL_PushEvent(&event);
            continue;
        }
        if (a.kind == Kind::Click) {
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                event.type = type;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.button.clicks = 1;
                event.button.x = a.x;
                event.button.y = a.y;
                SDL_PushEvent(&event);
            }
            continue;
        }
        event.type = a.down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = a.down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = a.key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(a.key);
        SDL_PushEvent(&event);
    }
}

}  // namespace brumvik::play
