// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A progress line on standard error, shown only on a terminal and only once a
// run has taken more than a second.
#ifndef BRUMVIK_SIM_PROGRESS_H
#define BRUMVIK_SIM_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace brumvik::sim {

class Progress {
public:
    Progress();
    ~Progress() { finish(); }
    // done out of total (total 0: unknown), with a short note after the bar.
    void update(int64_t done, int64_t total, const std::string &note);
    void finish();

private:
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
    std::mutex mutex_;
};

}  // namespace brumvik::sim

#endif
