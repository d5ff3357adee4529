// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik-sim: plays the reference game from the command line.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "batch.h"
#include "bounded_read.h"
#include "brumvik/game/campaign.h"
#include "brumvik/game/recording.h"
#include "progress.h"
#include "report.h"
#include "run.h"
#include "state_tools.h"
#include "tool_options.h"

namespace {

using namespace brumvik;

constexpr int kExitUsage = 2;  // bad options, script or recording: no game is run
constexpr int kExitWrite = 1;  // an output file could not be written

constexpr int64_t kMaxTick = std::numeric_limits<int32_t>::max();

struct Options {
    std::optional<uint64_t> seed;
    std::string script_file;
    std::vector<int32_t> difficulties;
    std::optional<int64_t> ticks;
    std::string replay_file, record_file, trace_file, svg_file;
    std::optional<int64_t> at;
    std::string summary = "text";
    std::optional<int64_t> games, jobs;
    std::vector<std::string> diff_files;
    bool synctest = false;
};

struct Failure {
    int status;
    std::string message;
};

std::string read_file(const std::string &path, size_t limit) {
    std::string text, error;
    if (!tool::read_bounded(path, limit, &text, &error)) throw Failure{kExitUsage, error};
    return text;
}

// Output files are tried before a game starts, so that a bad path costs no run.
void check_writable(const std::string &path) {
    if (path.empty()) return;
    if (auto reason = tool::unwritable(path)) throw Failure{kExitWrite, *reason};
}

// The summary on standard output, or a failure saying why it could not be
// written (a full disk, a closed pipe).
void check_stdout() {
    if (!std::cout.flush())
        throw Failure{kExitWrite, std::string("cannot write the summary to standard output: ") +
                                      std::strerror(errno ? errno : EIO)};
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) throw Failure{kExitWrite, "cannot write " + path};
}

// Written under a temporary name beside it, then renamed: the file is never
// seen half written.
void write_file_whole(const std::string &path, const std::string &text) {
    std::string temporary = path + ".partial";
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (out.flush()) out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw Failure{kExitWrite, "cannot write " + path};
    }
}

// A recorded game is also written at this many frames and at each doubling
// of them, marked unfinished, so that even a crash or SIGKILL leaves the
// frames played up to there, while all those writes together cost at most
// twice the last one.
constexpr int64_t kRecordingCheckpointFrames = 1 << 14;

bool recording_checkpoint(int64_t tick) {
    return tick >= kRecordingCheckpointFrames && (tick & (tick - 1)) == 0;
}

// SIGINT and SIGTERM end a single game after its current frame, so that its
// recording and summary are still written.
volatile std::sig_atomic_t g_stop_signal = 0;
extern "C" void note_stop_signal(int number) { g_stop_signal = number; }

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

game::Script load_script(const Options &o) {
    if (o.script_file.empty()) return game::default_campaign();
    game::Script script;
    game::ScriptError error;
    if (!game::Script::parse(read_file(o.script_file, tool::kLargestScript), o.script_file, &script,
                             &error))
        throw Failure{kExitUsage, error.describe()};
    return script;
}

// The given seed, else a random one no greater than `highest`.
uint64_t chosen_seed(const Options &o, uint64_t highest = std::numeric_limits<uint64_t>::max()) {
    if (o.seed) return *o.seed;
    std::random_device device;
    uint64_t seed = (uint64_t{device()} << 32) ^ device();
    if (highest < std::numeric_limits<uint64_t>::max()) seed %= highest + 1;
    std::fprintf(stderr, "brumvik-sim: no --seed given; this run uses --seed %llu\n",
                 static_cast<unsigned long long>(seed));
    return seed;
}

std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

game::Recording load_replay(const Options &o, const game::Script &script) {
    game::Recording recording;
    std::string error;
    if (!game::parse_recording(read_file(o.replay_file, tool::kLargestRecording), o.replay_file,
                               &recording, &error))
        throw Failure{kExitUsage, error};
    // Without --script, any edition of the built-in campaign plays its recordings.
    const bool built_in = o.script_file.empty() && game::builtin_campaign(recording.script_hash);
    if (recording.script_hash != script.hash() && !built_in)
        throw Failure{kExitUsage, o.replay_file + ": recorded with script " +
                                      recording.script_name + " (" + hex(recording.script_hash) +
                                      "), not " + script.name() + " (" + hex(script.hash()) +
                                      "); pass the same --script"};
    if (o.seed && *o.seed != recording.seed)
        throw Failure{kExitUsage, o.replay_file + ": recorded with seed " +
                                      std::to_string(recording.seed) + ", not " +
                                      std::to_string(*o.seed)};
    if (!o.difficulties.empty() && o.difficulties.front() != recording.start_difficulty)
        throw Failure{kExitUsage, o.replay_file + ": recorded at difficulty " +
                                      std::to_string(recording.start_difficulty) + ", not " +
                                      std::to_string(o.difficulties.front())};
    return recording;
}

