// The bot pilot: a deterministic player that sees only what is drawn.
//
// Each frame it reads the View (its own ship, the enemies, both sides' bullets,
// the HUD), estimates the bullets' motion from the previous frame, tries every
// move (nine directions at full and half speed) over a short look-ahead, keeps
// the safest one that also lines the ship up under a target, holds fire, and
// picks the weapon that suits the field.
#ifndef BRUMVIK_GAME_BOT_H
#define BRUMVIK_GAME_BOT_H

#include <array>
#include <cstdint>
#include <vector>

#include "brumvik/game/game.h"

namespace brumvik::game {

class Bot {
 public:
  // The input for the next frame, given the view after the last one.
  uint32_t decide(const View &view);

 private:
  struct Mover {  // something seen on the field, with the motion guessed for it
    double x, y, vx, vy;
  };
  void observe(const View &view);
  int choose_target(const View &view) const;

  int64_t previous_tick_ = -1;
  std::array<int32_t, kBulletSlots> prev_eb_active_{}, prev_eb_x_{}, prev_eb_y_{};
  std::array<Enemy, kEnemySlots> prev_enemies_{};
  std::vector<Mover> bullets_, enemies_;
  int target_ = -1;  // enemy slot being lined up, kept while it stays a target
};

}  // namespace brumvik::game

#endif
