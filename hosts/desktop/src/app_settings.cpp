// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The options screen: volume, palette, shake, hit-stop and key bindings, each change
// applied at once and saved beside the high scores.
#include <algorithm>
#include <cstdio>

#include "app.h"
#include "layout.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr int kKeysPagePitch = 27;  // the key page's rows, closer than the other screens'
constexpr int kKeysPageTop = 40;
constexpr int kLabelWidth = 16;  // characters: the menus' text is monospaced
constexpr int kKeyWidth = 14;
constexpr int kMarkWidth = 2;                                // "> " before the chosen row
constexpr size_t kMainPageLines = kSettingsMenu.size() + 3;  // the title and two lines of help
constexpr size_t kKeysPageLines = kKeysRows + 2;             // the title and a line of help
constexpr size_t kPauseLines = kPauseMenu.size() + 2;

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string key_label(SDL_Scancode key) {
    return key == SDL_SCANCODE_UNKNOWN ? "-" : SDL_GetScancodeName(key);
}

Line menu_line(const std::string &text, bool chosen) {
    return {std::string(chosen ? "> " : "  ") + text + (chosen ? " <" : "  "), false,
            chosen ? std::optional<Rgb>(palette().ship) : std::nullopt};
}

}  // namespace

void App::open_settings() {
    settings_from_ = screen_;
    settings_menu_ = SettingsMenu{};
    screen_ = Screen::Options;
}

// The saved setting, unless the command line chose for this run: --hit-stop,
// or --unpaced (one frame one tick), which has them off.
void App::use_hit_stop() {
    hit_stop_on_ = options_.hit_stop.value_or(!options_.unpaced && settings_.hit_stop);
    hit_stop_.clear();  // a hold under way ends with the change
}

SDL_Point App::field_shake(const game::View &view) const {
    return settings_.shake ? effects_.shake(view, hit_stop_.held()) : SDL_Point{0, 0};
}

void App::on_settings_command(Command command) {
    SettingsMenu &m = settings_menu_;
    if (m.keys_page) {
        on_keys_page_command(command);
        return;
    }
    const int n = static_cast<int>(kSettingsMenu.size());
    const SettingsChoice choice = kSettingsMenu[static_cast<size_t>(m.row)].choice;
    switch (command) {
        case Command::Up: m.row = (m.row + n - 1) % n; break;
        case Command::Down: m.row = (m.row + 1) % n; break;
        case Command::Left: change_setting(choice, -1); break;
        case Command::Right: change_setting(choice, 1); break;
        case Command::Start:
            if (choice == SettingsChoice::Keys) m = SettingsMenu{true, 0, 0, false};
            else if (choice == SettingsChoice::Back) screen_ = settings_from_;
            else change_setting(choice, 0);  // Enter and A step on, round
            break;
        case Command::Back:
        case Command::Cancel:
        case Command::Pause: screen_ = settings_from_; break;
        default: break;
    }
}

// step -1 and 1 are Left and Right; 0 is Enter, which goes round.
void App::change_setting(SettingsChoice choice, int step) {
    switch (choice) {
        case SettingsChoice::Volume: {
            int volume = audio_.volume_percent() + (step == 0 ? kVolumeStep : step * kVolumeStep);
            if (step == 0 && volume > 100) volume = 0;
            audio_.change_volume(std::clamp(volume, 0, 100) - audio_.volume_percent());
            audio_.play(Sound::Wave);  // heard at once, at the new volume
            break;
        }
        case SettingsChoice::Palette: settings_.colour_blind = !settings_.colour_blind; break;
        case SettingsChoice::Shake: settings_.shake = !settings_.shake; break;
        case SettingsChoice::HitStop:
            settings_.hit_stop = !settings_.hit_stop;
            use_hit_stop();
            break;
        case SettingsChoice::Keys:
        case SettingsChoice::Back: return;
    }
    store_settings();
}

void App::on_keys_page_command(Command command) {
    SettingsMenu &m = settings_menu_;
    if (m.waiting) {  // a pad's button while a key is awaited: no key this time
        m.waiting = false;
        show_notice("KEY UNCHANGED");
        return;
    }
    switch (command) {
        case Command::Up: m.row = (m.row + kKeysRows - 1) % kKeysRows; break;
        case Command::Down: m.row = (m.row + 1) % kKeysRows; break;
        case Command::Left:
        case Command::Right: m.slot = 1 - m.slot; break;
        case Command::Start:
            if (m.row < kActionCount) {
                m.waiting = true;
                show_notice("PRESS THE KEY FOR " +
                            std::string(kActions[static_cast<size_t>(m.row)].label));
            } else if (m.row == kRestoreKeysRow) {
                settings_.keys = KeyBindings{};
                store_settings();
                show_notice("DEFAULT KEYS");
            } else {
                m = SettingsMenu{false, static_cast<int>(SettingsChoice::Keys), 0, false};
            }
            break;
        case Command::Back:
        case Command::Cancel:
        case Command::Pause:
            m = SettingsMenu{false, static_cast<int>(SettingsChoice::Keys), 0, false};
            break;
        default: break;
    }
}

