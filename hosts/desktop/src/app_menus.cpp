// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The App's screens and menus: what the commands do on each, the pause
// menu, the name entry for a table score, and the text drawn over the field.
#include "app.h"
#include "hud.h"
#include "layout.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr int kTitleTop = 70;          // field rows of the title's lines
constexpr int kTableTop = 330;         // and of the high-score table below them
constexpr int kStatusAboveTable = 28;  // the leaderboard's last answer, above the table
constexpr int kNamingTop = 50;         // the name entry's lines
constexpr int kSlotsTop = 150;         // its three slots and OK
constexpr int kSlotWidth = 56, kSlotHeight = 64, kSlotPitch = 72, kOkWidth = 72;
constexpr int kStripTop = 236;  // the characters a slot may hold
constexpr int kStripPitch = 22;
constexpr int kNameHintTop = 272;
// Where the slots and the strip begin, centred on the field.
constexpr int kSlotsLeft = (BRUMVIK_FIELD_WIDTH - (kNameLength * kSlotPitch + kOkWidth)) / 2;
constexpr int kOkLeft = kSlotsLeft + kNameLength * kSlotPitch;
constexpr int kStripLeft =
    (BRUMVIK_FIELD_WIDTH - static_cast<int>(kNameCharacters.size()) * kStripPitch) / 2;
constexpr int kStripHeight = 22;  // the band a click on the strip falls in

// The typed character a key stands for in a name, or 0: letters by the
// layout's meaning of the key, not its place.
char name_character(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>('A' + (key - SDLK_a));
    switch (key) {
        case SDLK_PERIOD:
        case SDLK_KP_PERIOD: return '.';
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return '-';
        case SDLK_EXCLAIM: return '!';
        case SDLK_QUESTION: return '?';
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY: return '*';
        default: return 0;
    }
}

}  // namespace

void App::on_command(Command command, bool confirms) {
    if (screen_ == Screen::Options) {
        on_settings_command(command);
        return;
    }
    switch (command) {
        case Command::Back:
            if (screen_ == Screen::Title) {
                running_ = false;
            } else if (screen_ == Screen::Over) {
                quit_to_title();
            } else {
                toggle_pause();  // never out of a game at once: the pause menu asks
            }
            break;
        case Command::Pause: toggle_pause(); break;
        case Command::Restart: start_game(); break;
        case Command::Start:
            if (screen_ == Screen::Paused) {
                choose_in_pause_menu();
            } else if (screen_ == Screen::Title || (screen_ == Screen::Over && confirms)) {
                start_game();
            }
            break;
        case Command::Up:
        case Command::Down:
            if (screen_ == Screen::Paused) {
                const int n = static_cast<int>(kPauseMenu.size());
                pause_choice_ = (pause_choice_ + (command == Command::Up ? n - 1 : 1)) % n;
            }
            break;
        case Command::Options:
            if (screen_ == Screen::Title || screen_ == Screen::Paused) open_settings();
            break;
        case Command::Left:
        case Command::Right:
        case Command::Cancel:
        case Command::None: break;
    }
}

// Keys on the name entry: arrows choose, Space steps on, Enter (or Esc)
// keeps the name, Backspace steps back, a letter typed goes straight in.
// Only the arrows repeat while held.
void App::on_name_key(const SDL_KeyboardEvent &event) {
    const SDL_Keysym &key = event.keysym;
    const bool arrow = key.scancode == SDL_SCANCODE_UP || key.scancode == SDL_SCANCODE_DOWN;
    if (!naming_ || frame_ < naming_from_ || (event.repeat != 0 && !arrow)) return;
    switch (key.scancode) {
        case SDL_SCANCODE_UP: naming_->up(); break;
        case SDL_SCANCODE_DOWN: naming_->down(); break;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_BACKSPACE: naming_->left(); break;
        case SDL_SCANCODE_RIGHT: naming_->right(); break;
        case SDL_SCANCODE_SPACE: naming_->fire(); break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE: naming_->confirm(); break;
        case SDL_SCANCODE_F11: toggle_fullscreen(); break;
        default:
            if (char c = name_character(key.sym)) naming_->type(c);
            break;
    }
    if (naming_->done()) keep_name();
}

