#include "player.h"

#include "saturate.h"

namespace brumvik {
namespace {

constexpr int32_t kMaxX = BRUMVIK_PLAYER_MAX_X;
constexpr int32_t kMaxY = BRUMVIK_PLAYER_MAX_Y;

// One bullet of a volley, placed relative to the ship's clamped position.
struct VolleyBullet {
    int32_t kind;
    int32_t dx, dy;
    double vx;
};

struct Volley {
    int32_t count;
    VolleyBullet bullets[3];
    int32_t cooldown;
};

// In placement order: a volley cut short keeps its first bullets.
constexpr Volley kVolleys[] = {
    {3, {{1, 18, -10, -3.0}, {1, 18, -10, 0.0}, {1, 18, -10, 3.0}}, 12},  // spread
    {2, {{2, 18, -10, 0.0}, {3, 18, -10, 0.0}}, 15},                      // weave
    {2, {{1, 8, -15, 0.0}, {1, 28, -15, 0.0}}, 8},                        // twin
};

int32_t clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Fills the lowest free slots in one forward scan; true if the whole volley fit.
bool fire_volley(World &world, const Volley &volley, int32_t px, int32_t py) {
    int32_t placed = 0;
    PlayerBullets &slots = world.player_bullets;
    for (int32_t i = 0; i < kBulletSlots && placed < volley.count; ++i) {
        if (slots.kind[i] != 0) continue;
        const VolleyBullet &v = volley.bullets[placed++];
        slots[i] = Bullet{v.kind, px + v.dx, py + v.dy, v.vx};
    }
    return placed == volley.count;
}

}  // namespace

void move_player_and_shoot(World &world, int32_t keys, int32_t &px, int32_t &py, int32_t speed,
                           int32_t &cooldown, int32_t shot_type) {
    int32_t x = px, y = py;
    if (keys & BRUMVIK_KEY_LEFT) x = sat_sub(x, speed);
    if (keys & BRUMVIK_KEY_RIGHT) x = sat_add(x, speed);
    if (keys & BRUMVIK_KEY_UP) y = sat_sub(y, speed);
    if (keys & BRUMVIK_KEY_DOWN) y = sat_add(y, speed);
    px = clamp(x, kMaxX);
    py = clamp(y, kMaxY);

    if (cooldown > 0) --cooldown;
    if (world.p_invincible > 0) --world.p_invincible;

    if (!(keys & BRUMVIK_KEY_FIRE) || cooldown != 0) return;
    if (shot_type < 0 || shot_type > 2) return;
    const Volley &volley = kVolleys[shot_type];
    if (fire_volley(world, volley, px, py)) cooldown = volley.cooldown;
}

}  // namespace brumvik