// The files one game writes are tried before it starts.
void check_single_outputs(const Options &o) {
    if (o.difficulties.size() > 1) throw Failure{kExitUsage, "several difficulties need --games"};
    check_writable(o.record_file);
    // A recording is written whole under a temporary name beside it, then renamed.
    if (!o.record_file.empty()) check_writable(o.record_file + ".partial");
    check_writable(o.svg_file);
}

sim::RunSetup single_setup(const Options &o, const game::Script &script,
                           const std::optional<game::Recording> &replay) {
    sim::RunSetup setup;
    setup.script = &script;
    if (replay) setup.config.rules = replay->rules;
    setup.config.seed = replay ? replay->seed : chosen_seed(o);
    setup.config.start_difficulty =
        replay ? replay->start_difficulty : (o.difficulties.empty() ? 0 : o.difficulties.front());
    if (o.ticks) setup.tick_limit = *o.ticks;
    // The inputs and checkpoints are kept only for a recording to write or a
    // replay to check as it plays.
    setup.config.keep_inputs = !o.record_file.empty() || replay;
    if (replay) setup.replay = &*replay;
    if (!o.record_file.empty() &&
        static_cast<uint64_t>(setup.tick_limit) > game::kMaxRecordedFrames)
        throw Failure{kExitUsage, "--record holds at most " +
                                      std::to_string(game::kMaxRecordedFrames) +
                                      " frames; pass --ticks up to that"};
    return setup;
}

// What one game does after every frame: its trace line, the picture for
// --at, the recording so far at its checkpoints, and the progress line.
struct SingleGameOutputs {
    const Options &o;
    std::ofstream trace;
    std::optional<game::View> picture;
    sim::Progress progress;
    int64_t total = 0;

    explicit SingleGameOutputs(const Options &options) : o(options) {
        if (o.trace_file.empty()) return;
        trace.open(o.trace_file, std::ios::binary);
        if (!trace) throw Failure{kExitWrite, "cannot write " + o.trace_file};
    }

    void after_frame(const game::Game &g, uint32_t input) {
        const game::View &v = g.view();
        if (trace.is_open()) trace << sim::trace_line(g, input).dump() << '\n';
        if (o.at && v.tick == *o.at) picture = v;
        if (!o.record_file.empty() && recording_checkpoint(v.tick)) {
            game::Recording so_far = game::Recording::of(g);
            so_far.interrupted = "unfinished";
            try {
                write_file_whole(o.record_file, game::format_recording(so_far));
            } catch (const Failure &) {  // the final write reports it
            }
        }
        if (v.tick % 256 == 0)
            progress.update(v.tick, total,
                            "tick " + std::to_string(v.tick) + "  score " +
                                std::to_string(v.score) + "  lives " + std::to_string(v.lives) +
                                "  difficulty " + std::to_string(v.difficulty));
    }

    std::string interruption() {
        if (g_stop_signal != 0) return g_stop_signal == SIGINT ? "SIGINT" : "SIGTERM";
        if (trace.is_open() && !trace) return "trace write failed";
        return {};
    }
};

// The recording, the picture and the summary of a game played; true if its
// trace could not be written whole.
bool write_single_results(const Options &o, const game::Script &script, SingleGameOutputs &out,
                          sim::RunResult &result) {
    bool trace_failed = out.trace.is_open() && !out.trace.flush();
    if (trace_failed && result.recording.interrupted.empty())
        result.recording.interrupted = "trace write failed";
    if (!o.record_file.empty())
        write_file_whole(o.record_file, game::format_recording(result.recording));
    if (!o.svg_file.empty()) {
        if (o.at && !out.picture)
            std::fprintf(stderr,
                         "brumvik-sim: the game ended at tick %lld, before --at %lld; "
                         "drawing the end\n",
                         static_cast<long long>(result.final_view.tick),
                         static_cast<long long>(*o.at));
        write_file(o.svg_file, sim::field_svg(out.picture ? *out.picture : result.final_view));
    }
    if (o.summary == "json") std::cout << sim::summary_json(result, script).dump(2) << '\n';
    else std::cout << sim::summary_text(result, script);
    check_stdout();
    return trace_failed;
}

