// The checks behind UnplayableSettings: limits, the unit and the ceiling
// against the starting credits, and odds that fit a board cell.
#include "data/playable.h"

#include <algorithm>
#include <cstdint>

#include "data/controller_checks.h"
namespace tavlo {

namespace {

// Board cells stand 63 pixels apart at the narrowest and a digit is 16
// pixels wide: a fourth digit runs into the next cell.
constexpr int32_t kWidestOdds = 999;

// The stakes stop at the first multiple of the unit at or above the limit:
// limits are tested before a stake.
int64_t StakesStopAt(int64_t limit, int64_t unit) {
  if (limit <= 0) return 0;
  return (limit + unit - 1) / unit * unit;
}

std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

std::vector<std::string> UnplayableSettings(const Settings& s) {
  std::vector<std::string> why;
  const int64_t unit = s.betUnit;
  if (unit <= 0) why.push_back("betUnit is " + Num(unit) + ": no stake can be placed");
  if (s.pairBetLimit <= 0)
    why.push_back("pairBetLimit is " + Num(s.pairBetLimit) + ": no pair takes a stake");
  if (s.roundBetLimit <= 0)
    why.push_back("roundBetLimit is " + Num(s.roundBetLimit) + ": no stake is accepted");

  if (unit > 0 && s.pairBetLimit > 0 && s.roundBetLimit > 0) {
    // A race needs stakes of at least minRoundBet (and more than 0) and, after
    // them, credits below creditCeiling. Credits change only by racing, so
    // the first race decides.
    const int64_t need = std::max<int64_t>(s.minRoundBet, 1);
    const int64_t roundMax = StakesStopAt(s.roundBetLimit, unit);
    const int64_t pairsMax = 15 * StakesStopAt(s.pairBetLimit, unit);
    const int64_t creditsMax = kStartingCredits / unit * unit;
    const int64_t reach = std::min({roundMax, pairsMax, creditsMax});
    if (roundMax < need)
      why.push_back("roundBetLimit is " + Num(s.roundBetLimit) + ": a round's stakes stop at " +
                    Num(roundMax) + ", below minRoundBet " + Num(s.minRoundBet) +
                    ", so no race can start");
    if (pairsMax < need)
      why.push_back("pairBetLimit is " + Num(s.pairBetLimit) + ": the fifteen pairs take at most " +
                    Num(pairsMax) + ", below minRoundBet " + Num(s.minRoundBet) +
                    ", so no race can start");
    if (creditsMax < need)
      why.push_back("minRoundBet is " + Num(s.minRoundBet) + ": more than the " +
                    Num(kStartingCredits) + " credits a run starts with");
    if (reach >= need && kStartingCredits - reach >= s.creditCeiling)
      why.push_back("creditCeiling is " + Num(s.creditCeiling) + ": staking at most " + Num(reach) +
                    " of the " + Num(kStartingCredits) +
                    " starting credits never brings them below it, so no race can start");
  }

  for (size_t k = 1; k <= 15; ++k) {
    const int32_t v = s.oddsSet[k].oddsValue;
    const std::string name = "oddsSet[" + Num(static_cast<int64_t>(k)) + "] is " + Num(v);
    if (v < 0)
      why.push_back(name + ": odds cannot be negative");
    else if (v > kWidestOdds)
      why.push_back(name + ": odds above " + Num(kWidestOdds) + " do not fit a board cell");
  }
  for (std::string& w : ControllerSettingsProblems(s)) why.push_back(std::move(w));
  return why;
}

}  // namespace tavlo
