#include "game/game.h"

namespace tavlo {

void InitInput(Game&) {}

void ReadKeyState(Game&) {}

void PollPointer(Game&) {}

int32_t CellAtPoint(const Game&, int32_t, int32_t) { return 0; }

}  // namespace tavlo
