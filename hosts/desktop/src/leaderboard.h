// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// A brumvik-scores server's board, and finished games submitted to it (off
// unless --scores names a server). Requests run on a thread of their own, one
// at a time, so the game never waits on the network; the screens read the
// board and the last answer every frame.
#ifndef BRUMVIK_PLAY_LEADERBOARD_H
#define BRUMVIK_PLAY_LEADERBOARD_H

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "text.h"

namespace brumvik::play {

class Leaderboard {
public:
    struct Row {
        int64_t rank = 0;
        int64_t score = 0;
        int64_t wave = 0;
        std::string player;
    };

    // server: "http://host:port" (or https); empty: no leaderboard.
    explicit Leaderboard(std::string server);
    ~Leaderboard();  // waits for a request under way
    Leaderboard(const Leaderboard &) = delete;
    Leaderboard &operator=(const Leaderboard &) = delete;

    bool enabled() const { return !server_.empty(); }
    // Fetches the board of this script and start difficulty.
    void refresh(uint64_t script_hash, int32_t difficulty);
    // A game a person finished, offered for submitting until another is.
    void offer(std::string recording, int32_t score, int32_t wave, uint64_t script_hash,
               int32_t difficulty);
    bool offered() const;
    void submit(const std::string &player);
    // Returns once no request is under way (for --frames runs that end).
    void wait();

    std::vector<Row> rows() const;
    std::string status() const;  // the last answer, for a person
    int64_t rank() const;        // of the last game ranked, 0 if none

private:
    void run(void (Leaderboard::*request)());
    void fetch_board();
    void send_game();

    std::string server_;
    mutable std::mutex mutex_;  // guards everything below
    std::thread worker_;
    std::string recording_, player_;
    int32_t score_ = 0, wave_ = 0, difficulty_ = 0;
    uint64_t script_hash_ = 0;
    bool offered_ = false;
    std::vector<Row> rows_;
    std::string status_;
    int64_t rank_ = 0;
};

// The board from `top` down, and the last answer above it.
void draw_leaderboard(SDL_Renderer *renderer, Text &text, const Leaderboard &board, int top);

}  // namespace brumvik::play

#endif
