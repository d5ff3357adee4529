#include "app.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bounded_read.h"
#include "brumvik/game/recording.h"
#include "hud.h"
#include "layout.h"
#include "palette.h"
#include "snapshot.h"

namespace brumvik::play {

namespace {

// After a stall (a dragged window, a breakpoint) the game does not race to
// catch up: at most this many frames run before the clock is reset.
constexpr int64_t kMaxCatchUpFrames = 5;
constexpr int kVolumeStep = 10;        // percent per press of - or +
constexpr int64_t kNoticeFrames = 90;  // a notice stays this long on the HUD
constexpr int kTitleTop = 70;          // field rows of the title's lines
constexpr int kTableTop = 330;         // and of the high-score table below them
constexpr int kStatusAboveTable = 28;  // the leaderboard's last answer, above the table

}  // namespace

App::App(Options options, Session session, SDL_Renderer *renderer, SDL_Texture *field, Text &text,
         const KeyScript *key_script)
    : options_(std::move(options)),
      session_(std::move(session)),
      renderer_(renderer),
      field_(field),
      text_(text),
      key_script_(key_script),
      screen_(Screen::Title),
      audio_(options_.volume_percent),
      scores_(default_data_dir()),
      leaderboard_(options_.scores_server) {
    std::string error;
    if (!scores_.load(&error)) std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    leaderboard_.refresh(session_.script.hash(), session_.config.start_difficulty);
    // The bot and a recording need no title screen: they start playing at once.
    if (options_.bot || session_.replay) start_game();
}

int App::run() {
    const uint64_t ticks_per_second = SDL_GetPerformanceFrequency();
    uint64_t clock_start = SDL_GetPerformanceCounter();
    int64_t clock_frames = 0;  // frames stepped since clock_start
    bool failed = false;
    while (running_) {
        handle_events();
        uint64_t now = SDL_GetPerformanceCounter();
        auto due = static_cast<int64_t>((now - clock_start) * kFramesPerSecond / ticks_per_second);
        if (options_.unpaced) {
            due = clock_frames + 1;
        } else if (due - clock_frames > kMaxCatchUpFrames) {
            clock_start = now;
            clock_frames = 0;
            due = 1;
        }
        while (running_ && clock_frames < due) {
            if (key_script_ != nullptr) {
                key_script_->post(frame_);
                handle_events();
                if (!running_) break;
            }
            step();
            ++frame_;
            ++clock_frames;
            if (options_.frames && frame_ >= *options_.frames) {
                leaderboard_.wait();  // the last frame shows the server's answer
                draw_frame();
                failed = !write_automation_files();
                running_ = false;
            }
        }
        if (!running_) break;
        draw_frame();
        present();
        uint64_t next = clock_start + static_cast<uint64_t>(clock_frames + 1) * ticks_per_second /
                                          kFramesPerSecond;
        now = SDL_GetPerformanceCounter();
        if (!options_.unpaced && now < next)
            SDL_Delay(static_cast<uint32_t>((next - now) * 1000 / ticks_per_second));
    }
    end_game();
    return failed ? 1 : 0;
}

void App::handle_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: on_key(event.key); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN: {
                Command command = pads_.on_event(event);
                // Start also starts a game from the title or the game-over screen;
                // A (fire) only from the title.
                bool confirms = false;
                if (command == Command::Pause &&
                    (screen_ == Screen::Title || screen_ == Screen::Over)) {
                    command = Command::Start;
                    confirms = true;
                }
                on_command(command, confirms);
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    hidden_ = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SHOWN ||
                           event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    hidden_ = false;
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keyboard_.release_all();
                    if (screen_ == Screen::Playing && !options_.bot && !session_.replay)
                        screen_ = Screen::Paused;
                }
                break;
            default: break;
        }
    }
}

