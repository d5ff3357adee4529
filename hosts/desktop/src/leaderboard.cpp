// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "leaderboard.h"

#include <cinttypes>
#include <cstdio>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "palette.h"

namespace brumvik::play {
namespace {

constexpr int kShownRows = 10;
constexpr int kRowPitch = 19;
constexpr int kRowsLeftOfCentre = 170;  // rows start here, so their columns line up
constexpr time_t kConnectSeconds = 3;
constexpr time_t kAnswerSeconds = 30;  // a replay of a long game takes a moment

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

httplib::Client client(const std::string &server) {
    httplib::Client c(server);
    c.set_connection_timeout(kConnectSeconds);
    c.set_read_timeout(kAnswerSeconds);
    return c;
}

// The server's reason, or what went wrong on the way.
std::string reason(const httplib::Result &answer) {
    if (!answer) return "the server did not answer (" + httplib::to_string(answer.error()) + ")";
    auto body = nlohmann::json::parse(answer->body, nullptr, false);
    if (body.is_object() && body.contains("reason") && body["reason"].is_string())
        return body["reason"].get<std::string>();
    return "the server answered " + std::to_string(answer->status);
}

}  // namespace

Leaderboard::Leaderboard(std::string server) : server_(std::move(server)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

Leaderboard::~Leaderboard() { wait(); }

void Leaderboard::wait() {
    if (worker_.joinable()) worker_.join();
}

void Leaderboard::run(void (Leaderboard::*request)()) {
    if (!enabled()) return;
    wait();  // one request at a time; the previous one has a timeout
    worker_ = std::thread([this, request] { (this->*request)(); });
}

void Leaderboard::refresh(uint64_t script_hash, int32_t difficulty) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        script_hash_ = script_hash;
        difficulty_ = difficulty;
    }
    run(&Leaderboard::fetch_board);
}

void Leaderboard::offer(std::string recording, int32_t score, int32_t wave, uint64_t script_hash,
                        int32_t difficulty) {
    if (!enabled() || score <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = std::move(recording);
    score_ = score;
    wave_ = wave;
    script_hash_ = script_hash;
    difficulty_ = difficulty;
    offered_ = true;
    status_ = "U: submit your " + std::to_string(score) + " to the leaderboard";
}

bool Leaderboard::offered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offered_;
}

void Leaderboard::submit(const std::string &player) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!offered_) return;
        offered_ = false;
        player_ = player;
        status_ = "verifying...";
    }
    run(&Leaderboard::send_game);
}

void Leaderboard::fetch_board() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = "/api/v1/boards/" + hex(script_hash_) + "/" + std::to_string(difficulty_) +
               "?limit=" + std::to_string(kShownRows);
    }
    auto answer = client(server_).Get(path);
    std::vector<Row> rows;
    auto body = answer && answer->status == 200
                    ? nlohmann::json::parse(answer->body, nullptr, false)
                    : nlohmann::json();
    bool ok = body.is_object() && body.contains("entries") && body["entries"].is_array();
    if (ok) {
        for (const auto &e : body["entries"]) {
            if (!e.is_object()) continue;
            Row row;
            row.rank = e.value("rank", int64_t{0});
            row.score = e.value("score", int64_t{0});
            row.wave = e.value("wave", int64_t{0});
            row.player = e.value("player", std::string());
            rows.push_back(std::move(row));
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (ok) rows_ = std::move(rows);
    else if (status_.empty()) status_ = "leaderboard unavailable: " + reason(answer);
}

void Leaderboard::send_game() {
    std::string recording, player;
    int32_t score = 0, wave = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        recording = recording_;
        player = player_;
        score = score_;
        wave = wave_;
    }
    httplib::Params query{
        {"score", std::to_string(score)}, {"wave", std::to_string(wave)}, {"player", player}};
    auto answer = client(server_).Post(httplib::append_query_params("/api/v1/submissions", query),
                                       recording, "text/plain");
    auto body = answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    bool ranked = answer && (answer->status == 200 || answer->status == 201) && body.is_object() &&
                  body.contains("entry") && body["entry"].is_object();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ranked) {
            rank_ = body["entry"].value("rank", int64_t{0});
            status_ = "verified: rank " + std::to_string(rank_) + " with " +
                      std::to_string(body["entry"].value("score", int64_t{0})) + " points";
        } else {
            status_ = "not ranked: " + reason(answer);
            // Worth another try when the server was busy or away.
            offered_ = !answer || answer->status == 429 || answer->status == 503;
        }
    }
    fetch_board();
}

std::vector<Leaderboard::Row> Leaderboard::rows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rows_;
}

std::string Leaderboard::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

int64_t Leaderboard::rank() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rank_;
}

void draw_leaderboard(SDL_Renderer *renderer, Text &text, const Leaderboard &board, int top) {
    const int centre = BRUMVIK_FIELD_WIDTH / 2;
    text.draw(renderer, "LEADERBOARD", TextSize::Hud, palette().hud_text, centre, top, Align::Centre);
    std::vector<Leaderboard::Row> rows = board.rows();
    if (rows.empty())
        text.draw(renderer, "no games ranked yet", TextSize::Small, palette().hud_dim, centre,
                  top + kRowPitch + 7, Align::Centre);
    for (size_t i = 0; i < rows.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%2" PRId64 "  %9" PRId64 "  wave %4" PRId64 "  %.32s",
                      rows[i].rank, rows[i].score, rows[i].wave, rows[i].player.c_str());
        text.draw(renderer, line, TextSize::Small, palette().hud_dim, centre - kRowsLeftOfCentre,
                  top + kRowPitch + 7 + static_cast<int>(i) * kRowPitch, Align::Left);
    }
}

}  // namespace brumvik::play
