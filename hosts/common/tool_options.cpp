// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "tool_options.h"

#include <brumvik.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace brumvik::tool {

namespace {

template <class T> std::optional<T> parse_exact(const std::string &text) {
    T value{};
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::string range_words(const std::string &name, const std::string &lo, const std::string &hi) {
    return name + " must be a whole number from " + lo + " to " + hi;
}

}  // namespace

std::string describe_bound(int64_t value) {
    if (value == std::numeric_limits<int32_t>::max()) return "2^31 - 1";
    if (value == std::numeric_limits<int64_t>::max()) return "2^63 - 1";
    return std::to_string(value);
}

std::string describe_bound(uint64_t value) {
    if (value == std::numeric_limits<uint64_t>::max()) return "2^64 - 1";
    return describe_bound(static_cast<int64_t>(value));
}

std::optional<int64_t> parse_whole(const std::string &text, int64_t lo, int64_t hi) {
    std::optional<int64_t> value = parse_exact<int64_t>(text);
    if (!value || *value < lo || *value > hi) return std::nullopt;
    return value;
}

CLI::Option *add_whole(CLI::App &app, const std::string &name, std::optional<int64_t> *out,
                       int64_t lo, int64_t hi, const std::string &help) {
    std::string rule = range_words(name, describe_bound(lo), describe_bound(hi));
    return app
        .add_option_function<std::string>(
            name,
            [out, lo, hi, rule](const std::string &text) {
                *out = parse_whole(text, lo, hi);
                if (!*out) throw CLI::ValidationError(rule + ", not '" + text + "'");
            },
            help)
        ->type_name("N");
}

CLI::Option *add_seed(CLI::App &app, std::optional<uint64_t> *out, const std::string &help) {
    std::string rule =
        range_words("--seed", "0", describe_bound(std::numeric_limits<uint64_t>::max()));
    return app
        .add_option_function<std::string>(
            "--seed",
            [out, rule](const std::string &text) {
                *out = parse_exact<uint64_t>(text);
                if (!*out) throw CLI::ValidationError(rule + ", not '" + text + "'");
            },
            help)
        ->type_name("N");
}

CLI::Option *add_difficulty(CLI::App &app, std::vector<int32_t> *out, bool allow_list,
                            const std::string &help) {
    std::string rule = range_words("--difficulty", "0", describe_bound(kMaxStartDifficulty));
    auto *option = app.add_option_function<std::vector<std::string>>(
        "--difficulty",
        [out, rule](const std::vector<std::string> &texts) {
            out->clear();
            for (const std::string &text : texts) {
                std::optional<int64_t> value = parse_whole(text, 0, kMaxStartDifficulty);
                if (!value) throw CLI::ValidationError(rule + ", not '" + text + "'");
                for (int32_t seen : *out)
                    if (seen == *value)
                        throw CLI::ValidationError("--difficulty lists " + text + " twice");
                out->push_back(static_cast<int32_t>(*value));
            }
        },
        help);
    if (allow_list) {
        option->delimiter(',')->type_name("N[,N...]");
    } else {
        option->expected(1)->type_name("N");
    }
    return option;
}

void set_up(CLI::App &app, const std::string &program) {
    app.set_version_flag("--version", program + " " + BrumvikVersionString(),
                         "print the version and exit");
    app.failure_message([program](const CLI::App *, const CLI::Error &e) {
        return program + ": " + e.what() + " (see --help)\n";
    });
}

std::optional<std::string> unwritable(const std::string &path) {
    bool existed = access(path.c_str(), F_OK) == 0;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    if (!existed) unlink(path.c_str());
    return std::nullopt;
}

}  // namespace brumvik::tool
