// Settings with which no round can be played: the game warns of them at
// start, the settings tool refuses to write them unless forced.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

namespace tavlo {

// One line per setting that makes rounds unplayable, saying why ("betUnit is
// 0: no stake can be placed"); empty when a race can be started from the
// credits a session starts with and every odds value can be shown.
std::vector<std::string> UnplayableSettings(const Settings& s);

}  // namespace tavlo