// The pad on the name entry: the d-pad chooses, A steps on (and on OK keeps
// the name), B steps back, Start keeps it.
void App::on_name_button(SDL_GameControllerButton button) {
    if (!naming_ || frame_ < naming_from_) return;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: naming_->up(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: naming_->down(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_B: naming_->left(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: naming_->right(); break;
        case SDL_CONTROLLER_BUTTON_A: naming_->fire(); break;
        case SDL_CONTROLLER_BUTTON_START: naming_->confirm(); break;
        default: break;
    }
    if (naming_->done()) keep_name();
}

void App::toggle_pause() {
    if (screen_ == Screen::Playing) {
        screen_ = Screen::Paused;
        pause_choice_ = 0;
    } else if (screen_ == Screen::Paused) {
        keyboard_.forget_taps();  // keys pressed during the pause are no game input
        pads_.forget_taps();
        screen_ = Screen::Playing;
    }
}

void App::choose_in_pause_menu() {
    switch (kPauseMenu[static_cast<size_t>(pause_choice_)].choice) {
        case PauseChoice::Resume: toggle_pause(); break;
        case PauseChoice::Restart: start_game(); break;
        case PauseChoice::Options: open_settings(); break;
        case PauseChoice::QuitToTitle: quit_to_title(); break;
    }
}

void App::quit_to_title() {
    end_game();
    stop_watching();
    screen_ = Screen::Title;
}

void App::draw_screen_text() {
    if (screen_ == Screen::Options) {
        draw_settings();
        return;
    }
    if (screen_ == Screen::Title) {
        const std::string &title = session_.script.title();
        std::string seed = session_.seed_fixed ? "seed " + std::to_string(session_.config.seed)
                                               : "a new seed every game";
        std::vector<ScoreEntry> best = scores_.of_script(session_.script.hash());
        draw_overlay(renderer_, text_,
                     {{"BRUMVIK", true},
                      {title.empty() ? session_.script.name() : title},
                      {std::string(settings_.keys == KeyBindings{} ? "Enter or Space" : "Enter") +
                       ": play  O: options  Esc: quit" +
                       std::string(best.empty() ? "" : "  1-0: watch a high score")},
                      {settings_.keys == KeyBindings{}
                           ? "Arrows/WASD/pad move  Space/Z fire  1 2 3 Tab weapon  Shift slow"
                           : "Your own keys: see OPTIONS, KEYS   Arrows/pad move"},
                      {settings_.keys == KeyBindings{}
                           ? "X bomb (one a life)  P/Esc pause menu  R restart  M mute  - + volume"
                           : "Esc pause menu  M mute  - + volume"},
                      {seed + ", difficulty " + std::to_string(session_.config.start_difficulty)}},
                     kTitleTop);
        if (leaderboard_.enabled()) draw_leaderboard(renderer_, text_, leaderboard_, kTableTop);
        else draw_score_table(renderer_, text_, best, kTableTop, 0);
        draw_leaderboard_status();
        return;
    }
    const game::View &view = game_->view();
    if (screen_ == Screen::Paused) {
        std::vector<Line> lines{{"PAUSED", true}};
        for (size_t i = 0; i < kPauseMenu.size(); ++i) {
            const bool chosen = static_cast<int>(i) == pause_choice_;
            lines.push_back(
                {std::string(chosen ? "> " : "  ") + kPauseMenu[i].label + (chosen ? " <" : "  "),
                 false, chosen ? std::optional<Rgb>(palette().ship) : std::nullopt});
        }
        lines.push_back({"Up/Down choose, Enter/Space/A select, Esc/P/Start play on"});
        draw_overlay(renderer_, text_, lines);
    } else if (screen_ == Screen::Naming) {
        draw_name_entry();
    } else if (screen_ == Screen::Over) {
        const char *headline = ending_ == Ending::Cleared       ? "CAMPAIGN CLEARED"
                               : ending_ == Ending::ReplayEnded ? "END OF RECORDING"
                                                                : "GAME OVER";
        std::optional<Rgb> colour;
        if (ending_ == Ending::Defeated) colour = palette().warning;
        std::string place =
            last_place_ > 0 ? "  -  high score #" + std::to_string(last_place_) : "";
        draw_overlay(renderer_, text_,
                     {{headline, true, colour},
                      {"final score " + std::to_string(view.score) + place, false,
                       last_place_ > 0 ? std::optional<Rgb>(palette().ship) : std::nullopt},
                      {"wave " + std::to_string(view.wave) + ", " + time_text(view.tick) +
                       " played, weapon " + weapon_name(view.weapon)},
                      {"seed " + std::to_string(session_.config.seed)},
                      {"Enter or R: play again      Esc: title"}},
                     kTitleTop);
        draw_score_table(renderer_, text_, scores_.of_script(session_.script.hash()), kTableTop,
                         last_place_);
        draw_leaderboard_status();
    }
}

// A click on a slot puts the cursor there, on a character of the strip types
// it, on OK keeps the name. (x, y): the field's point.
void App::on_name_click(int x, int y) {
    if (!naming_ || frame_ < naming_from_) return;
    if (y >= kSlotsTop && y < kSlotsTop + kSlotHeight) {
        if (x >= kOkLeft && x < kOkLeft + kOkWidth) naming_->confirm();
        for (int i = 0; i < kNameLength; ++i)
            if (x >= kSlotsLeft + i * kSlotPitch && x < kSlotsLeft + i * kSlotPitch + kSlotWidth)
                naming_->move_to(i);
    } else if (y >= kStripTop - kStripHeight / 4 && y < kStripTop + kStripHeight &&
               x >= kStripLeft) {
        const auto at = static_cast<size_t>((x - kStripLeft) / kStripPitch);
        if (at < kNameCharacters.size()) naming_->type(kNameCharacters[at]);
    }
    if (naming_->done()) keep_name();
}

// Three slots and OK, the cursor's in the ship's colour, the characters a
// slot may hold below them, and the table with the entry being named.
void App::draw_name_entry() {
    const game::View &view = game_->view();
    draw_overlay(
        renderer_, text_,
        {{"NEW HIGH SCORE", true},
         {"#" + std::to_string(last_place_) + "  with " + std::to_string(view.score) + " points"},
         {"ENTER YOUR NAME"}},
        kNamingTop);
    const int left = kSlotsLeft;
    const auto box = [&](int x, int w, bool chosen) {
        const Rgb c = chosen ? palette().ship : palette().hud_dim;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        for (int inset = 0; inset < (chosen ? 3 : 1); ++inset) {
            SDL_Rect r{x + inset, kSlotsTop + inset, w - 2 * inset, kSlotHeight - 2 * inset};
            SDL_RenderDrawRect(renderer_, &r);
        }
        return c;
    };
    const int title_h = text_.height(TextSize::Title);
    for (int i = 0; i < kNameLength; ++i) {
        const int x = left + i * kSlotPitch;
        const Rgb c = box(x, kSlotWidth, naming_->cursor() == i);
        text_.draw(renderer_, std::string(1, naming_->name()[static_cast<size_t>(i)]),
                   TextSize::Title, naming_->cursor() == i ? c : palette().hud_text,
                   x + kSlotWidth / 2, kSlotsTop + (kSlotHeight - title_h) / 2, Align::Centre);
    }
    const int ok_x = kOkLeft;
    const Rgb ok = box(ok_x, kOkWidth, naming_->on_ok());
    text_.draw(renderer_, "OK", TextSize::Line, naming_->on_ok() ? ok : palette().hud_text,
               ok_x + kOkWidth / 2, kSlotsTop + (kSlotHeight - text_.height(TextSize::Line)) / 2,
               Align::Centre);

    const char shown =
        naming_->on_ok() ? 0 : naming_->name()[static_cast<size_t>(naming_->cursor())];
    for (size_t i = 0; i < kNameCharacters.size(); ++i) {
        const bool at = kNameCharacters[i] == shown;
        text_.draw(renderer_, std::string(1, kNameCharacters[i]),
                   at ? TextSize::Hud : TextSize::Small, at ? palette().ship : palette().hud_dim,
                   kStripLeft + static_cast<int>(i) * kStripPitch + kStripPitch / 2, kStripTop,
                   Align::Centre);
    }
    text_.draw(renderer_, "Up/Down letter   Left/Right move   or type it   Enter/Start: OK",
               TextSize::Small, palette().hud_text, BRUMVIK_FIELD_WIDTH / 2, kNameHintTop,
               Align::Centre);
    std::vector<ScoreEntry> best = scores_.of_script(session_.script.hash());
    if (last_place_ > 0 && static_cast<size_t>(last_place_) <= best.size())
        best[static_cast<size_t>(last_place_ - 1)].name = naming_->name();
    draw_score_table(renderer_, text_, best, kTableTop, last_place_);
}

// The leaderboard's last answer, between the screen's lines and its table.
void App::draw_leaderboard_status() {
    if (!leaderboard_.enabled()) return;
    text_.draw(renderer_, leaderboard_.status(), TextSize::Small, palette().ship,
               BRUMVIK_FIELD_WIDTH / 2, kTableTop - kStatusAboveTable, Align::Centre);
}

}  // namespace brumvik::play