void App::on_key(const SDL_KeyboardEvent &key) {
    SDL_Scancode code = key.keysym.scancode;
    if (key.type == SDL_KEYUP) {
        keyboard_.release(code);
        return;
    }
    keyboard_.press(code);
    if (key.repeat != 0) return;
    // On the title, 1 to 9 and 0 play the recording of that high score.
    if (screen_ == Screen::Title && code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        watch(static_cast<size_t>(code - SDL_SCANCODE_1));
        return;
    }
    // U on the title or game-over screen submits the game just finished.
    if (code == SDL_SCANCODE_U && (screen_ == Screen::Title || screen_ == Screen::Over)) {
        leaderboard_.submit(options_.player);
        return;
    }
    switch (code) {
        case SDL_SCANCODE_M:
            audio_.toggle_mute();
            show_notice(audio_.muted() ? "SOUND OFF" : "SOUND ON");
            return;
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_KP_MINUS:
        case SDL_SCANCODE_EQUALS:
        case SDL_SCANCODE_KP_PLUS: {
            bool up = code == SDL_SCANCODE_EQUALS || code == SDL_SCANCODE_KP_PLUS;
            audio_.change_volume(up ? kVolumeStep : -kVolumeStep);
            show_notice("VOLUME " + std::to_string(audio_.volume_percent()) + "%");
            return;
        }
        default: break;
    }
    bool alt = keyboard_.held(SDL_SCANCODE_LALT) || keyboard_.held(SDL_SCANCODE_RALT);
    if (code == SDL_SCANCODE_F11 || (alt && code == SDL_SCANCODE_RETURN)) {
        toggle_fullscreen();
        return;
    }
    // Enter confirms on the game-over screen; Space or Z there may be a shot
    // fired in the last moment, and must not start a game.
    on_command(command_for(code), code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER);
}

