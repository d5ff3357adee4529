#include "brumvik/game/bot.h"

namespace brumvik::game {

uint32_t Bot::decide(const View &view) {
  (void)view;
  return kInputFire;
}

}  // namespace brumvik::game
