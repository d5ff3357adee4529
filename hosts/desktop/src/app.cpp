// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The App: the window's loop, input, the game's frames, drawing and the files of
// automation; its screens and menus, high scores and rewind are in app_*.cpp.
#include "app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "blend.h"
#include "hud.h"
#include "layout.h"
#include "palette.h"
#include "snapshot.h"

namespace brumvik::play {

namespace {

constexpr int64_t kNoticeFrames = 90;  // a notice stays this long on the HUD
constexpr int kDyingFrames = 60;       // the last life's explosion, before game over

}  // namespace

App::App(Options options, Session session, SDL_Renderer *renderer, SDL_Texture *field, Text &text,
         const KeyScript *key_script)
    : options_(std::move(options)),
      session_(std::move(session)),
      renderer_(renderer),
      field_(field),
      text_(text),
      key_script_(key_script),
      settings_path_(settings_path(default_data_dir())),
      screen_(Screen::Title),
      audio_(options_.volume_percent.value_or(Settings{}.volume_percent)),
      scores_(default_data_dir()),
      leaderboard_(options_.scores_server) {
    std::vector<std::string> problems;
    settings_ = load_settings(settings_path_, &problems);
    for (const std::string &p : problems)
        std::fprintf(stderr, "brumvik-play: %s: %s\n", settings_path_.c_str(), p.c_str());
    if (!options_.volume_percent) {  // --volume is the sound of this run
        audio_.change_volume(settings_.volume_percent - audio_.volume_percent());
        audio_.set_muted(settings_.muted);
    }
    use_palette(settings_.colour_blind ? game::kColourBlindPalette : game::kStandardPalette);
    use_hit_stop();
    std::string error;
    if (!scores_.load(&error)) std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    drop_unsound_scores();
    leaderboard_.refresh(session_.script.hash(), session_.config.start_difficulty);
    // The bot and a recording need no title screen: they start playing at once.
    if (options_.bot || session_.replay) start_game();
}

int App::run() {
    counts_per_second_ = SDL_GetPerformanceFrequency();
    run_started_ = SDL_GetPerformanceCounter();
    SDL_RendererInfo info{};
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(SDL_RenderGetWindow(renderer_));
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0) {
        display_hz_ = mode.refresh_rate;
    } else if (vsync_) {
        // A display of no known rate (Xvfb, SDL's dummy) has no vsync: SDL would
        // stand in for it with millisecond sleeps (16 ms: 62.5 frames a second).
        SDL_RenderSetVSync(renderer_, 0);
        vsync_ = false;
    }
    if (options_.refresh_rate) display_hz_ = *options_.refresh_rate;
    FramePacer pacer(counts_per_second_, run_started_);
    uint64_t next_frame_at = run_started_;  // where nothing but this loop paces the frames
    bool failed = false;
    while (running_) {
        handle_events();
        // --unpaced: one tick a frame, as fast as frames are drawn.
        FramePacer::Frame frame{1, false, 0.0};
        if (!options_.unpaced) {
            pacer.set_display(vsync_, display_hz_);
            frame = pacer.advance(SDL_GetPerformanceCounter());
        }
        for (int i = 0; i < frame.ticks && running_; ++i) {
            tick_clock();
            if (!running_) break;
            if (options_.frames && frame_ >= *options_.frames) {
                leaderboard_.wait();  // the last frame shows the server's answer
                draw_frame();
                failed = !write_automation_files();
                running_ = false;
            }
        }
        if (!running_) break;
        const bool between = frame.blend && blendable_;
        const bool drawn = frame.ticks > 0 || between;  // else nothing new to show
        if (drawn) {
            if (between) draw_frame(frame.fraction);
            else draw_frame();
            present();
        }
        if (options_.unpaced) continue;
        if (vsync_) {
            if (!drawn) wait_until(pacer.next_tick_at());
            continue;
        }
        // No vsync (Xvfb, a driver without it): frames at the display's rate
        // where it is faster than the ticks, else at each tick.
        if (!outpaces_ticks(display_hz_)) {
            wait_until(pacer.next_tick_at());
            continue;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        next_frame_at += display_frame_counts();
        if (next_frame_at + display_frame_counts() < now) next_frame_at = now;  // fell behind
        wait_until(next_frame_at);
    }
    end_game();
    return failed ? 1 : 0;
}

// A tick of the clock plays a step of the program, or holds the game for a
// hit-stop; key scripts count only the ticks not held, so that their keys
// reach the game at the same ticks with or without hit-stops.
void App::tick_clock() {
    const bool held = hit_stop_on_ && screen_ == Screen::Playing && hit_stop_.hold();
    if (held) {
        ++held_frames_;
        blendable_ = false;
    } else {
        if (key_script_ != nullptr) {
            key_script_->post(script_frame_);
            handle_events();
        }
        ++script_frame_;
        if (running_) step();
    }
    ++frame_;
}

void App::wait_until(uint64_t count) const {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= count) return;
    // A sleep of whole nanoseconds, not milliseconds rounded down.
    const auto nanoseconds = static_cast<int64_t>(static_cast<double>(count - now) * 1e9 /
                                                  static_cast<double>(counts_per_second_));
    std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds + 1));
}