void App::toggle_fullscreen() {
    SDL_Window *window = SDL_RenderGetWindow(renderer_);
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void App::on_command(Command command, bool confirms) {
    switch (command) {
        case Command::Back:
            if (screen_ == Screen::Title) {
                running_ = false;
            } else {
                end_game();
                stop_watching();
                screen_ = Screen::Title;
            }
            break;
        case Command::Pause:
            if (screen_ == Screen::Playing) {
                screen_ = Screen::Paused;
            } else if (screen_ == Screen::Paused) {
                keyboard_.forget_taps();  // keys pressed during the pause are no game input
                pads_.forget_taps();
                screen_ = Screen::Playing;
            }
            break;
        case Command::Restart: start_game(); break;
        case Command::Start:
            if (screen_ == Screen::Title || (screen_ == Screen::Over && confirms)) start_game();
            break;
        case Command::None: break;
    }
}

void App::end_game() {
    save_recording();
    record_score();
}

// A game played by a person counts for the table once it is over or left.
void App::record_score() {
    if (!game_ || scored_ || options_.bot || session_.replay) return;
    const game::View &v = game_->view();
    if (v.tick == 0 || v.score <= 0) return;
    scored_ = true;
    ScoreEntry entry;
    entry.score = v.score;
    entry.wave = v.wave;
    entry.ticks = v.tick;
    entry.seed = session_.config.seed;
    entry.date = utc_now();
    entry.script_hash = session_.script.hash();
    std::string error;
    std::string recording = game::format_recording(game::Recording::of(*game_));
    last_place_ = scores_.add(entry, recording, &error);
    if (!error.empty()) std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    leaderboard_.offer(std::move(recording), v.score, v.wave, session_.script.hash(),
                       game_->config().start_difficulty);
}

void App::watch(size_t place) {
    std::vector<ScoreEntry> best = scores_.of_script(session_.script.hash());
    if (place >= best.size()) return;
    std::string path = scores_.recording_path(best[place]), error;
    std::string text;
    game::Recording recording;
    if (!tool::read_bounded(path, tool::kLargestRecording, &text, &error) ||
        !game::parse_recording(text, path, &recording, &error)) {
        std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
        return;
    }
    // Played with another script, the inputs would drive a different game.
    if (recording.script_hash != session_.script.hash()) {
        std::fprintf(stderr,
                     "brumvik-play: %s: recorded with another script than %s (its text differs)\n",
                     path.c_str(), session_.script.name().c_str());
        return;
    }
    if (!watching_) {
        own_replay_ = session_.replay;
        own_config_ = session_.config;
        own_seed_fixed_ = session_.seed_fixed;
    }
    watching_ = true;
    session_.config = recording.config();
    session_.seed_fixed = true;
    session_.replay = std::move(recording);
    start_game();
}

void App::stop_watching() {
    if (!watching_) return;
    watching_ = false;
    session_.replay = own_replay_;
    session_.config = own_config_;
    session_.seed_fixed = own_seed_fixed_;
}

void App::start_game() {
    end_game();
    if (!session_.seed_fixed) session_.config.seed = fresh_seed();
    game_ = std::make_unique<game::Game>(session_.script, session_.config);
    audio_.play_for(game_->events());  // the first wave begins with the game
    bot_ = game::Bot{};
    replay_next_ = 0;
    recorded_ = false;
    scored_ = false;
    last_place_ = 0;
    effects_.clear();
    last_input_ = 0;
    keyboard_.forget_taps();
    pads_.forget_taps();
    skip_to_replay_start();
    rewind_.reset(*game_);
    screen_ = Screen::Playing;
}

uint32_t App::next_input() {
    if (options_.bot) return bot_.decide(game_->view());
    if (session_.replay) return session_.replay->inputs[replay_next_++];
    return keyboard_.take_frame_input() | pads_.take_frame_input();
}

void App::show_notice(std::string text) {
    notice_ = std::move(text);
    notice_until_ = frame_ + kNoticeFrames;
}

void App::update_quiet() { audio_.set_quiet(screen_ == Screen::Paused || hidden_); }

void App::step() {
    update_quiet();
    if (screen_ != Screen::Paused) ++sky_frame_;
    if (screen_ != Screen::Playing) return;

    if (session_.replay && replay_next_ >= session_.replay->inputs.size()) {
        ending_ = Ending::ReplayEnded;
        screen_ = Screen::Over;
        return;
    }
    if (rewind_frame()) return;
    last_input_ = next_input();
    game_->step(last_input_);
    rewind_.record(*game_);
    collect_effects();
    if (game_->over()) {
        const game::View &v = game_->view();
        ending_ = v.lives > 0 && v.script_finished ? Ending::Cleared : Ending::Defeated;
        screen_ = Screen::Over;
        end_game();
    }
}

void App::collect_effects() {
    effects_.add(game_->events(), game_->view());
    audio_.play_for(game_->events());
}

void App::save_recording() {
    if (options_.record_path.empty() || !game_ || recorded_ || game_->view().tick == 0) return;
    std::ofstream out(options_.record_path);
    out << game::format_recording(game::Recording::of(*game_));
    if (!out) std::fprintf(stderr, "brumvik-play: cannot write %s\n", options_.record_path.c_str());
    recorded_ = true;
}

void App::draw_frame() {
    SDL_SetRenderTarget(renderer_, field_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kHudBar.r, kHudBar.g, kHudBar.b, 255);
    SDL_RenderClear(renderer_);
    const game::View *view = game_ && screen_ != Screen::Title ? &game_->view() : nullptr;
    SDL_Point shake = view ? shake_offset(*view) : SDL_Point{0, 0};
    SDL_Rect field{shake.x, kFieldTop + shake.y, BRUMVIK_FIELD_WIDTH, BRUMVIK_FIELD_HEIGHT};
    SDL_RenderSetViewport(renderer_, &field);
    if (view == nullptr) {
        draw_stars(renderer_, sky_frame_);
    } else {
        draw_stars(renderer_, sky_frame_, field_background(*view), view->px);
        effects_.draw_under(renderer_, *view);
        draw_field(renderer_, *view, sky_frame_, slow_shown());
        effects_.draw_over(renderer_, text_, *view);
    }
    draw_screen_text();
    SDL_RenderSetViewport(renderer_, nullptr);
    if (view != nullptr) {
        HudExtras extras;
        extras.mode = options_.bot ? "BOT" : session_.replay ? "REPLAY" : "";
        extras.danger = screen_ == Screen::Playing && shield_holding_off(*view);
        extras.frame = frame_;
        if (frame_ < notice_until_) extras.notice = notice_;
        hud_right_ = draw_hud(renderer_, text_, *view, extras);
    } else if (frame_ < notice_until_) {  // the title's strip shows only a notice
        text_.draw(renderer_, notice_, TextSize::Hud, kHudText, kHudRight, hud_text_top(text_),
                   Align::Right);
    }
}

bool App::slow_shown() const {
    return screen_ != Screen::Title && (last_input_ & game::kInputSlow) != 0;
}

void App::draw_screen_text() {
    if (screen_ == Screen::Title) {
        const std::string &title = session_.script.title();
        std::string seed = session_.seed_fixed ? "seed " + std::to_string(session_.config.seed)
                                               : "a new seed every game";
        std::vector<ScoreEntry> best = scores_.of_script(session_.script.hash());
        draw_overlay(renderer_, text_,
                     {{"BRUMVIK", true},
                      {title.empty() ? session_.script.name() : title},
                      {"Enter or Space: play      Esc: quit" +
                       std::string(best.empty() ? "" : "      1-0: watch a high score")},
                      {"Arrows/WASD/pad move  Space/Z fire  1 2 3 Tab weapon  Shift slow"},
                      {"P pause  R restart  Esc title  M mute  - + volume  F11 full screen"},
                      {seed + ", difficulty " + std::to_string(session_.config.start_difficulty)}},
                     kTitleTop);
        if (leaderboard_.enabled()) draw_leaderboard(renderer_, text_, leaderboard_, kTableTop);
        else draw_score_table(renderer_, text_, best, kTableTop, 0);
        draw_leaderboard_status();
        return;
    }
    const game::View &view = game_->view();
    if (screen_ == Screen::Paused) {
        draw_overlay(renderer_, text_,
                     {{"PAUSED", true}, {"P to play on, R to restart, Esc for the title"}});
    } else if (screen_ == Screen::Over) {
        const char *headline = ending_ == Ending::Cleared       ? "CAMPAIGN CLEARED"
                               : ending_ == Ending::ReplayEnded ? "END OF RECORDING"
                                                                : "GAME OVER";
        std::optional<Rgb> colour;
        if (ending_ == Ending::Defeated) colour = kWarning;
        std::string place =
            last_place_ > 0 ? "  -  high score #" + std::to_string(last_place_) : "";
        draw_overlay(renderer_, text_,
                     {{headline, true, colour},
                      {"final score " + std::to_string(view.score) + place, false,
                       last_place_ > 0 ? std::optional<Rgb>(kShip) : std::nullopt},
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

void App::present() {
    // The frame keeps its aspect ratio: scaled to fit, centred, black bars.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    double scale =
        std::min(static_cast<double>(w) / kFrameWidth, static_cast<double>(h) / kFrameHeight);
    int dw = static_cast<int>(kFrameWidth * scale);
    int dh = static_cast<int>(kFrameHeight * scale);
    SDL_Rect dst{(w - dw) / 2, (h - dh) / 2, dw, dh};
    SDL_RenderCopy(renderer_, field_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

const char *App::screen_name() const {
    switch (screen_) {
        case Screen::Title: return "title";
        case Screen::Playing: return "playing";
        case Screen::Paused: return "paused";
        case Screen::Over: return "over";
    }
    return "";
}

// The leaderboard's last answer, between the screen's lines and its table.
void App::draw_leaderboard_status() {
    if (!leaderboard_.enabled()) return;
    text_.draw(renderer_, leaderboard_.status(), TextSize::Small, kShip, BRUMVIK_FIELD_WIDTH / 2,
               kTableTop - kStatusAboveTable, Align::Centre);
}

bool App::write_automation_files() {
    std::string error;
    bool ok = true;
    if (!options_.screenshot_path.empty() &&
        !save_png(renderer_, options_.screenshot_path, &error)) {
        std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
        ok = false;
    }
    if (!options_.state_path.empty()) {
        FrameState state;
        state.frame = frame_;
        state.screen = screen_name();
        state.view = game_ ? &game_->view() : nullptr;
        state.counts = game_ ? &game_->counts() : nullptr;
        state.sounds = &audio_.started();
        state.sound_quiet = audio_.quiet();
        state.sound_muted = audio_.muted();
        state.volume_percent = audio_.volume_percent();
        state.high_scores = scores_.of_script(session_.script.hash());
        state.high_score_place = last_place_;
        state.watching = watching_;
        SDL_Window *window = SDL_RenderGetWindow(renderer_);
        SDL_GetWindowSize(window, &state.window_w, &state.window_h);
        state.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        state.controllers = static_cast<int>(pads_.open());
        state.hud_right = hud_right_;
        state.leaderboard_status = leaderboard_.status();
        state.leaderboard_rank = leaderboard_.rank();
        state.ship_drawn = game_ && screen_ != Screen::Title && ship_visible(game_->view());
        state.hit_box_drawn = state.ship_drawn && slow_shown();
        if (game_ && screen_ != Screen::Title) {
            SDL_Point shake = shake_offset(game_->view());
            state.shake_x = shake.x;
            state.shake_y = shake.y;
        }
        if (!write_state_json(state, options_.state_path, &error)) {
            std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
            ok = false;
        }
    }
    return ok;
}

// ---- Rewind and replays from a frame ----

// Holding Backspace plays time backwards, a frame per frame, through the last
// ten seconds; on release the game goes on from there, and the frames undone
// leave its inputs, so the recording holds the timeline actually played.
bool App::rewind_frame() {
    if (!keyboard_.held(SDL_SCANCODE_BACKSPACE)) return false;
    if (rewind_.back(*game_)) {
        replay_next_ = static_cast<size_t>(game_->view().tick);
        last_input_ = 0;
        effects_.clear();
        show_notice("REWIND");
    }
    keyboard_.forget_taps();
    return true;
}

// --replay FILE --from FRAME: the frames before FRAME are played at once.
void App::skip_to_replay_start() {
    if (!session_.replay || !options_.from_frame || watching_) return;
    const auto start = static_cast<size_t>(*options_.from_frame);
    while (replay_next_ < start && !game_->over())
        game_->step(session_.replay->inputs[replay_next_++]);
}

}  // namespace brumvik::play
