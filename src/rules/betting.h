// Betting: stakes placed and taken back on the board cells, one betting
// unit at a time, with the button's auto-repeat.
#pragma once

#include <cstdint>

#include "rules/step.h"

namespace tavlo {

struct Rules;

struct BettingState {
  int32_t betRepeatCounter = 0;
  PointerInput pointer;  // as last read: an inactive window reads none
  bool operator==(const BettingState&) const = default;
};

// One frame's betting on the pointer: a stake (left button) or one taken
// back (right button) on the cell under it, within the limits.
void PlaceBets(Rules& r, const PointerInput& pointer, Effects& fx);

}  // namespace tavlo
