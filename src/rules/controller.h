// The payout balance controller: it takes credits until takeTarget is
// taken, then gives back giveTarget, and so on. Its state is stored with
// the settings (data/records.h); these are its rules.
#pragma once

#include <cstdint>

#include "data/records.h"

namespace tavlo {

// After every change of the credits that the controller counts: the phase
// switches when its target is reached.
void UpdatePayoutController(Controller& c, int32_t credits, int32_t takeTarget);
// The bases from the stored progress and the credits, and the give target
// from the settings; results beyond 32 bits stick at the ends.
void DeriveController(Controller& c, int32_t credits, const Settings& s);

}  // namespace tavlo
