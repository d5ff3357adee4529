// The plain rendering of one game, kept loop by loop as the rules read, in a
// namespace and world of its own: the yardstick that the library's faster
// tick is timed against and must agree with bit for bit.
#ifndef BRUMVIK_BASELINE_H
#define BRUMVIK_BASELINE_H

#include "evasion.h"
#include "frame.h"
#include "player.h"
#include "random.h"
#include "session.h"
#include "state.h"

#endif
