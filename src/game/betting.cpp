#include "game/game.h"

namespace tavlo {

void PlaceBets(Game&) {}

}  // namespace tavlo
