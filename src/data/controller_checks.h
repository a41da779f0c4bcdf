// Controller settings with which the payout controller cannot work: its
// phase would flip at every update, or the giving phase could pay nothing.
#pragma once

#include <string>
#include <vector>

#include "data/data.h"

namespace tavlo {

// One line per such setting, saying why ("takeTarget is -5: ..."); empty
// when the taking and the giving phase each have a target to reach.
std::vector<std::string> ControllerSettingsProblems(const Settings& s);

}  // namespace tavlo
