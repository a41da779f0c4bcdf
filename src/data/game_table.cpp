#include "game/game.h"

namespace tavlo {

bool ReadGameTable(Game&) { return true; }

bool WriteGameTable(Game&) { return true; }

void SaveCreditsToTable(Game&) {}

}  // namespace tavlo
