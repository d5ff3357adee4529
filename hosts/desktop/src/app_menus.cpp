// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The App's screens and menus: what the commands do on each, the pause
// menu, and the text drawn over the field.
#include "app.h"
#include "hud.h"
#include "layout.h"
#include "palette.h"

namespace brumvik::play {

namespace {

constexpr int kTitleTop = 70;          // field rows of the title's lines
constexpr int kTableTop = 330;         // and of the high-score table below them
constexpr int kStatusAboveTable = 28;  // the leaderboard's last answer, above the table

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

// The leaderboard's last answer, between the screen's lines and its table.
void App::draw_leaderboard_status() {
    if (!leaderboard_.enabled()) return;
    text_.draw(renderer_, leaderboard_.status(), TextSize::Small, palette().ship,
               BRUMVIK_FIELD_WIDTH / 2, kTableTop - kStatusAboveTable, Align::Centre);
}

}  // namespace brumvik::play
