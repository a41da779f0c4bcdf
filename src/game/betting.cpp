#include <limits>

#include "game/checked.h"
#include "game/game.h"

namespace tavlo {

namespace {

constexpr int32_t kRepeatPause = 10;  // frames between the first stake and the repeats

}  // namespace

void PlaceBets(Game& g) {
  Accounts& a = g.accounts;
  const Settings& s = g.settings;
  int32_t& counter = g.betting.betRepeatCounter;
  const int32_t c = g.input.hoveredCell;
  const int32_t button = g.input.mouseButton;
  const int32_t unit = s.betUnit;

  if (c >= 1 && c <= 15) {
    const auto k = static_cast<size_t>(c);
    // A unit of nothing or less is no stake: it would only mint credits.
    if ((counter == 0 || counter > kRepeatPause) && unit > 0) {
      if (button == 1) {
        int32_t newBet = 0;
        int32_t newTotal = 0;
        if (a.roundBetTotal >= s.roundBetLimit) {
          // round limit reached: refused
        } else if (a.bets[k] < s.pairBetLimit && a.credits >= unit &&
                   AddFits(a.bets[k], unit, newBet) && AddFits(a.roundBetTotal, unit, newTotal)) {
          a.bets[k] = newBet;
          g.record.lastBets[k] = newBet;
          a.roundBetTotal = newTotal;
          a.credits -= unit;  // credits >= unit > 0, cannot overflow
          PlaySoundCue(g.platform.audio, g.sound, PairSound(c), CueAction::Play);
        }
      } else if (button == 2) {
        if (a.bets[k] >= unit) {
          int32_t newCredits = 0;
          if (AddFits(a.credits, unit, newCredits)) {
            a.bets[k] -= unit;
            g.record.lastBets[k] = a.bets[k];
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
