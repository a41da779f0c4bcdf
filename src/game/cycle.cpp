#include "game/game.h"

namespace tavlo {

void HandleKeys(Game&) {}

void RunGameFrame(Game&) {}

void StepRaceCamera(Game&) {}

void RefundRoundStakes(Game&) {}

}  // namespace tavlo
