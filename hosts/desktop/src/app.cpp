#include "app.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "brumvik/game/recording.h"
#include "hud.h"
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
    case Command::Quit: running_ = false; break;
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

void App::start_game() {
  save_recording();
  if (!session_.seed_fixed) session_.config.seed = fresh_seed();
  game_ = std::make_unique<game::Game>(session_.script, session_.config);
  bot_ = game::Bot{};
  replay_next_ = 0;
  recorded_ = false;
  explosions_.clear();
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
  for (Explosion &e : explosions_) ++e.age;
  explosions_.erase(std::remove_if(explosions_.begin(), explosions_.end(),
                                   [](const Explosion &e) { return e.age >= kExplosionFrames; }),
                    explosions_.end());
  if (screen_ != Screen::Playing) return;

  if (session_.replay && replay_next_ >= session_.replay->inputs.size()) {
    ending_ = Ending::ReplayEnded;
    screen_ = Screen::Over;
    return;
  }
  game_->step(next_input());
  collect_effects();
  if (game_->over()) {
    const game::View &v = game_->view();
    ending_ = v.lives > 0 && v.script_finished ? Ending::Cleared : Ending::Defeated;
    screen_ = Screen::Over;
    save_recording();
  }
}

void App::collect_effects() {
  using Kind = game::Event::Kind;
  for (const game::Event &e : game_->events()) {
    if (e.kind == Kind::Destroyed || e.kind == Kind::Rammed) {
      explosions_.push_back({e.x + kEnemyWidth / 2, e.y + kEnemyHeight / 2, enemy_colour(e.pattern)});
    } else if (e.kind == Kind::PlayerHit) {
      explosions_.push_back({e.x + kShipWidth / 2, e.y + kShipHeight / 2, kShip});
    }
  }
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
  if (screen_ == Screen::Title) {
    draw_stars(renderer_, sky_frame_);
    const std::string &title = session_.script.title();
    std::string seed = session_.seed_fixed ? "seed " + std::to_string(session_.config.seed)
                                           : "a new seed every game";
    draw_overlay(renderer_, text_,
                 {{"BRUMVIK", true},
                  {title.empty() ? session_.script.name() : title},
                  {"difficulty " + std::to_string(session_.config.start_difficulty)},
                  {"Enter or Space: play      Esc: quit"},
                  {"Arrows/WASD move  Space/Z fire  1 2 3 Tab weapon  Shift slow"},
                  {"P pause   R restart"},
                  {seed}});
    return;
  }
  const game::View &view = game_->view();
  draw_field(renderer_, view, explosions_, sky_frame_);
  draw_hud(renderer_, text_, view);
  if (options_.bot || session_.replay) {
    text_.draw(renderer_, options_.bot ? "BOT PILOT" : "REPLAY", TextSize::Small, kHudDim,
               kHudRight, BRUMVIK_FIELD_HEIGHT - 22, Align::Right);
  }
  if (screen_ == Screen::Paused) {
    draw_overlay(renderer_, text_, {{"PAUSED", true}, {"P to play on, R to restart, Esc to quit"}});
  } else if (screen_ == Screen::Over) {
    const char *headline = ending_ == Ending::Cleared       ? "CAMPAIGN CLEARED"
                           : ending_ == Ending::ReplayEnded ? "END OF RECORDING"
                                                            : "GAME OVER";
    std::optional<Rgb> colour;
    if (ending_ == Ending::Defeated) colour = kWarning;
    draw_overlay(renderer_, text_,
                 {{headline, true, colour},
                  {"final score " + std::to_string(view.score)},
                  {"wave " + std::to_string(view.wave) + ", " + std::to_string(view.tick) +
                   " frames, weapon " + weapon_name(view.weapon)},
                  {"seed " + std::to_string(session_.config.seed)},
                  {""},
                  {"Enter or R: play again      Esc: quit"}});
  }
}

void App::present() {
  // The field keeps its aspect ratio: scaled to fit, centred, black bars.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  double scale = std::min(static_cast<double>(w) / BRUMVIK_FIELD_WIDTH,
                          static_cast<double>(h) / BRUMVIK_FIELD_HEIGHT);
  int dw = static_cast<int>(BRUMVIK_FIELD_WIDTH * scale);
  int dh = static_cast<int>(BRUMVIK_FIELD_HEIGHT * scale);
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
    state.ship_drawn = game_ && ship_visible(game_->view());
    if (!write_state_json(state, options_.state_path, &error)) {
      std::fprintf(stderr, "brumvik-play: %s\n", error.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace brumvik::play