uint64_t App::display_frame_counts() const {
    return counts_per_second_ / static_cast<uint64_t>(std::max(display_hz_, 1));
}

// A renderer may say vsync is on and still not wait (some virtual displays):
// 30 presents in a row less than 2 ms apart, and this loop paces itself.
void App::note_present_interval() {
    constexpr int kQuickPresents = 30;
    const uint64_t now = SDL_GetPerformanceCounter();
    const bool quick = last_present_ != 0 && (now - last_present_) * 500 < counts_per_second_;
    last_present_ = now;
    quick_presents_ = quick ? quick_presents_ + 1 : 0;
    if (vsync_ && quick_presents_ >= kQuickPresents) vsync_ = false;
}

void App::handle_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: on_key(event.key); break;
            case SDL_MOUSEBUTTONDOWN:
                on_mouse(event);  // first: a click that resumes play starts no drag
                if (event.button.button == SDL_BUTTON_LEFT)
                    on_click(event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: on_mouse(event); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN: {
                Command command = pads_.on_event(event);
                if (screen_ == Screen::Naming) {
                    if (event.type == SDL_CONTROLLERBUTTONDOWN)
                        on_name_button(static_cast<SDL_GameControllerButton>(event.cbutton.button));
                    break;
                }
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
    if (screen_ == Screen::Naming) {  // letters are a name, not commands
        on_name_key(key);
        return;
    }
    if (key.repeat != 0) return;
    if (on_settings_key(code)) return;
    // O opens the options screen from the title and the pause menu.
    if (code == SDL_SCANCODE_O && (screen_ == Screen::Title || screen_ == Screen::Paused)) {
        open_settings();
        return;
    }
    // On the title, 1 to 9 and 0 play the recording of that high score.
    if (screen_ == Screen::Title && code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        watch(static_cast<size_t>(code - SDL_SCANCODE_1));
        return;
    }
    // U on the title or game-over screen submits the game just finished.
    if (code == SDL_SCANCODE_U && (screen_ == Screen::Title || screen_ == Screen::Over)) {
        leaderboard_.submit(player());
        return;
    }
    switch (code) {
        case SDL_SCANCODE_M:
            audio_.toggle_mute();
            store_settings();
            show_notice(audio_.muted() ? "SOUND OFF" : "SOUND ON");
            return;
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_KP_MINUS:
        case SDL_SCANCODE_EQUALS:
        case SDL_SCANCODE_KP_PLUS: {
            bool up = code == SDL_SCANCODE_EQUALS || code == SDL_SCANCODE_KP_PLUS;
            audio_.change_volume(up ? kVolumeStep : -kVolumeStep);
            store_settings();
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
    on_command(command_for(code, settings_.keys),
               code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER);
}

void App::toggle_fullscreen() {
    SDL_Window *window = SDL_RenderGetWindow(renderer_);
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    naming_.reset();
    effects_.clear();
    hit_stop_.clear();
    blendable_ = false;
    last_input_ = 0;
    keyboard_.forget_taps();
    pads_.forget_taps();
    skip_to_replay_start();
    rewind_.reset(*game_);
    screen_ = Screen::Playing;
    dying_ = 0;
}

uint32_t App::next_input() {
    if (options_.bot) return bot_.decide(game_->view());
    return keyboard_.take_frame_input(settings_.keys) | pads_.take_frame_input();
}

// One frame of whoever plays: a recording's frame as recorded, steered if it was.
void App::play_frame() {
    if (session_.replay) {
        last_input_ = session_.replay->inputs[replay_next_];
        game::play_frame(*game_, *session_.replay, replay_next_++);
        return;
    }
    last_input_ = next_input();
    if (!drag_.held() || options_.bot) {
        game_->step(last_input_);
        return;
    }
    last_input_ |= game::kInputFire;  // fire is automatic while dragging, as on a touch screen
    const game::View &v = game_->view();
    game_->step(last_input_, drag_.target(v.px, v.py));
}

// A press of the left button (or a finger, which SDL reports as one) on the
// field while playing starts a drag; the button's release or leaving play ends it.
void App::on_mouse(const SDL_Event &event) {
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        drag_.release();
        return;
    }
    double x = 0, y = 0;
    const bool motion = event.type == SDL_MOUSEMOTION;
    if (!field_point(motion ? event.motion.x : event.button.x,
                     motion ? event.motion.y : event.button.y, &x, &y))
        return;
    if (motion) {
        if (drag_.held()) drag_.move(x, y);
    } else if (event.button.button == SDL_BUTTON_LEFT && screen_ == Screen::Playing &&
               !options_.bot && !session_.replay) {
        drag_.press(x, y);
    }
}

// A point of the window in field pixels, through the frame's fit in present().
bool App::field_point(int window_x, int window_y, double *x, double *y) const {
    SDL_Window *window = SDL_RenderGetWindow(renderer_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return false;
    const double scale =
        std::min(static_cast<double>(w) / kFrameWidth, static_cast<double>(h) / kFrameHeight);
    *x = (window_x - (w - kFrameWidth * scale) / 2) / scale;
    *y = (window_y - (h - kFrameHeight * scale) / 2) / scale - kFieldTop;
    return true;
}

void App::show_notice(std::string text) {
    notice_ = std::move(text);
    notice_until_ = frame_ + kNoticeFrames;
}

void App::update_quiet() {
    if (screen_ != Screen::Playing) drag_.release();  // a drag ends with play
    audio_.set_quiet(screen_ == Screen::Paused || hidden_);
    SDL_ShowCursor(screen_ == Screen::Playing ? SDL_DISABLE : SDL_ENABLE);  // none over play
}

void App::step() {
    blendable_ = false;
    update_quiet();
    if (screen_ != Screen::Paused &&
        !(screen_ == Screen::Options && settings_from_ == Screen::Paused))
        ++sky_frame_;
    if (screen_ != Screen::Playing) return;

    if (session_.replay && replay_next_ >= session_.replay->inputs.size()) {
        ending_ = Ending::ReplayEnded;
        screen_ = Screen::Over;
        return;
    }
    if (dying_ > 0) {  // a second of the last life's explosion before the game-over screen
        if (--dying_ == 0) show_after_game();
        return;
    }
    if (rewind_frame()) {
        hit_stop_.clear();
        return;
    }
    previous_view_ = game_->view();
    play_frame();
    blendable_ = true;
    rewind_.record(*game_);
    collect_effects();
    hit_stop_.after_tick(game_->events(), game_->view());
    if (game_->over()) {
        const game::View &v = game_->view();
        ending_ = v.lives > 0 && v.script_finished ? Ending::Cleared : Ending::Defeated;
        end_game();
        if (ending_ == Ending::Defeated) dying_ = kDyingFrames;
        else show_after_game();
    }
}

void App::collect_effects() {
    effects_.add(game_->events(), game_->view());
    audio_.play_for(game_->events());
}

void App::draw_frame(std::optional<double> between) {
    if (frame_ == last_drawn_frame_ && between.value_or(-1.0) == last_drawn_between_) ++repeated_;
    last_drawn_frame_ = frame_;
    last_drawn_between_ = between.value_or(-1.0);
    SDL_SetRenderTarget(renderer_, field_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, palette().hud_bar.r, palette().hud_bar.g, palette().hud_bar.b,
                           255);
    SDL_RenderClear(renderer_);
    const game::View *view = showing_game() ? &game_->view() : nullptr;
    game::View shown;
    if (view != nullptr && between && blendable_) {
        shown = blended(previous_view_, *view, game_->events(), *between);
        view = &shown;
    }
    // The game stands during the last life's second; its explosion plays on.
    game::View dying_view;
    const game::View *effects_view = view;
    if (view != nullptr && dying_ > 0) {
        dying_view = *view;
        dying_view.tick += kDyingFrames - dying_;
        effects_view = &dying_view;
    }
    SDL_Point shake = view ? field_shake(*effects_view) : SDL_Point{0, 0};
    SDL_Rect field{shake.x, kFieldTop + shake.y, BRUMVIK_FIELD_WIDTH, BRUMVIK_FIELD_HEIGHT};
    SDL_RenderSetViewport(renderer_, &field);
    if (view == nullptr) {
        draw_stars(renderer_, sky_frame_);
    } else {
        draw_stars(renderer_, sky_frame_, field_background(*view), view->px);
        effects_.draw_under(renderer_, *effects_view);
        draw_field(renderer_, *view, sky_frame_, slow_shown());
        effects_.draw_over(renderer_, text_, *effects_view);
        if (screen_ == Screen::Playing && shield_holding_off(*view)) {  // beside the ship
            const bool left = view->px > BRUMVIK_FIELD_WIDTH - 120;
            text_.draw(renderer_, "MOVE!", TextSize::Small, palette().warning,
                       left ? view->px - 6 : view->px + kShipWidth + 6, view->py + 2,
                       left ? Align::Right : Align::Left);
        }
        if (view->next_extend > 0) {  // the current rules: the chain and the bomb, low left
            const SDL_Scancode bomb = settings_.keys.key(Action::Bomb, 0);
            std::string line =
                "CHAIN x" + std::to_string(view->multiplier) +
                (view->bombs == 0 ? "   NO BOMB"
                 : bomb == SDL_SCANCODE_UNKNOWN
                     ? "   BOMB READY"
                     : "   BOMB READY (" + std::string(SDL_GetScancodeName(bomb)) + ")");
            text_.draw(renderer_, line, TextSize::Small,
                       view->multiplier > 1 ? palette().hud_text : palette().hud_dim, 8,
                       BRUMVIK_FIELD_HEIGHT - 18);
        }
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
        text_.draw(renderer_, notice_, TextSize::Hud, palette().hud_text, kHudRight,
                   hud_text_top(text_), Align::Right);
    }
}

bool App::slow_shown() const { return showing_game() && (last_input_ & game::kInputSlow) != 0; }

bool App::showing_game() const {
    if (!game_) return false;
    return screen_ == Screen::Options ? settings_from_ != Screen::Title : screen_ != Screen::Title;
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
    ++presented_;
    note_present_interval();
}

const char *App::screen_name() const {
    switch (screen_) {
        case Screen::Title: return "title";
        case Screen::Playing: return "playing";
        case Screen::Paused: return "paused";
        case Screen::Naming: return "name";
        case Screen::Options: return "options";
        case Screen::Over: return "over";
    }
    return "";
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
        state.script_frame = script_frame_;
        state.held_frames = held_frames_;
        state.hit_stop = hit_stop_on_;
        state.presented_frames = presented_;
        state.repeated_frames = repeated_;
        state.seconds = static_cast<double>(SDL_GetPerformanceCounter() - run_started_) /
                        static_cast<double>(counts_per_second_);
        state.screen = screen_name();
        state.view = game_ ? &game_->view() : nullptr;
        state.counts = game_ ? &game_->counts() : nullptr;
        state.sounds = &audio_.started();
        state.sound_quiet = audio_.quiet();
        state.sound_muted = audio_.muted();
        state.volume_percent = audio_.volume_percent();
        state.high_scores = scores_.of_script(session_.script.hash());
        state.high_score_place = last_place_;
        if (naming_) {
            state.name_entry = naming_->name();
            state.name_cursor = naming_->cursor();
        }
        state.last_name = scores_.last_name();
        state.watching = watching_;
        state.settings = &settings_;
        state.settings_row = screen_ == Screen::Options ? settings_menu_.row : -1;
        SDL_Window *window = SDL_RenderGetWindow(renderer_);
        SDL_GetWindowSize(window, &state.window_w, &state.window_h);
        state.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        state.controllers = static_cast<int>(pads_.open());
        state.hud_right = hud_right_;
        state.leaderboard_status = leaderboard_.status();
        state.leaderboard_rank = leaderboard_.rank();
        state.ship_drawn = showing_game() && ship_visible(game_->view());
        state.hit_box_drawn = state.ship_drawn && slow_shown();
        if (showing_game()) {
            SDL_Point shake = field_shake(game_->view());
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

}  // namespace brumvik::play
