// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "progress.h"

#include <unistd.h>
#include <cstdio>

namespace brumvik::sim {
namespace {
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
}  // namespace

Progress::Progress()
    : enabled_(isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

void Progress::update(int64_t done, int64_t total, const std::string &note) {
    if (!enabled_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart || now - last_ < kRedrawEvery) return;
    last_ = now;
    shown_ = true;
    if (total > 0) {
        int filled = static_cast<int>(kBarWidth * done / total);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kBarWidth, '.');
        std::fprintf(stderr, "\r[%s] %3d%%  %s\033[K", bar.c_str(),
                     static_cast<int>(100 * done / total), note.c_str());
    } else {
        std::fprintf(stderr, "\r%s\033[K", note.c_str());
    }
    std::fflush(stderr);
}

void Progress::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_) std::fprintf(stderr, "\r\033[K");
    shown_ = false;
}

}  // namespace brumvik::sim
