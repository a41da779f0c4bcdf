// Round setup and outcome: new odds, the round reset, the race start with
// the choice of the winning pair, its two horses and the starting paces.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/random.h"
#include "rules/accounts.h"
#include "rules/step.h"

namespace tavlo {

struct Rules;
class RaceTable;

struct OutcomeState {
  int32_t streakOddsValue = 0;
  int32_t streakCount = 0;
  int32_t bannedOdds = 0;
  int16_t winFirst = 0;
  int16_t winSecond = 0;
  // When set, the look-ahead at the race start reads the race's outcome
  // here instead of running it (the simulator's memo). Not owned.
  const RaceTable* raceTable = nullptr;
  bool operator==(const OutcomeState&) const = default;
};

// The two horses of a PairIndex, smaller first ({0, 0} outside 1..15).
struct HorsePair {
  int16_t first, second;
};
HorsePair PairHorses(int32_t pair);

void MakeNewOdds(Rules& r);
// Pays the last win, updates the controller, clears the stakes, puts the
// horses at the gate and saves the balance.
void ResetRound(Rules& r, Effects& fx);
// The winning pair and its order, the paces, the balance saved and the
// round copied into the last-round record.
void StartRace(Rules& r, Effects& fx);
int32_t ChooseWinningPair(Rules& r);
int32_t PickWeighted(const std::array<int32_t, 16>& odds, Rng& rng,
                     std::span<const int32_t> candidates);
void AssignFinishers(OutcomeState& o, Rng& rng, int32_t pair);
int32_t oddsWeight(int32_t oddsValue);

}  // namespace tavlo
