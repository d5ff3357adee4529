// The pixel frame: the field scaled to 84 x 84 in integer arithmetic.
#include <algorithm>
#include <cstring>

#include "observation.h"

namespace brumvik::env {
namespace {

constexpr uint8_t kPlayerBulletShade = 70, kEnemyShade = 110, kShipShade = 255,
                  kBlinkingShipShade = 160, kEnemyBulletShade = 255;
constexpr int32_t kEnemyWidth = 30, kEnemyHeight = 20;  // the body player bullets hit
constexpr int32_t kShipWidth = 40, kShipHeight = 20;

// Field coordinate to pixel, rounding down (start) or up (end), held to 0..84.
int32_t pixel_floor(int64_t v, int32_t field) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, field) * kPixels / field);
}
int32_t pixel_ceil(int64_t v, int32_t field) {
    return static_cast<int32_t>((std::clamp<int64_t>(v, 0, field) * kPixels + field - 1) / field);
}

// A box of the field, every pixel it touches; nothing if it lies outside.
void fill_box(uint8_t *frame, int64_t x, int64_t y, int32_t w, int32_t h, uint8_t shade) {
    if (x + w <= 0 || y + h <= 0 || x >= BRUMVIK_FIELD_WIDTH || y >= BRUMVIK_FIELD_HEIGHT) return;
    int32_t x0 = pixel_floor(x, BRUMVIK_FIELD_WIDTH), x1 = pixel_ceil(x + w, BRUMVIK_FIELD_WIDTH);
    int32_t y0 = pixel_floor(y, BRUMVIK_FIELD_HEIGHT), y1 = pixel_ceil(y + h, BRUMVIK_FIELD_HEIGHT);
    for (int32_t r = y0; r < y1; ++r)
        std::memset(frame + r * kPixels + x0, shade, static_cast<size_t>(x1 - x0));
}

// A bullet: the one pixel its position falls in.
void plot(uint8_t *frame, int32_t x, int32_t y, uint8_t shade) {
    if (x < 0 || y < 0 || x >= BRUMVIK_FIELD_WIDTH || y >= BRUMVIK_FIELD_HEIGHT) return;
    frame[pixel_floor(y, BRUMVIK_FIELD_HEIGHT) * kPixels + pixel_floor(x, BRUMVIK_FIELD_WIDTH)] =
        shade;
}

}  // namespace

void draw_frame(const game::View &v, uint8_t *frame) {
    std::memset(frame, 0, kFrameBytes);
    for (size_t i = 0; i < game::kBulletSlots; ++i)
        if (v.pb_kind[i] != 0) plot(frame, v.pb_x[i], v.pb_y[i], kPlayerBulletShade);
    for (const Enemy &e : v.enemies)
        if (e.active != 0) fill_box(frame, e.x, e.y, kEnemyWidth, kEnemyHeight, kEnemyShade);
    fill_box(frame, v.px, v.py, kShipWidth, kShipHeight,
             v.invincible > 0 ? kBlinkingShipShade : kShipShade);
    for (size_t i = 0; i < game::kBulletSlots; ++i)
        if (v.eb_active[i] != 0) plot(frame, v.eb_x[i], v.eb_y[i], kEnemyBulletShade);
}

}  // namespace brumvik::env