bool App::on_settings_key(SDL_Scancode key) {
    SettingsMenu &m = settings_menu_;
    if (screen_ != Screen::Options || !m.waiting) return false;
    if (key == SDL_SCANCODE_ESCAPE) {
        m.waiting = false;
        show_notice("KEY UNCHANGED");
        return true;
    }
    const Action action = kActions[static_cast<size_t>(m.row)].action;
    if (!settings_.keys.bind(action, m.slot, key)) {
        show_notice(std::string(SDL_GetScancodeName(key)) + " IS THE GAME'S OWN: ANOTHER KEY");
        return true;
    }
    m.waiting = false;
    store_settings();
    show_notice(std::string(kActions[static_cast<size_t>(m.row)].label) + ": " +
                SDL_GetScancodeName(key));
    return true;
}

void App::store_settings() {
    use_palette(settings_.colour_blind ? game::kColourBlindPalette : game::kStandardPalette);
    if (!options_.volume_percent) {  // --volume is the command line's, for this run only
        settings_.volume_percent = audio_.volume_percent();
        settings_.muted = audio_.muted();
    }
    std::string error;
    if (!save_settings(settings_path_, settings_, &error))
        std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
}

void App::on_click(int window_x, int window_y) {
    double field_x = 0, field_y = 0;
    if (!field_point(window_x, window_y, &field_x, &field_y)) return;
    const int x = static_cast<int>(field_x);
    const int y = static_cast<int>(field_y);
    SettingsMenu &m = settings_menu_;
    if (screen_ == Screen::Naming) {
        on_name_click(x, y);
    } else if (screen_ == Screen::Paused) {
        const int line = overlay_line_at(y, kPauseLines);
        if (line < 1 || line > static_cast<int>(kPauseMenu.size())) return;
        pause_choice_ = line - 1;
        choose_in_pause_menu();
    } else if (screen_ == Screen::Options && !m.keys_page) {
        const int line = overlay_line_at(y, kMainPageLines);
        if (line < 1 || line > static_cast<int>(kSettingsMenu.size())) return;
        m.row = line - 1;
        // The volume goes down left of the middle and up right of it.
        if (kSettingsMenu[static_cast<size_t>(m.row)].choice == SettingsChoice::Volume)
            change_setting(SettingsChoice::Volume, x < BRUMVIK_FIELD_WIDTH / 2 ? -1 : 1);
        else on_settings_command(Command::Start);
    } else if (screen_ == Screen::Options) {
        const int line = overlay_line_at(y, kKeysPageLines, kKeysPageTop, kKeysPagePitch);
        if (line < 1 || line > kKeysRows) return;
        m.waiting = false;
        m.row = line - 1;
        // The row's text is centred: its second key's column starts after the mark, the label and
        // the first key.
        const int row_chars = 2 * kMarkWidth + kLabelWidth + kKeysPerAction * kKeyWidth;
        const int char_w = text_.width("M", TextSize::Line);
        const int second = BRUMVIK_FIELD_WIDTH / 2 - row_chars * char_w / 2 +
                           (kMarkWidth + kLabelWidth + kKeyWidth) * char_w;
        m.slot = x >= second ? 1 : 0;
        on_keys_page_command(Command::Start);
    }
}

void App::draw_settings() {
    const SettingsMenu &m = settings_menu_;
    if (!m.keys_page) {
        std::vector<Line> lines{{"OPTIONS", true}};
        for (size_t i = 0; i < kSettingsMenu.size(); ++i) {
            std::string value;
            switch (kSettingsMenu[i].choice) {
                case SettingsChoice::Volume:
                    value = audio_.muted() ? "muted (M)"
                                           : std::to_string(audio_.volume_percent()) + "%";
                    break;
                case SettingsChoice::Palette:
                    value = settings_.colour_blind ? "colour-blind" : "standard";
                    break;
                case SettingsChoice::Shake: value = settings_.shake ? "on" : "off"; break;
                case SettingsChoice::HitStop: value = settings_.hit_stop ? "on" : "off"; break;
                case SettingsChoice::Keys:
                case SettingsChoice::Back: break;
            }
            lines.push_back(
                menu_line(padded(kSettingsMenu[i].label, kLabelWidth) + padded(value, kKeyWidth),
                          static_cast<int>(i) == m.row));
        }
        lines.push_back({"Up/Down choose   Left/Right, Enter or a click change   Esc back"});
        lines.push_back({"pad: d-pad, A change, B back (its buttons stay as they are)"});
        draw_overlay(renderer_, text_, lines);
        return;
    }
    std::vector<Line> lines{{"KEYS", true}};
    for (int row = 0; row < kKeysRows; ++row) {
        const bool chosen = row == m.row;
        std::string text;
        if (row < kActionCount) {
            const ActionInfo &info = kActions[static_cast<size_t>(row)];
            text = padded(info.label, kLabelWidth);
            for (int slot = 0; slot < kKeysPerAction; ++slot) {
                std::string key = key_label(settings_.keys.key(info.action, slot));
                if (chosen && slot == m.slot) key = m.waiting ? "[ ? ]" : "[" + key + "]";
                text += padded(key, kKeyWidth);
            }
        } else {
            text = padded(row == kRestoreKeysRow ? "RESTORE DEFAULTS" : "BACK",
                          kLabelWidth + kKeysPerAction * kKeyWidth);
        }
        lines.push_back(menu_line(text, chosen));
    }
    lines.push_back({m.waiting
                         ? "Press the new key (Esc: keep the old one)"
                         : "Enter or a click: new key   Left/Right: first or second   Esc back"});
    draw_overlay(renderer_, text_, lines, kKeysPageTop, kKeysPagePitch);
}

}  // namespace brumvik::play
