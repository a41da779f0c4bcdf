#include "game/checked.h"
#include "game/game.h"

namespace tavlo {

// Each switch moves the base by the target, not to the current credits, so
// an overshoot carries into the new phase as negative progress.
void UpdatePayoutController(Game& g) {
  Controller& c = g.controller;
  const int32_t credits = g.accounts.credits;
  const int32_t takeTarget = g.settings.takeTarget;
  if (!c.givingPhase) {
    const int64_t taken = static_cast<int64_t>(c.takeBase) - credits;
    c.takenSoFar = ClampToInt32(taken);
    if (taken >= takeTarget) {
      c.givingPhase = true;
      c.giveBase = SubClamped(c.takeBase, takeTarget);
      c.takenSoFar = 0;
      c.givenSoFar = SubClamped(credits, c.giveBase);
    }
  } else {
    const int64_t given = static_cast<int64_t>(credits) - c.giveBase;
    c.givenSoFar = ClampToInt32(given);
    if (given >= c.giveTarget) {
      c.givingPhase = false;
      c.takeBase = AddClamped(c.giveBase, c.giveTarget);
      c.givenSoFar = 0;
      c.takenSoFar = SubClamped(c.takeBase, credits);
    }
  }
}

}  // namespace tavlo
