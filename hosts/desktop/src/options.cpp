#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "session.h"
#include "tool_options.h"

namespace brumvik::play {

std::optional<int> parse_options(int argc, char **argv, Options *out) {
    CLI::App cli{
        "brumvik-play: the reference shoot-'em-up in a window.\n"
        "Keys: arrows/WASD move, Space/Z fire, 1/2/3 or Tab weapon, Shift slow,\n"
        "P pause, R restart, Esc title (on the title: quit), M mute, - + volume,\n"
        "hold Backspace to rewind (up to 10 s)."};
    tool::set_up(cli, "brumvik-play");
    Options o;
    std::vector<int32_t> difficulty;
    std::optional<int64_t> scale, volume;
    auto *seed_opt = tool::add_seed(cli, &o.seed,
                                    "Seed of the game's random source, 0 to 2^64 - 1 (default: a "
                                    "new one each game)");
    cli.add_option("--script", o.script_path,
                   "Wave script to play (default: the built-in campaign)")
        ->check(CLI::ExistingFile);
    auto *difficulty_opt = tool::add_difficulty(
        cli, &difficulty, false,
        "Start difficulty, 0 to " + std::to_string(tool::kMaxStartDifficulty) + " (default: 0)");
    auto *bot_opt = cli.add_flag("--bot", o.bot, "Watch the bot pilot play");
    auto *replay_opt = cli.add_option("--replay", o.replay_path, "Play back a recording")
                           ->check(CLI::ExistingFile);
    o.scripts_dir = default_scripts_dir();
    cli.add_option("--scripts", o.scripts_dir,
                   "Folder of wave scripts where a --replay's script is found by its hash, "
                   "besides --script and the built-in campaign (default: scripts/ in the data "
                   "folder)")
        ->type_name("FOLDER");
    tool::add_whole(cli, "--from", &o.from_frame, 0, std::numeric_limits<int32_t>::max(),
                    "Start the --replay after FRAME of its frames (default: 0)")
        ->needs(replay_opt);
    cli.add_option("--record", o.record_path,
                   "Write the recording of each game to FILE (brumvik-sim --replay reads it)");
    auto *frames_opt =
        tool::add_whole(cli, "--frames", &o.frames, 1, std::numeric_limits<int32_t>::max(),
                        "Quit after N frames (default: play until quit)");
    cli.add_option("--screenshot", o.screenshot_path, "Save the last frame (of --frames) as PNG")
        ->needs(frames_opt);
    cli.add_option("--state-json", o.state_path,
                   "Write the game's state at the last frame (of --frames) as JSON")
        ->needs(frames_opt);
    cli.add_option("--key-script", o.key_script_path,
                   "Press keys at given frames, from FILE ('FRAME KEY down|up|tap' lines)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--unpaced", o.unpaced,
                 "Step frames as fast as they are drawn instead of 60 a second (automation)");
    cli.add_option("--font", o.font_path,
                   "TrueType font for the text (default: $BRUMVIK_FONT, else DejaVu Sans Mono)");
    tool::add_whole(cli, "--scale", &scale, 25, 400,
                    "Initial window size in percent of the 800 x 632 frame (field and HUD), fitted "
                    "to the screen (default: 100)");
    cli.add_flag("--fullscreen", o.fullscreen,
                 "Start in a full-screen window (F11 or Alt+Enter toggles)");
    tool::add_whole(
        cli, "--volume", &volume, 0, 100,
        "Volume of the sound effects in percent; - and + change it, M mutes (default: 80)");
    cli.add_option("--scores", o.scores_server,
                   "Address of a brumvik-scores server (http://HOST:PORT) to submit finished "
                   "games to and show the board of (default: none)")
        ->check([](const std::string &url) {
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0
                       ? std::string()
                       : std::string("expected an http:// or https:// address");
        });
    cli.add_option("--player", o.player, "Name to submit games under (default: anonymous)")
        ->check([](const std::string &name) {
            return name.empty() || name.size() > 32 ? std::string("1 to 32 characters")
                                                    : std::string();
        });
    bot_opt->excludes(replay_opt);
    // A recording carries its own seed and difficulty.
    replay_opt->excludes(seed_opt)->excludes(difficulty_opt);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!difficulty.empty()) o.difficulty = difficulty.front();
    if (scale) o.scale_percent = static_cast<int>(*scale);
    if (volume) o.volume_percent = static_cast<int>(*volume);
    for (const std::string *path : {&o.record_path, &o.screenshot_path, &o.state_path}) {
        if (path->empty()) continue;
        if (auto reason = tool::unwritable(*path)) {
            std::fprintf(stderr, "brumvik-play: %s\n", reason->c_str());
            return 1;
        }
    }
    *out = o;
    return std::nullopt;
}

}  // namespace brumvik::play
