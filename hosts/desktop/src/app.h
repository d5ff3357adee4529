// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The running program: screens, the game and whoever plays it, the fixed
// 60 Hz timestep paced to the display, hit-stop, drawing and the files
// written for automation.
#ifndef BRUMVIK_PLAY_APP_H
#define BRUMVIK_PLAY_APP_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "brumvik/game/bot.h"
#include "brumvik/game/drag.h"
#include "brumvik/game/game.h"
#include "brumvik/game/timeline.h"
#include "effects.h"
#include "field_art.h"
#include "gamepad.h"
#include "hit_stop.h"
#include "high_scores.h"
#include "key_script.h"
#include "keyboard.h"
#include "leaderboard.h"
#include "name_entry.h"
#include "options.h"
#include "overlays.h"
#include "pacing.h"
#include "pause_menu.h"
#include "session.h"
#include "settings.h"
#include "settings_menu.h"
#include "sound.h"
#include "text.h"

namespace brumvik::play {

class App {
public:
    // `frame` is a kFrameWidth x kFrameHeight render-target texture (the HUD's
    // strip over the 800 x 600 field); every frame is drawn into it and then
    // scaled into the window.
    App(Options options, Session session, SDL_Renderer *renderer, SDL_Texture *field, Text &text,
        const KeyScript *key_script);

    // Runs until the player quits or --frames have passed; the exit code.
    int run();

private:
    enum class Screen { Title, Playing, Paused, Naming, Options, Over };
    enum class Ending { Defeated, Cleared, ReplayEnded };

    void handle_events();
    void on_key(const SDL_KeyboardEvent &key);
    void on_command(Command command, bool confirms);
    void on_name_key(const SDL_KeyboardEvent &key);
    void on_name_button(SDL_GameControllerButton button);
    void on_name_click(int x, int y);
    void keep_name();            // the name entered goes into the table
    void show_after_game();      // the name entry, or the game-over screen
    std::string player() const;  // the name a game is submitted under
    void draw_name_entry();
    void toggle_fullscreen();
    void toggle_pause();
    void choose_in_pause_menu();
    void quit_to_title();
    // The options screen (app_settings.cpp).
    void open_settings();
    void on_settings_command(Command command);
    bool on_settings_key(SDL_Scancode key);  // true when the key went to a binding
    void change_setting(SettingsChoice choice, int step);
    void on_keys_page_command(Command command);
    void store_settings();  // applies the settings and writes them to their file
    void use_hit_stop();    // the run's hit-stop: the setting's, or the command line's
    void draw_settings();
    void on_click(int window_x, int window_y);  // the menus' entries, with the mouse
    SDL_Point field_shake(const game::View &view) const;  // none when shake is off
    void tick_clock();  // one tick of the 60 Hz clock: a step, or a frame held
    void step();
    uint32_t next_input();
    void play_frame();
    void on_mouse(const SDL_Event &event);
    bool field_point(int window_x, int window_y, double *x, double *y) const;
    void collect_effects();
    bool rewind_frame();  // while Backspace is held: one frame back
    void skip_to_replay_start();
    void start_game();
    void end_game();  // keeps what is to be kept of the game being left
    void save_recording();
    void record_score();
    void drop_unsound_scores();  // entries whose recordings do not reach them
    void watch(size_t place);    // plays the recording of a high score back
    void stop_watching();
    // `between`: a frame between the last two ticks, that far from the previous one.
    void draw_frame(std::optional<double> between = std::nullopt);
    void show_notice(std::string text);
    void update_quiet();
    void draw_screen_text();
    void draw_leaderboard_status();
    bool slow_shown() const;
    bool showing_game() const;  // a game's field is drawn, under a menu or not
    void present();
    void wait_until(uint64_t count) const;  // on the performance counter
    void note_present_interval();           // finds a vsync that does not wait
    uint64_t display_frame_counts() const;  // one frame of the display, in counts
    bool write_automation_files();
    const char *screen_name() const;

    Options options_;
    Session session_;
    SDL_Renderer *renderer_;
    SDL_Texture *field_;
    Text &text_;
    const KeyScript *key_script_;
    std::string settings_path_;  // beside the high scores
    Settings settings_;  // as saved; --volume and --hit-stop may override them for the run

    Screen screen_;
    int pause_choice_ = 0;  // the pause menu's highlighted entry
    SettingsMenu settings_menu_;
    Screen settings_from_ = Screen::Title;  // where the options screen goes back to
    int dying_ = 0;         // frames of the last explosion still to show
    std::unique_ptr<game::Game> game_;
    game::Bot bot_;
    size_t replay_next_ = 0;
    Ending ending_ = Ending::Defeated;
    bool recorded_ = false;  // this game's recording is written
    Keyboard keyboard_;
    game::Drag drag_;  // the mouse's (or a finger's) drag flying the ship
    Gamepads pads_;
    Effects effects_;
    uint32_t last_input_ = 0;  // the input of the last frame played
    HitStop hit_stop_;
    bool hit_stop_on_ = true;  // in this run
    game::View previous_view_;  // the view before the last tick, to draw between the two
    bool blendable_ = false;    // the last clock tick played a game tick after previous_view_
    game::RewindRing rewind_;  // the last ten seconds, one snapshot a frame
    int64_t frame_ = 0;        // ticks of the 60 Hz clock so far, held ones too
    int64_t script_frame_ = 0;  // ... but for frames held: what key scripts count
    int64_t held_frames_ = 0;   // frames held by hit-stops
    // Pacing: the clock, whether vsync paces the presents, what was presented.
    uint64_t counts_per_second_ = 1;
    uint64_t run_started_ = 0;
    bool vsync_ = false;
    int display_hz_ = 60;
    uint64_t last_present_ = 0;
    int quick_presents_ = 0;     // presents in a row too quick for any display
    int64_t presented_ = 0;      // frames presented
    int64_t repeated_ = 0;       // ... showing what the frame before showed
    int64_t last_drawn_frame_ = -1;
    double last_drawn_between_ = -1.0;
    int64_t sky_frame_ = 0;    // stands still while paused
    bool running_ = true;
    bool hidden_ = false;  // the window is minimised or hidden
    Audio audio_;
    HighScores scores_;
    Leaderboard leaderboard_;  // a server's board, with --scores
    bool scored_ = false;      // this game's score has been judged for the table
    int last_place_ = 0;       // where the last game entered the table (1-10), 0 if not
    // While the last game's table entry is being named: the name so far,
    // and the entry's recording, which tells it from every other.
    std::optional<NameEntry> naming_;
    std::string naming_recording_;
    int64_t naming_from_ = 0;  // the frame from which the name entry takes input
    // While a high score's recording plays: what the session was before.
    bool watching_ = false;
    std::optional<game::Recording> own_replay_;
    game::GameConfig own_config_;
    bool own_seed_fixed_ = false;
    std::string notice_;     // a passing message on the HUD
    std::string hud_right_;  // what the HUD's right-hand side showed last
    int64_t notice_until_ = 0;
};

}  // namespace brumvik::play

#endif
