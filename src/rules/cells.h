// The board's cells under a point of the screen.
#pragma once

#include <cstdint>

namespace tavlo {

struct RoundCycle;

// The board cell (PairIndex) at a point of the 640 x 480 screen; 0 outside
// the cells and outside Betting.
int32_t CellAtPoint(const RoundCycle& c, int32_t x, int32_t y);

}  // namespace tavlo
