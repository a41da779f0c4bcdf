#include "game/game.h"

namespace tavlo {

void DrawHorse(Game&, int32_t) {}

void DrawGate(Game&) {}

void DrawTrackBack(Game&) {}

void DrawTrackFront(Game&) {}

}  // namespace tavlo
