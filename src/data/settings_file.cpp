#include "game/game.h"

namespace tavlo {

bool LoadPersistentData(Game& g) {
  g.persist.dataLoaded = true;
  g.accounts.credits = 10000;
  return true;
}

bool ReadSettingsFile(Game&) { return true; }

bool WriteSettingsFile(Game&) { return true; }

}  // namespace tavlo
