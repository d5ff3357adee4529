#include "options.h"

#include <CLI/CLI.hpp>

namespace brumvik::play {

std::optional<int> parse_options(int argc, char **argv, Options *out) {
  CLI::App cli{
      "brumvik-play: the reference shoot-'em-up in a window.\n"
      "Keys: arrows/WASD move, Space/Z fire, 1/2/3 or Tab weapon, Shift slow,\n"
      "P pause, R restart, Esc quit."};
  Options o;
  uint64_t seed = 0;
  int32_t difficulty = 0;
  int64_t frames = 0;
  auto *seed_opt = cli.add_option("--seed", seed, "Seed of the game's random source");
  cli.add_option("--script", o.script_path, "Wave script to play (default: the built-in campaign)")
      ->check(CLI::ExistingFile);
  auto *difficulty_opt =
      cli.add_option("--difficulty", difficulty, "Start difficulty")->check(CLI::Range(0, 1000));
  auto *bot_opt = cli.add_flag("--bot", o.bot, "Watch the bot pilot play");
  auto *replay_opt = cli.add_option("--replay", o.replay_path, "Play back a recording")
                         ->check(CLI::ExistingFile);
  cli.add_option("--record", o.record_path,
                 "Write the recording of each game to FILE (brumvik-sim --replay reads it)");
  auto *frames_opt =
      cli.add_option("--frames", frames, "Quit after N frames")->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", o.screenshot_path, "Save the last frame as PNG");
  cli.add_option("--state-json", o.state_path, "Write the game's state at the last frame as JSON");
  cli.add_option("--key-script", o.key_script_path,
                 "Press keys at given frames, from FILE ('FRAME KEY down|up|tap' lines)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--unpaced", o.unpaced,
               "Step frames as fast as they are drawn instead of 60 a second (automation)");
  cli.add_option("--font", o.font_path, "TrueType font for the text");
  cli.add_option("--scale", o.scale_percent, "Initial window size in percent of 800 x 600")
      ->check(CLI::Range(25, 400));
  cli.add_flag("--fullscreen", o.fullscreen, "Start in a full-screen window");
  bot_opt->excludes(replay_opt);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (*seed_opt) o.seed = seed;
  if (*difficulty_opt) o.difficulty = difficulty;
  if (*frames_opt) o.frames = frames;
  *out = o;
  return std::nullopt;
}

}  // namespace brumvik::play
