// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "gamepad.h"

#include "brumvik/game/game.h"

namespace brumvik::play {

namespace {

constexpr Sint16 kStickDeadZone = 12000;   // of 32767: a stick at rest reads a little
constexpr Sint16 kTriggerPressed = 16000;  // half way down

}  // namespace

uint32_t pad_button_bits(SDL_GameControllerButton button) {
    using namespace brumvik::game;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kInputLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kInputRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kInputUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kInputDown;
        case SDL_CONTROLLER_BUTTON_A: return kInputFire;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kInputSlow;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kInputWeaponNext;
        case SDL_CONTROLLER_BUTTON_Y: return kInputBomb;
        default: return 0;
    }
}

Gamepads::Gamepads() { ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

Gamepads::~Gamepads() {
    for (auto &[id, pad] : pads_) SDL_GameControllerClose(pad);
    if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Command Gamepads::on_event(const SDL_Event &event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController *pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad != nullptr)
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return Command::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(event.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            return Command::None;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
            tapped_ |= pad_button_bits(button);
            if (button == SDL_CONTROLLER_BUTTON_START) return Command::Pause;
            if (button == SDL_CONTROLLER_BUTTON_BACK) return Command::Back;
            if (button == SDL_CONTROLLER_BUTTON_A) return Command::Start;
            if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) return Command::Up;
            if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) return Command::Down;
            if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) return Command::Left;
            if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return Command::Right;
            if (button == SDL_CONTROLLER_BUTTON_Y) return Command::Options;
            if (button == SDL_CONTROLLER_BUTTON_B) return Command::Cancel;
            return Command::None;
        }
        default: return Command::None;
    }
}

uint32_t Gamepads::take_frame_input() {
    using namespace brumvik::game;
    uint32_t input = tapped_;
    tapped_ = 0;
    for (auto &[id, pad] : pads_) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            auto button = static_cast<SDL_GameControllerButton>(b);
            if (SDL_GameControllerGetButton(pad, button)) input |= pad_button_bits(button);
        }
        Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (x < -kStickDeadZone) input |= kInputLeft;
        if (x > kStickDeadZone) input |= kInputRight;
        if (y < -kStickDeadZone) input |= kInputUp;
        if (y > kStickDeadZone) input |= kInputDown;
        if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed)
            input |= kInputFire;
        if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed)
            input |= kInputSlow;
    }
    return input;
}

}  // namespace brumvik::play
