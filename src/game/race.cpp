/*
 * A race frame changes nothing here, and both queries answer 0.
 */
#include "game/game.h"

namespace tavlo {

void RunRaceFrame(Game&) {}

int32_t PairIndexOf(int16_t, int16_t) { return 0; }

int32_t OutStraightTest(const Game&, int32_t, OutStraightMode) { return 0; }

}  // namespace tavlo