int run_single(const Options &o, const game::Script &script) {
    check_single_outputs(o);
    std::optional<game::Recording> replay;
    if (!o.replay_file.empty()) replay = load_replay(o, script);
    // A recording of an earlier edition of the built-in campaign plays on that edition.
    const game::Script &played = replay && replay->script_hash != script.hash()
                                     ? *game::builtin_campaign(replay->script_hash)
                                     : script;
    // A replay is checked as it plays, in one pass, unless the run writes as
    // it goes or stops before the recording's end: then every checkpoint is
    // checked first, and a replay that diverges writes nothing.
    std::optional<sim::CheckpointFollower> follower;
    if (replay) {
        const bool check_first =
            !o.trace_file.empty() || !o.record_file.empty() ||
            static_cast<uint64_t>(o.ticks.value_or(sim::kDefaultTickLimit)) < replay->inputs.size();
        if (check_first && !sim::verify_replay(played, *replay, o.replay_file))
            return sim::kExitDiverged;
        if (!check_first) follower.emplace(*replay);
    }

    sim::RunSetup setup = single_setup(o, played, replay);
    if (follower && follower->checks())
        setup.config.checkpoint_interval = follower->checkpoint_interval();
    SingleGameOutputs out(o);
    out.total = replay ? static_cast<int64_t>(replay->inputs.size()) : o.ticks.value_or(0);
    setup.on_frame = [&](const game::Game &g, uint32_t input) {
        if (follower) follower->after_frame(g);
        out.after_frame(g, input);
    };
    setup.interruption = [&]() -> std::string {
        if (follower && follower->diverged()) return "diverged";
        return out.interruption();
    };
    catch_stop_signals();
    sim::RunResult result = sim::run_game(setup);
    out.progress.finish();
    if (follower && follower->checks() && g_stop_signal == 0) {
        // What went astray is found by the check that plays the stretch again.
        if (!follower->all_matched()) {
            if (sim::verify_replay(played, *replay, o.replay_file))
                std::fprintf(stderr,
                             "brumvik-sim: %s: the replay's checkpoints matched only "
                             "when checked apart from the run\n",
                             o.replay_file.c_str());
            return sim::kExitDiverged;
        }
        std::fprintf(stderr, "brumvik-sim: %s: %s\n", o.replay_file.c_str(),
                     follower->describe_match().c_str());
    }

    if (write_single_results(o, played, out, result))
        throw Failure{kExitWrite, "cannot write " + o.trace_file};
    if (g_stop_signal != 0) {
        std::cout.flush();
        std::fprintf(stderr, "brumvik-sim: stopped by %s after %lld ticks\n",
                     result.recording.interrupted.c_str(),
                     static_cast<long long>(result.final_view.tick));
        return 128 + g_stop_signal;
    }
    return 0;
}

int run_many(const Options &o, const game::Script &script) {
    if (!o.replay_file.empty() || !o.record_file.empty() || !o.trace_file.empty() ||
        !o.svg_file.empty())
        throw Failure{kExitUsage,
                      "--games plays many games: --replay, --record, --trace and --svg "
                      "are for one game"};
    const int64_t games = *o.games;
    std::vector<int32_t> difficulties =
        o.difficulties.empty() ? std::vector<int32_t>{0} : o.difficulties;
    if (games > std::numeric_limits<int64_t>::max() / static_cast<int64_t>(difficulties.size()))
        throw Failure{kExitUsage,
                      "--games times the number of difficulties must not pass 2^63 - 1"};
    const uint64_t highest_seed =
        std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(games - 1);
    if (o.seed && *o.seed > highest_seed)
        throw Failure{kExitUsage, "--seed + --games - 1 must not pass 2^64 - 1"};
    uint64_t seed = chosen_seed(o, highest_seed);
    int64_t jobs = o.jobs ? *o.jobs : 0;
    int64_t total = games * static_cast<int64_t>(difficulties.size());
    bool json = o.summary == "json";
    // Games are written out as they finish, so a batch of any length runs in
    // bounded memory; only the per-difficulty figures wait for the end.
    if (json) std::cout << "{\"games\": [";
    int64_t done = 0;
    sim::Progress progress;
    auto tallies = sim::run_batch(
        script, seed, games, difficulties, jobs, o.ticks.value_or(sim::kDefaultTickLimit),
        [&](const sim::BatchGame &g) {
            ++done;
            progress.update(done, total,
                            std::to_string(done) + " of " + std::to_string(total) + " games");
            if (json) std::cout << (done > 1 ? ",\n" : "\n") << sim::game_json(g).dump();
            return static_cast<bool>(std::cout);
        });
    progress.finish();
    if (json) {
        std::cout << "\n],\n\"by_difficulty\": [";
        for (size_t i = 0; i < tallies.size(); ++i)
            std::cout << (i ? ",\n" : "\n") << sim::tally_json(tallies[i]).dump();
        std::cout << "\n]}\n";
    } else {
        std::cout << "seeds " << seed << " to " << seed + static_cast<uint64_t>(games) - 1 << ", "
                  << script.name() << "\n"
                  << sim::tallies_text(tallies);
    }
    check_stdout();
    return 0;
}

