// What one round leaves for the journal: the race's start as the player
// staked it and the race's inputs, then its finish. The rules fill it as
// the round goes; the shell writes it down when they say so.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"

namespace tavlo {

struct RoundLog {
  // At the race start.
  std::array<int32_t, 16> stakes{};   // [1..15] by pair
  std::array<int32_t, 16> odds{};     // [1..15]
  std::array<int32_t, 4> forecast{};  // [1..3]
  int32_t credits = 0;                // after the stakes
  Controller before;
  std::array<int16_t, 7> paces{};  // [1..6]
  int16_t winFirst = 0;            // the chosen pair in its order
  int16_t winSecond = 0;
  // The blink as the race began: with the rest it makes the race's
  // pictures again, frame for frame.
  bool blinkOn = false;
  int16_t blinkCounter = 0;
  // At the finish.
  bool finished = false;
  int32_t recordedPair = 0;
  int32_t roundWin = 0;
  // As the next round reset (or a close) leaves it once the win is paid.
  Controller after;
  bool operator==(const RoundLog&) const = default;
};

}  // namespace tavlo
