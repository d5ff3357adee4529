// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <limits>

#include "session.h"
#include "tool_options.h"

namespace brumvik::play {

namespace {

// The options that name a file, and what each needs.
struct PathOption {
    const char *name;
    std::string Options::*path;
    const char *help;
    bool must_exist;
    bool needs_frames;  // written at the last of --frames
};
constexpr PathOption kPathOptions[] = {
    {"--script", &Options::script_path, "Wave script to play (default: the built-in campaign)",
     true, false},
    {"--record", &Options::record_path,
     "Write the recording of each game to FILE (brumvik-sim --replay reads it)", false, false},
    {"--screenshot", &Options::screenshot_path, "Save the last frame (of --frames) as PNG", false,
     true},
    {"--state-json", &Options::state_path,
     "Write the game's state at the last frame (of --frames) as JSON", false, true},
    {"--key-script", &Options::key_script_path,
     "Press keys at given frames, from FILE ('FRAME KEY down|up|tap' lines)", true, false},
    {"--font", &Options::font_path,
     "TrueType font for the text (default: $BRUMVIK_FONT, else DejaVu Sans Mono)", false, false},
};

constexpr const char *kAbout =
    "brumvik-play: the reference shoot-'em-up in a window.\n"
    "Keys: arrows/WASD move, Space/Z fire, 1/2/3 or Tab weapon, Shift slow, X bomb,\n"
    "Esc or P pause menu (Esc on the title: quit), O options (on the title and in the\n"
    "pause menu: volume, keys, colours, shake, hit-stop), R restart, M mute, - + volume,\n"
    "hold Backspace to rewind (up to 10 s); a drag with the left mouse button flies\n"
    "the ship 1:1, firing.";

// The numbers read apart from Options, moved into it once parsed.
struct Numbers {
    std::vector<int32_t> difficulty;
    std::optional<int64_t> scale, volume, refresh_rate;
    std::string hit_stop;
};

void add_options(CLI::App &cli, Options &o, Numbers &n) {
    auto *seed_opt = tool::add_seed(cli, &o.seed,
                                    "Seed of the game's random source, 0 to 2^64 - 1 (default: a "
                                    "new one each game)");
    auto *difficulty_opt = tool::add_difficulty(
        cli, &n.difficulty, false,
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
    auto *frames_opt =
        tool::add_whole(cli, "--frames", &o.frames, 1, std::numeric_limits<int32_t>::max(),
                        "Quit after N frames (default: play until quit)");
    for (const PathOption &p : kPathOptions) {
        CLI::Option *option = cli.add_option(p.name, o.*p.path, p.help);
        if (p.must_exist) option->check(CLI::ExistingFile);
        if (p.needs_frames) option->needs(frames_opt);
    }
    cli.add_flag("--unpaced", o.unpaced,
                 "Step frames as fast as they are drawn instead of 60 a second (automation)");
    cli.add_option("--hit-stop", n.hit_stop,
                   "Hold the game a few frames on a kill or a hit, on or off, for this run "
                   "(default: the options screen's, on unless set off there; off with --unpaced)")
        ->check(CLI::IsMember({"on", "off"}));
    tool::add_whole(cli, "--refresh-rate", &n.refresh_rate, 30, 1000,
                    "Frames a second to draw where vsync does not pace them, between the "
                    "game's 60 ticks above 60 (default: the display's rate, else 60)");
    tool::add_whole(cli, "--scale", &n.scale, 25, 400,
                    "Initial window size in percent of the 800 x 632 frame (field and HUD), fitted "
                    "to the screen (default: 100)");
    cli.add_flag("--fullscreen", o.fullscreen,
                 "Start in a full-screen window (F11 or Alt+Enter toggles)");
    tool::add_whole(
        cli, "--volume", &n.volume, 0, 100,
        "Volume of the sound effects in percent for this run; - and + change it, M mutes "
        "(default: the one saved by the options screen, else 80)");
    cli.add_option("--scores", o.scores_server,
                   "Address of a brumvik-scores server (http://HOST:PORT) to submit finished "
                   "games to and show the board of (default: none)")
        ->check([](const std::string &url) {
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0
                       ? std::string()
                       : std::string("expected an http:// or https:// address");
        });
    cli.add_option("--player", o.player,
                   "Name to submit games under (default: the name last entered for the high-score "
                   "table, else anonymous)")
        ->check([](const std::string &name) {
            return name.empty() || name.size() > 32 ? std::string("1 to 32 characters")
                                                    : std::string();
        });
    bot_opt->excludes(replay_opt);
    // A recording carries its own seed and difficulty.
    replay_opt->excludes(seed_opt)->excludes(difficulty_opt);
}

}  // namespace

std::optional<int> parse_options(int argc, char **argv, Options *out) {
    CLI::App cli{kAbout};
    tool::set_up(cli, "brumvik-play");
    Options o;
    Numbers n;
    add_options(cli, o, n);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!n.difficulty.empty()) o.difficulty = n.difficulty.front();
    if (n.scale) o.scale_percent = static_cast<int>(*n.scale);
    if (n.volume) o.volume_percent = static_cast<int>(*n.volume);
    if (n.refresh_rate) o.refresh_rate = static_cast<int>(*n.refresh_rate);
    if (!n.hit_stop.empty()) o.hit_stop = n.hit_stop == "on";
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
