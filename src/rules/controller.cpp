// The payout balance controller's phase switches and its derived bases.
#include "rules/controller.h"

#include "data/checked.h"
#include "data/controller_checks.h"

namespace tavlo {

// Each switch moves the base by the target, not to the current credits, so
// an overshoot carries into the new phase as negative progress.
void UpdatePayoutController(Controller& c, int32_t credits, int32_t takeTarget) {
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

void DeriveController(Controller& c, int32_t credits, const Settings& s) {
  if (c.givingPhase) {
    c.giveBase = SubClamped(credits, c.givenSoFar);
  } else {
    c.takeBase = AddClamped(c.takenSoFar, credits);
  }
  c.giveTarget = GiveTarget(s);
}

}  // namespace tavlo
