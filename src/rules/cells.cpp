// The board's cells: the triangle of pairs on the screen's grid of rows and
// columns.
#include "rules/cells.h"

#include "content/content.h"
#include "rules/cycle.h"

namespace tavlo {

namespace {

using content::kBoardColumns;
using content::kBoardRows;
// PairIndex by row and column; 0 where the triangle has no cell.
constexpr int32_t kCellGrid[6][6] = {
    {0, 0, 0, 0, 0, 0},    {0, 1, 2, 3, 4, 5},   {0, 6, 7, 8, 9, 0},
    {0, 10, 11, 12, 0, 0}, {0, 13, 14, 0, 0, 0}, {0, 15, 0, 0, 0, 0},
};

}  // namespace

int32_t CellAtPoint(const RoundCycle& cycle, int32_t x, int32_t y) {
  if (cycle.roundState != RoundState::Betting) return 0;
  for (int c = 1; c <= 5; ++c) {
    if (x < kBoardColumns[static_cast<size_t>(c)].lo ||
        x >= kBoardColumns[static_cast<size_t>(c)].hi)
      continue;
    for (int r = 1; r <= 5; ++r)
      if (y >= kBoardRows[static_cast<size_t>(r)].lo && y < kBoardRows[static_cast<size_t>(r)].hi)
        return kCellGrid[r][c];
    return 0;
  }
  return 0;
}

}  // namespace tavlo
