// Keyboard, mouse and the board cell under the pointer.
#include "game/game.h"

namespace tavlo {

namespace {

// Board cells in 640 x 480 screen pixels, half-open; the gaps between them
// belong to no cell.
struct Span {
  int32_t lo, hi;
};
constexpr Span kColumns[6] = {{0, 0}, {45, 126}, {128, 209}, {210, 291}, {293, 374}, {375, 456}};
constexpr Span kRows[6] = {{0, 0}, {202, 237}, {240, 275}, {277, 311}, {314, 349}, {357, 385}};
// PairIndex by row and column; 0 where the triangle has no cell.
constexpr int32_t kCells[6][6] = {
    {0, 0, 0, 0, 0, 0},    {0, 1, 2, 3, 4, 5},   {0, 6, 7, 8, 9, 0},
    {0, 10, 11, 12, 0, 0}, {0, 13, 14, 0, 0, 0}, {0, 15, 0, 0, 0, 0},
};

}  // namespace

void InitInput(Game& g) { g.input.opened = g.platform->OpenInput(); }

void ReadKeyState(Game& g) {
  InputState& in = g.input;
  // A keyboard that can't be read counts as all keys released: nothing
  // advances on a stale state.
  if (!in.opened || !g.platform->ReadKeyboard(in.keyState.data())) in.keyState.fill(0);
}

void PollPointer(Game& g) {
  InputState& in = g.input;
  Platform& p = *g.platform;
  int32_t x = 0, y = 0;
  in.hoveredCell = p.GetCursorPos(x, y) ? CellAtPoint(g, x, y) : 0;
  const PointerImage image = in.hoveredCell <= 0 ? PointerImage::Arrow : PointerImage::Hand;
  if (p.SetPointer(image)) in.pointer = image;
  // A failed read leaves the buttons of the last one.
  std::array<uint8_t, 4> buttons{};
  if (in.opened && p.ReadMouseButtons(buttons.data())) in.mouseButtons = buttons;
  in.mouseButton = in.mouseButtons[0] ? 1 : in.mouseButtons[1] ? 2 : 0;
}

int32_t CellAtPoint(const Game& g, int32_t x, int32_t y) {
  if (g.cycle.roundState != Betting) return 0;
  for (int c = 1; c <= 5; ++c) {
    if (x < kColumns[c].lo || x >= kColumns[c].hi) continue;
    for (int r = 1; r <= 5; ++r)
      if (y >= kRows[r].lo && y < kRows[r].hi) return kCells[r][c];
    return 0;
  }
  return 0;
}

}  // namespace tavlo
