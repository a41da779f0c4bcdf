// The start of a session of play: what every start runs once the settings
// and the stored progress are read.
#pragma once

#include "rules/step.h"

namespace tavlo {

struct Rules;

// 10000 credits, the controller re-anchored on them, new odds and a round
// reset.
void StartSession(Rules& r, Effects& fx);

}  // namespace tavlo
