// Betting: a unit staked or taken back per press, then again every frame
// once the button has been held for the repeat pause.
#include "rules/betting.h"

#include <limits>

#include "data/checked.h"
#include "rules/rules.h"

namespace tavlo {

namespace {

constexpr int32_t kRepeatPause = 10;  // frames between the first stake and the repeats

}  // namespace

void PlaceBets(Rules& r, const PointerInput& pointer, Effects& fx) {
  Accounts& a = r.accounts;
  const Settings& s = r.settings;
  int32_t& counter = r.betting.betRepeatCounter;
  const int32_t c = pointer.cell;
  const int32_t button = pointer.button;
  const int32_t unit = s.betUnit;

  if (c >= 1 && c <= 15) {
    const auto k = static_cast<size_t>(c);
    // A unit of nothing or less is no stake: it would only mint credits.
    if ((counter == 0 || counter > kRepeatPause) && unit > 0) {
      if (button == 1) {
        int32_t newBet = 0;
        int32_t newTotal = 0;
        if (a.roundBetTotal >= s.roundBetLimit) {
          fx.Refused(c);  // the round's limit
        } else if (a.bets[k] >= s.pairBetLimit) {
          fx.Refused(c);  // the pair's limit
        } else if (a.credits >= unit && AddFits(a.bets[k], unit, newBet) &&
                   AddFits(a.roundBetTotal, unit, newTotal)) {
          a.bets[k] = newBet;
          r.record.lastBets[k] = newBet;
          a.roundBetTotal = newTotal;
          a.credits -= unit;  // credits >= unit > 0, cannot overflow
          fx.Sound(PairSound(c), CueAction::Play);
        }
      } else if (button == 2) {
        if (a.bets[k] >= unit) {
          int32_t newCredits = 0;
          if (AddFits(a.credits, unit, newCredits)) {
            a.bets[k] -= unit;
            r.record.lastBets[k] = a.bets[k];
            a.roundBetTotal = SubClamped(a.roundBetTotal, unit);
            a.credits = newCredits;
          }
        }
      }
    }
    if (counter < std::numeric_limits<int32_t>::max()) ++counter;
  }
  if (button == 0) counter = 0;
}

}  // namespace tavlo
