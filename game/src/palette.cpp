#include "brumvik/game/palette.h"

#include <cmath>

#include <brumvik.h>

namespace brumvik::game {

Colour pattern_colour(int32_t pattern) {
  if (pattern < 0 || pattern >= BRUMVIK_MOVE_PATTERN_COUNT) return {0xff, 0xff, 0xff};
  const double h = std::fmod(pattern * 360.0 / BRUMVIK_MOVE_PATTERN_COUNT, 360.0) / 60.0;
  const double s = 0.7, v = 0.95, c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const double m = v - c;
  auto byte = [m](double t) { return static_cast<uint8_t>((t + m) * 255); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace brumvik::game
