// The game's colours. Every object class has a fill colour of its own, used
// nowhere else, so a frame can be read back pixel by pixel.
#ifndef BRUMVIK_PLAY_PALETTE_H
#define BRUMVIK_PLAY_PALETTE_H

#include <array>
#include <cstdint>

#include <brumvik.h>

namespace brumvik::play {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb &o) const { return !(*this == o); }
};

inline constexpr Rgb kBackground{11, 14, 26};
inline constexpr std::array<Rgb, 3> kStarColours{{{48, 54, 82}, {86, 94, 128}, {150, 158, 190}}};

inline constexpr Rgb kShipBody{79, 195, 247};
inline constexpr Rgb kShipCockpit{225, 245, 254};
inline constexpr Rgb kShipFlame{255, 152, 0};

// Player bullets by kind (index = BRUMVIK_BULLET_*); kind 0 is free and unused.
inline constexpr std::array<Rgb, 4> kPlayerBullet{{
    {0, 0, 0},
    {255, 235, 59},    // plain
    {255, 110, 199},   // weaving to the left first
    {124, 255, 178},   // its mirror image
}};

inline constexpr Rgb kEnemyBullet{255, 61, 61};
inline constexpr Rgb kEnemyBulletCore{255, 214, 214};

// Enemies by the movement pattern they were spawned with, round the colour
// wheel so that neighbouring patterns look different.
inline constexpr std::array<Rgb, BRUMVIK_MOVE_PATTERN_COUNT> kEnemyByPattern{{
    {158, 158, 158},  // 0 drift
    {239, 134, 80},   // 1 descend, then chase
    {244, 96, 120},   // 2 chase
    {250, 200, 90},   // 3 descend weaving
    {180, 220, 80},   // 4 sweep right
    {120, 200, 110},  // 5 sweep left
    {70, 190, 160},   // 6 dive, then loop
    {60, 170, 210},   // 7 descend, hover, retreat
    {110, 140, 240},  // 8 dive, slow, retreat
    {150, 110, 230},  // 9 diagonal from the side
    {200, 110, 220},  // 10 descend, then sway
    {230, 120, 180},  // 11 descend, then circle
    {205, 80, 60},    // 12 pause, then aimed dash
    {130, 120, 100},  // 13 keep velocity
    {100, 225, 225},  // 14 rise from below
    {225, 170, 140},  // 15 track sideways
    {190, 160, 255},  // 16 teleporting hoverer
}};
inline constexpr Rgb kEnemyEye{20, 20, 30};
inline constexpr Rgb kEnemyUnknownPattern{255, 255, 255};

inline constexpr Rgb kExplosion{255, 190, 90};

inline constexpr Rgb kHudBar{5, 7, 15};
inline constexpr Rgb kHudRule{42, 48, 80};
inline constexpr Rgb kHudText{232, 236, 248};
inline constexpr Rgb kHudDim{140, 148, 176};
inline constexpr Rgb kTitle{255, 213, 79};
inline constexpr Rgb kWarning{255, 120, 120};

inline Rgb enemy_colour(int32_t spawn_pattern) {
  if (spawn_pattern < 0 || spawn_pattern >= BRUMVIK_MOVE_PATTERN_COUNT) return kEnemyUnknownPattern;
  return kEnemyByPattern[static_cast<size_t>(spawn_pattern)];
}

}  // namespace brumvik::play

#endif
