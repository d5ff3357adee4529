#include "key_script.h"

#include <sstream>

namespace brumvik::play {

bool KeyScript::parse(const std::string &text, const std::string &name, std::string *error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<Action> actions;
    while (std::getline(lines, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        auto fail = [&](const std::string &what) {
            *error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        int64_t frame = 0;
        try {
            size_t used = 0;
            frame = std::stoll(first, &used);
            if (used != first.size() || frame < 0)
                return fail("expected a frame number, got '" + first + "'");
        } catch (const std::exception &) {
            return fail("expected a frame number, got '" + first + "'");
        }
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        if (rest.size() < 2) return fail("expected a key name and down, up or tap");
        std::string action = rest.back();
        if (rest.front() == "Pad") {
            if (rest.size() != 3)
                return fail("expected 'Pad BUTTON down|up|tap' or 'Pad AXIS VALUE'");
            SDL_GameControllerButton button =
                SDL_GameControllerGetButtonFromString(rest[1].c_str());
            SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(rest[1].c_str());
            if (button != SDL_CONTROLLER_BUTTON_INVALID) {
                if (action != "down" && action != "up" && action != "tap")
                    return fail("expected down, up or tap, got '" + action + "'");
                Action a{frame, SDL_SCANCODE_UNKNOWN, action != "up", Kind::PadButton, button, 0};
                actions.push_back(a);
                if (action == "tap")
                    actions.push_back(
                        {frame + 1, SDL_SCANCODE_UNKNOWN, false, Kind::PadButton, button, 0});
            } else if (axis != SDL_CONTROLLER_AXIS_INVALID) {
                int value = 0;
                try {
                    value = std::stoi(action);
                } catch (const std::exception &) {
                    return fail("expected an axis value from -32768 to 32767, got '" + action +
                                "'");
                }
                if (value < -32768 || value > 32767)
                    return fail("expected an axis value from -32768 to 32767, got '" + action +
                                "'");
                actions.push_back({frame, SDL_SCANCODE_UNKNOWN, false, Kind::PadAxis, axis,
                                   static_cast<int16_t>(value)});
            } else {
                return fail("unknown controller button or axis '" + rest[1] + "'");
            }
            has_pad_ = true;
            continue;
        }
        std::string key_name;
        for (size_t i = 0; i + 1 < rest.size(); ++i) key_name += (i ? " " : "") + rest[i];
        SDL_Scancode key = SDL_GetScancodeFromName(key_name.c_str());
        if (key == SDL_SCANCODE_UNKNOWN) return fail("unknown key '" + key_name + "'");
        if (action == "down" || action == "tap") actions.push_back({frame, key, true});
        if (action == "up") actions.push_back({frame, key, false});
        if (action == "tap") actions.push_back({frame + 1, key, false});
        if (action != "down" && action != "up" && action != "tap")
            return fail("expected down, up or tap, got '" + action + "'");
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
        event.type = a.down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = a.down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = a.key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(a.key);
        SDL_PushEvent(&event);
    }
}

}  // namespace brumvik::play
