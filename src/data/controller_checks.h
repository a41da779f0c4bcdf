// Controller settings with which the payout controller cannot work: its
// phase would flip at every update, or the giving phase could pay nothing.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

namespace tavlo {

// One line per such setting, saying why ("takeTarget is -5: ..."); empty
// when the taking and the giving phase each have a target to reach.
std::vector<std::string> ControllerSettingsProblems(const Settings& s);

// The giving phase's target: payoutPercent of takeTarget, to the nearest
// credit (halves to even), stuck at the ends of 32 bits.
int32_t GiveTarget(const Settings& s);

}  // namespace tavlo