// The game played: seed, script, difficulty and length.
void add_game_options(CLI::App &app, Options &o) {
    tool::set_up(app, "brumvik-sim");
    tool::add_seed(app, &o.seed,
                   "seed of the random source, 0 to 2^64 - 1 (default: a random one, "
                   "printed on standard error)");
    app.add_option("--script", o.script_file,
                   "wave script to play (default: the built-in campaign)")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE");
    tool::add_difficulty(app, &o.difficulties, true,
                         "difficulty at the start, 0 to " +
                             std::to_string(tool::kMaxStartDifficulty) +
                             "; with --games a comma-separated list (default: 0)");
    tool::add_whole(app, "--ticks", &o.ticks, 0, kMaxTick,
                    "stop after this many ticks, 0 to 2^31 - 1 (default: " +
                        std::to_string(sim::kDefaultTickLimit) + ")");
}

// Recordings and what one game writes; returns --replay, which the batch and
// state options exclude.
CLI::Option *add_single_game_options(CLI::App &app, Options &o) {
    auto *replay =
        app.add_option("--replay", o.replay_file, "play a recorded input file instead of the bot")
            ->check(CLI::ExistingFile.description(""))
            ->type_name("FILE");
    app.add_option("--record", o.record_file, "write the inputs, seed and script identity here")
        ->type_name("FILE");
    app.add_option("--trace", o.trace_file, "write every tick as a line of JSON here")
        ->type_name("FILE");
    auto *svg = app.add_option("--svg", o.svg_file, "draw the field at the end (or --at) as SVG")
                    ->type_name("FILE");
    tool::add_whole(app, "--at", &o.at, 0, kMaxTick,
                    "tick to draw with --svg, 0 to 2^31 - 1 (default: the last)")
        ->needs(svg);
    app.add_option("--summary", o.summary, "summary format at the end")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    return replay;
}

// Batches of games and the state tools.
void add_batch_and_state_options(CLI::App &app, Options &o, CLI::Option *replay) {
    auto *games =
        tool::add_whole(
            app, "--games", &o.games, 1, std::numeric_limits<int64_t>::max(),
            "play this many games per difficulty, 1 to 2^63 - 1, seeds --seed, --seed + 1, ...")
            ->excludes(replay);
    tool::add_whole(app, "--jobs", &o.jobs, 1, std::numeric_limits<int32_t>::max(),
                    "threads for --games (default: one per core; at most " +
                        std::to_string(sim::kThreadsPerCore) + " per core and one per game)")
        ->needs(games);
    // State tools; exit status 3 when what should agree does not.
    auto *diff = app.add_option("--diff", o.diff_files,
                                "compare two save files value by value (status 3 if they differ)")
                     ->expected(2)
                     ->type_name("A B")
                     ->excludes(replay)
                     ->excludes(games);
    app.add_flag("--synctest", o.synctest,
                 "play the bot's game with every frame also played again from a snapshot taken "
                 "before it (status 3 at the first that differs)")
        ->excludes(replay)
        ->excludes(games)
        ->excludes(diff);
    app.footer(
        "Exit status: 0 done; 1 an output file could not be written; 2 bad options, script, "
        "recording or save; 3 states that should agree do not (--diff found a difference, "
        "--synctest failed, or the checkpoints of a --replay do not match: the first "
        "divergent frame and value are named).");
}

// What the options ask for, or a failure with its exit status.
int run(const Options &o) {
    if (!o.diff_files.empty())
        return sim::diff_save_files(o.diff_files[0], o.diff_files[1], kExitUsage);
    game::Script script = load_script(o);
    if (o.synctest) {
        if (o.difficulties.size() > 1)
            throw Failure{kExitUsage, "--synctest plays one game: one --difficulty"};
        return sim::synctest(script, chosen_seed(o),
                             o.difficulties.empty() ? 0 : o.difficulties.front(),
                             o.ticks.value_or(sim::kDefaultTickLimit));
    }
    return o.games ? run_many(o, script) : run_single(o, script);
}

}  // namespace

int main(int argc, char **argv) {
    // A closed pipe is reported as a write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{
        "brumvik-sim: plays the brumvik reference game without a window, by the bot "
        "pilot or from a recording, and reports how it went."};
    Options o;
    add_game_options(app, o);
    CLI::Option *replay = add_single_game_options(app, o);
    add_batch_and_state_options(app, o, replay);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        app.exit(e);
        return kExitUsage;
    }
    try {
        return run(o);
    } catch (const Failure &f) {
        std::fprintf(stderr, "brumvik-sim: %s\n", f.message.c_str());
        return f.status;
    } catch (const sim::StateToolError &f) {
        std::fprintf(stderr, "brumvik-sim: %s\n", f.message.c_str());
        return f.status;
    }
}
