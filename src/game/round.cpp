#include "game/game.h"

namespace tavlo {

HorsePair PairHorses(int32_t pair) {
  static constexpr HorsePair kPairs[16] = {{0, 0}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 6}, {2, 5},
                                           {2, 4}, {2, 3}, {3, 6}, {3, 5}, {3, 4}, {4, 6}, {4, 5}, {5, 6}};
  return pair >= 1 && pair <= 15 ? kPairs[pair] : kPairs[0];
}

void MakeNewOdds(Game&) {}

void ResetRound(Game&) {}

void StartRace(Game&) {}

int32_t ChooseWinningPair(Game&) { return 0; }

int32_t PickWeighted(Game&, const std::vector<int32_t>& candidates) { return candidates.empty() ? 0 : candidates[0]; }

void AssignFinishers(Game&, int32_t) {}

int32_t oddsWeight(int32_t) { return 0; }

}  // namespace tavlo
