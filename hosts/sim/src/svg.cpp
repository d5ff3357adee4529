// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include <cmath>
#include <cstdio>
#include <sstream>

#include "brumvik/game/palette.h"
#include "report.h"

namespace brumvik::sim {
namespace {

constexpr int kFieldWidth = BRUMVIK_FIELD_WIDTH, kFieldHeight = BRUMVIK_FIELD_HEIGHT;
constexpr int kPanelHeight = 70;                    // HUD and legend below the field
constexpr int kEnemyWidth = 30, kEnemyHeight = 20;  // the body player bullets hit
constexpr int kShipWidth = 40, kShipHeight = 20;

const char *const kWeaponNames[game::kWeapons] = {"spread", "weave", "twin"};

std::string hex(game::Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string pattern_colour(int pattern) { return hex(game::pattern_colour(pattern)); }

std::string escaped(const std::string &text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

}  // namespace

std::string field_svg(const game::View &v) {
    std::ostringstream s;
    const int height = kFieldHeight + kPanelHeight;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kFieldWidth << "\" height=\""
      << height << "\" viewBox=\"0 0 " << kFieldWidth << ' ' << height
      << "\" font-family=\"DejaVu Sans Mono, monospace\">\n"
      << "<rect width=\"" << kFieldWidth << "\" height=\"" << kFieldHeight
      << "\" fill=\"#0b1020\"/>\n"
      << "<rect y=\"" << kFieldHeight << "\" width=\"" << kFieldWidth << "\" height=\""
      << kPanelHeight << "\" fill=\"#1c2233\"/>\n";

    s << "<g id=\"enemies\">\n";
    for (size_t i = 0; i < v.enemies.size(); ++i) {
        const Enemy &e = v.enemies[i];
        if (e.active == 0) continue;
        int pattern = v.spawn_pattern[i];
        s << "<rect x=\"" << e.x << "\" y=\"" << e.y << "\" width=\"" << kEnemyWidth
          << "\" height=\"" << kEnemyHeight << "\" rx=\"5\" fill=\"" << pattern_colour(pattern)
          << "\" stroke=\"#ffffff\" stroke-width=\"1\"/>"
          << "<text x=\"" << e.x + kEnemyWidth / 2 << "\" y=\"" << e.y + 14
          << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#000000\">" << pattern
          << "</text>\n";
    }
    s << "</g>\n<g id=\"player-bullets\">\n";
    for (size_t i = 0; i < v.pb_kind.size(); ++i) {
        if (v.pb_kind[i] == BRUMVIK_BULLET_FREE) continue;
        if (v.pb_kind[i] == BRUMVIK_BULLET_PLAIN)
            s << "<rect x=\"" << v.pb_x[i] - 1 << "\" y=\"" << v.pb_y[i] - 8
              << "\" width=\"3\" height=\"9\" fill=\"" << hex(game::colours::kPlainBullet)
              << "\"/>\n";
        else
            s << "<circle cx=\"" << v.pb_x[i] << "\" cy=\"" << v.pb_y[i] << "\" r=\"3\" fill=\""
              << hex(game::colours::kWeaveLeftBullet) << "\"/>\n";
    }
    s << "</g>\n<g id=\"enemy-bullets\">\n";
    for (size_t i = 0; i < v.eb_active.size(); ++i)
        if (v.eb_active[i] != 0)
            s << "<circle cx=\"" << v.eb_x[i] << "\" cy=\"" << v.eb_y[i] << "\" r=\"3.5\" fill=\""
              << hex(game::colours::kEnemyBulletGlow)
              << "\" stroke=\"#ffd0d8\" stroke-width=\"0.8\"/>\n";
    s << "</g>\n";

    const int px = v.px, py = v.py;
    s << "<g id=\"player\"" << (v.invincible > 0 ? " opacity=\"0.5\"" : "") << ">"
      << "<polygon points=\"" << px + kShipWidth / 2 << ',' << py - 4 << ' ' << px + kShipWidth - 2
      << ',' << py + kShipHeight << ' ' << px + kShipWidth / 2 << ',' << py + kShipHeight - 5 << ' '
      << px + 2 << ',' << py + kShipHeight << "\" fill=\"" << hex(game::colours::kShip)
      << "\" stroke=\"#ffffff\"/>";
    if (v.invincible > 0)
        s << "<circle cx=\"" << px + kShipWidth / 2 << "\" cy=\"" << py + kShipHeight / 2
          << "\" r=\"26\" fill=\"none\" stroke=\"" << hex(game::colours::kShip)
          << "\" stroke-dasharray=\"4 3\"/>";
    s << "</g>\n";

    s << "<g id=\"hud\" fill=\"#e8ecf4\" font-size=\"14\">"
      << "<text x=\"10\" y=\"" << kFieldHeight + 22 << "\">tick " << v.tick << "   score "
      << v.score << "   lives " << v.lives << "   difficulty " << v.difficulty << "   weapon "
      << (v.weapon >= 0 && v.weapon < game::kWeapons ? kWeaponNames[v.weapon] : "?") << "   wave "
      << v.wave << ": " << escaped(v.wave_name) << "</text>\n";
    s << "<text x=\"10\" y=\"" << kFieldHeight + 52 << "\" font-size=\"12\">pattern</text>";
    for (int p = 0; p < game::kMovePatterns; ++p) {
        int x = 78 + p * 42;
        s << "<rect x=\"" << x << "\" y=\"" << kFieldHeight + 38
          << "\" width=\"30\" height=\"20\" rx=\"5\" fill=\"" << pattern_colour(p)
          << "\"/><text x=\"" << x + 15 << "\" y=\"" << kFieldHeight + 52
          << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#000000\">" << p << "</text>";
    }
    s << "</g>\n";
    if (v.over)
        s << "<text x=\"" << kFieldWidth / 2 << "\" y=\"" << kFieldHeight / 2
          << "\" font-size=\"48\" text-anchor=\"middle\" fill=\"#ffffff\" opacity=\"0.85\">"
          << (v.lives <= 0 ? "GAME OVER" : "CLEARED") << "</text>\n";
    s << "</svg>\n";
    return s.str();
}

}  // namespace brumvik::sim
