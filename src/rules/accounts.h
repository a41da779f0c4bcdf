// The player's accounts and the current round: the balance, the stakes and
// odds by pair, the forecast and the last race's win.
#pragma once

#include <array>
#include <cstdint>

namespace tavlo {

struct Accounts {
  int32_t credits = 0;
  std::array<int32_t, 16> bets{};     // [1..15] by PairIndex
  std::array<int32_t, 16> odds{};     // [1..15]
  std::array<int32_t, 4> forecast{};  // [1..3]
  int32_t roundBetTotal = 0;
  int32_t roundWin = 0;
  bool operator==(const Accounts&) const = default;
};

}  // namespace tavlo
