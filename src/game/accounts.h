// Betting, round setup and outcome, and the payout balance controller.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/data.h"

namespace tavlo {

struct Game;
class RaceTable;

// The player's accounts and the current round.
struct Accounts {
  int32_t credits = 0;
  std::array<int32_t, 16> bets{};     // [1..15] by PairIndex
  std::array<int32_t, 16> odds{};     // [1..15]
  std::array<int32_t, 4> forecast{};  // [1..3]
  int32_t roundBetTotal = 0;
  int32_t roundWin = 0;
};

struct BettingState {
  int32_t betRepeatCounter = 0;
};

struct OutcomeState {
  int32_t streakOddsValue = 0;
  int32_t streakCount = 0;
  int32_t bannedOdds = 0;
  int16_t winFirst = 0;
  int16_t winSecond = 0;
  // When set, the look-ahead at the race start reads the race's outcome
  // here instead of running it (the simulator's memo). Not owned.
  const RaceTable* raceTable = nullptr;
};

// The two horses of a PairIndex, smaller first ({0, 0} outside 1..15).
struct HorsePair {
  int16_t first, second;
};
HorsePair PairHorses(int32_t pair);

// Betting.
void PlaceBets(Game& g);

// Round setup and outcome.
void MakeNewOdds(Game& g);
void ResetRound(Game& g);
void StartRace(Game& g);
int32_t ChooseWinningPair(Game& g);
int32_t PickWeighted(Game& g, const std::vector<int32_t>& candidates);
void AssignFinishers(Game& g, int32_t pair);
int32_t oddsWeight(int32_t oddsValue);

// Payout balance controller.
void UpdatePayoutController(Game& g);

}  // namespace tavlo
