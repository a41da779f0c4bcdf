#include "game/game.h"

namespace tavlo {

void UpdatePayoutController(Game&) {}

}  // namespace tavlo
