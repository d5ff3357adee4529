#include "app.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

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

}  // namespace

App::App(Options options, Session session, SDL_Renderer *renderer, SDL_Texture *field, Text &text,
         const KeyScript *key_script)
    : options_(std::move(options)),
      session_(std::move(session)),
      renderer_(renderer),
      field_(field),
      text_(text),
      key_script_(key_script),
      screen_(Screen::Title) {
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
    if (!options_.unpaced && now < next) SDL_Delay(static_cast<uint32_t>((next - now) * 1000 / ticks_per_second));
  }
  save_recording();
  return failed ? 1 : 0;
}

void App::handle_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: running_ = false; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: on_key(event.key); break;
      case SDL_WINDOWEVENT:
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
  switch (command_for(code)) {
    case Command::Back:
      if (screen_ == Screen::Title) {
        running_ = false;
      } else {
        end_game();
        screen_ = Screen::Title;
      }
      break;
    case Command::Pause:
      if (screen_ == Screen::Playing) {
        screen_ = Screen::Paused;
      } else if (screen_ == Screen::Paused) {
        keyboard_.forget_taps();  // keys pressed during the pause are no game input
        screen_ = Screen::Playing;
      }
      break;
    case Command::Restart: start_game(); break;
    case Command::Start:
      if (screen_ == Screen::Title) {
        start_game();
      } else if (screen_ == Screen::Over &&
                 (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
        // Not Space or Z: a shot fired in the last moment must not start a game.
        start_game();
      }
      break;
    case Command::None: break;
  }
}

void App::end_game() { save_recording(); }

void App::start_game() {
  end_game();
  if (!session_.seed_fixed) session_.config.seed = fresh_seed();
  game_ = std::make_unique<game::Game>(session_.script, session_.config);
  bot_ = game::Bot{};
  replay_next_ = 0;
  recorded_ = false;
  effects_.clear();
  last_input_ = 0;
  keyboard_.forget_taps();
  screen_ = Screen::Playing;
}

uint32_t App::next_input() {
  if (options_.bot) return bot_.decide(game_->view());
  if (session_.replay) return session_.replay->inputs[replay_next_++];
  return keyboard_.take_frame_input();
}

void App::step() {
  if (screen_ != Screen::Paused) ++sky_frame_;
  if (screen_ != Screen::Playing) return;

  if (session_.replay && replay_next_ >= session_.replay->inputs.size()) {
    ending_ = Ending::ReplayEnded;
    screen_ = Screen::Over;
    return;
  }
  last_input_ = next_input();
  game_->step(last_input_);
  collect_effects();
  if (game_->over()) {
    const game::View &v = game_->view();
    ending_ = v.lives > 0 && v.script_finished ? Ending::Cleared : Ending::Defeated;
    screen_ = Screen::Over;
    save_recording();
  }
}

void App::collect_effects() { effects_.add(game_->events(), game_->view()); }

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
    draw_hud(renderer_, text_, *view, extras);
  } else {
    SDL_Rect strip{0, 0, kFrameWidth, kHudHeight};
    SDL_RenderFillRect(renderer_, &strip);
  }
}

bool App::slow_shown() const { return screen_ != Screen::Title && (last_input_ & game::kInputSlow) != 0; }

void App::draw_screen_text() {
  if (screen_ == Screen::Title) {
    const std::string &title = session_.script.title();
    std::string seed = session_.seed_fixed ? "seed " + std::to_string(session_.config.seed)
                                           : "a new seed every game";
    draw_overlay(renderer_, text_,
                 {{"BRUMVIK", true},
                  {title.empty() ? session_.script.name() : title},
                  {"difficulty " + std::to_string(session_.config.start_difficulty)},
                  {"Enter or Space: play      Esc: quit"},
                  {"Arrows/WASD move  Space/Z fire  1 2 3 Tab weapon  Shift slow"},
                  {"P pause   R restart   Esc title"},
                  {seed}});
    return;
  }
  const game::View &view = game_->view();
  if (screen_ == Screen::Paused) {
    draw_overlay(renderer_, text_, {{"PAUSED", true}, {"P to play on, R to restart, Esc for the title"}});
  } else if (screen_ == Screen::Over) {
    const char *headline = ending_ == Ending::Cleared       ? "CAMPAIGN CLEARED"
                           : ending_ == Ending::ReplayEnded ? "END OF RECORDING"
                                                            : "GAME OVER";
    std::optional<Rgb> colour;
    if (ending_ == Ending::Defeated) colour = kWarning;
    draw_overlay(renderer_, text_,
                 {{headline, true, colour},
                  {"final score " + std::to_string(view.score)},
                  {"wave " + std::to_string(view.wave) + ", " + time_text(view.tick) +
                   " played, weapon " + weapon_name(view.weapon)},
                  {"seed " + std::to_string(session_.config.seed)},
                  {""},
                  {"Enter or R: play again      Esc: title"}});
  }
}

void App::present() {
  // The frame keeps its aspect ratio: scaled to fit, centred, black bars.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  double scale = std::min(static_cast<double>(w) / kFrameWidth,
                          static_cast<double>(h) / kFrameHeight);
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

bool App::write_automation_files() {
  std::string error;
  bool ok = true;
  if (!options_.screenshot_path.empty() && !save_png(renderer_, options_.screenshot_path, &error)) {
    std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
    ok = false;
  }
  if (!options_.state_path.empty()) {
    FrameState state;
    state.frame = frame_;
    state.screen = screen_name();
    state.view = game_ ? &game_->view() : nullptr;
    state.counts = game_ ? &game_->counts() : nullptr;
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

}  // namespace brumvik::play
