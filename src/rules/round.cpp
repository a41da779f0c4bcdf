// Round setup and outcome: new odds, the round reset, and the race start
// with the choice of its winning pair.
#include "rules/round.h"

#include <array>
#include <climits>
#include <cmath>
#include <span>
#include <utility>

#include "content/content.h"
#include "data/checked.h"
#include "rules/controller.h"
#include "rules/race_table.h"
#include "rules/rules.h"

namespace tavlo {

namespace {

constexpr int32_t kNeverWins = 125;  // odds from this value up are never drawn

// Draws evenly among the pool's first n pairs.
int32_t DrawFromPool(Rng& rng, const std::array<int32_t, 15>& pool, size_t n) {
  auto i = static_cast<size_t>(std::floor(NextFraction(rng) * static_cast<double>(n)));
  if (i >= n) i = n - 1;  // a scripted fraction of 1 or more
  return pool[i];
}

// When no pair qualifies the race still needs two different horses: one
// pair drawn evenly among those that can win at all (odds below 125), or
// among all fifteen if none can.
int32_t DrawAnyPair(Rules& r) {
  std::array<int32_t, 15> pool{};
  size_t n = 0;
  for (int32_t k = 1; k <= 15; ++k) {
    if (r.accounts.odds[static_cast<size_t>(k)] < kNeverWins) pool[n++] = k;
  }
  if (n == 0) {
    for (int32_t k = 1; k <= 15; ++k) pool[n++] = k;
  }
  return DrawFromPool(r.rng, pool, n);
}

// In the take phase every pair that could win would pay more than the
// stakes: the race goes to one of those that pay least, so the round
// overpays as little as it can.
int32_t DrawLeastPayingPair(Rules& r) {
  const Accounts& a = r.accounts;
  bool any = false;
  for (int32_t k = 1; k <= 15; ++k) any |= a.odds[static_cast<size_t>(k)] < kNeverWins;
  int64_t least = INT64_MAX;
  std::array<int32_t, 15> pool{};
  size_t n = 0;
  for (int32_t k = 1; k <= 15; ++k) {
    const auto i = static_cast<size_t>(k);
    if (any && a.odds[i] >= kNeverWins) continue;
    const int64_t payout = static_cast<int64_t>(a.bets[i]) * a.odds[i];
    if (payout < least) {
      least = payout;
      n = 0;
    }
    if (payout == least) pool[n++] = k;
  }
  return DrawFromPool(r.rng, pool, n);
}

// The draw of the starting paces, with each horse's column.
void DrawPaces(RaceState& r, Rng& rng) {
  for (size_t h = 1; h <= 6; ++h) r.horsePace[h] = static_cast<int16_t>(RandomInRange(rng, 1, 5));
  for (size_t h = 1; h <= 6; ++h) {
    const int16_t pace = r.horsePace[h];
    r.horseColumnX[h] = pace == 1 ? 0 : pace == 2 ? 128 : pace == 3 ? 256 : 384;
  }
}

enum class Ahead { Home, Missed, Unknown };

// The race that would start now, run ahead with nothing drawn or heard.
Ahead LookAhead(const Rules& g, int32_t pair) {
  RoundCycle c = g.cycle;
  c.racePhase = RacePhase::PanToGate;  // as the race starts
  c.roundState = RoundState::Racing;
  RaceOutcome ahead;
  const RaceTable* table = g.outcome.raceTable;
  if (table != nullptr && table->Built() && IsRaceStart(g.race, c)) {
    RaceInputs in;
    in.paces = g.race.horsePace;
    in.winFirst = g.outcome.winFirst;
    in.winSecond = g.outcome.winSecond;
    const RaceOutcome* known = table->Find(in);
    ahead = known != nullptr ? *known : RunRaceAhead(g.race, c, g.outcome);
  } else {
    ahead = RunRaceAhead(g.race, c, g.outcome);
  }
  if (ahead.frames == 0) return Ahead::Unknown;  // no finish: nothing to mend
  return RecordedPair(ahead) == pair ? Ahead::Home : Ahead::Missed;
}

// Either order of the pair with the paces as they stand.
bool TryBothOrders(Rules& g, int32_t pair) {
  OutcomeState& o = g.outcome;
  if (LookAhead(g, pair) != Ahead::Missed) return true;
  std::swap(o.winFirst, o.winSecond);
  if (LookAhead(g, pair) != Ahead::Missed) return true;
  std::swap(o.winFirst, o.winSecond);  // the drawn order for the next paces
  return false;
}

// The steering misses the chosen pair in a few races: those are mended by
// the other order of the pair or by new paces, so that the race shown is
// the race those inputs give, unchanged, frame for frame.
void BringChosenPairHome(Rules& g, int32_t pair) {
  for (int32_t redraw = 0;; ++redraw) {
    if (TryBothOrders(g, pair)) return;
    if (redraw == kMaxPaceRedraws) break;
    DrawPaces(g.race, g.rng);
  }
  // Every pair has paces that bring it home (the simulator's exhaustive
  // run shows it); search them in order.
  const std::array<int16_t, 7> drawn = g.race.horsePace;
  const std::array<int16_t, 7> drawnColumns = g.race.horseColumnX;
  for (int32_t set = 0; set < kPaceSets; ++set) {
    const RaceInputs in = RaceInputsAt(set * kOrderedPairs);
    for (size_t h = 1; h <= 6; ++h) {
      const int16_t pace = in.paces[h];
      g.race.horsePace[h] = pace;
      g.race.horseColumnX[h] = pace == 1 ? 0 : pace == 2 ? 128 : pace == 3 ? 256 : 384;
    }
    if (TryBothOrders(g, pair)) return;
  }
  g.race.horsePace = drawn;  // not reached
  g.race.horseColumnX = drawnColumns;
}

}  // namespace

HorsePair PairHorses(int32_t pair) {
  const content::HorsePairEntry& e =
      content::kPairHorses[pair >= 1 && pair <= 15 ? static_cast<size_t>(pair) : 0];
  return {e.first, e.second};
}

void MakeNewOdds(Rules& g) {
  Accounts& a = g.accounts;
  for (size_t k = 1; k <= 15; ++k) a.odds[k] = g.settings.oddsSet[k].oddsValue;
  ShuffleRange(g.rng, a.odds.data(), 1, 15);
  a.forecast[1] = RandomInRange(g.rng, 1, 6);
  do {
    a.forecast[2] = RandomInRange(g.rng, 1, 6);
  } while (a.forecast[2] == a.forecast[1]);
  do {
    a.forecast[3] = RandomInRange(g.rng, 1, 6);
  } while (a.forecast[3] == a.forecast[1] || a.forecast[3] == a.forecast[2]);
  g.cycle.oddsFresh = true;
}

void ResetRound(Rules& g, Effects& fx) {
  Accounts& a = g.accounts;
  RaceState& r = g.race;
  RoundCycle& cy = g.cycle;
  for (size_t k = 1; k <= 15; ++k) a.bets[k] = 0;
  if (a.roundWin > 0) a.credits = AddClamped(a.credits, a.roundWin);
  UpdatePayoutController(g.controller, a.credits, g.settings.takeTarget);  // sees the win
  a.roundBetTotal = 0;
  a.roundWin = 0;
  cy.cameraX = 0;
  cy.cameraY = 0;
  cy.cameraSpeed = 20;
  r.paceStepCounter = 0;
  for (size_t h = 1; h <= 6; ++h) {
    cy.homeOrder[h] = 0;
    r.horseSurge[h] = false;
    r.horseTargetPace[h] = 15;
    r.horseFrameY[h] = 0;
    r.horseLeg[h] = 1;
    r.horseX[h] = content::kGate[h].x;
    r.horseY[h] = content::kGate[h].y;
  }
  g.table.savedCredits = a.credits;
  fx.SaveBalance();
}

void StartRace(Rules& g, Effects& fx) {
  Accounts& a = g.accounts;
  int32_t pair = ChooseWinningPair(g);
  // Streak state left as it was.
  if (pair == 0) pair = !g.controller.givingPhase ? DrawLeastPayingPair(g) : DrawAnyPair(g);
  AssignFinishers(g.outcome, g.rng, pair);
  DrawPaces(g.race, g.rng);
  BringChosenPairHome(g, pair);
  g.table.savedCredits = a.credits;  // the balance after the round's stakes
  fx.SaveBalance();
  for (size_t k = 1; k <= 15; ++k) {
    g.record.lastOdds[k] = a.odds[k];
    g.record.lastBets[k] = a.bets[k];
  }
  for (size_t i = 1; i <= 3; ++i) g.record.lastForecast[i] = a.forecast[i];
  g.cycle.oddsFresh = false;
  RoundLog& log = g.roundLog;
  log = RoundLog{};
  log.stakes = a.bets;
  log.odds = a.odds;
  log.forecast = a.forecast;
  log.credits = a.credits;
  log.before = g.controller;
  log.paces = g.race.horsePace;
  log.winFirst = g.outcome.winFirst;
  log.winSecond = g.outcome.winSecond;
  log.blinkOn = g.cycle.blinkOn;
  log.blinkCounter = g.cycle.blinkCounter;
  fx.RaceStarted();
}

int32_t ChooseWinningPair(Rules& g) {
  const Accounts& a = g.accounts;
  const Controller& c = g.controller;
  OutcomeState& o = g.outcome;
  // At most fifteen each: kept on the stack, as the race start runs often.
  std::array<int32_t, 15> preferredPairs{};
  std::array<int32_t, 15> fallbackPairs{};
  size_t preferredCount = 0, fallbackCount = 0;
  const int64_t stakes = a.roundBetTotal;
  // What the give phase may still pay out, plus the margin allowed beyond it.
  const int64_t allowance =
      static_cast<int64_t>(c.giveTarget) - c.givenSoFar + g.settings.giveMargin;
  for (int32_t k = 1; k <= 15; ++k) {
    const int32_t v = a.odds[static_cast<size_t>(k)];
    if (v >= kNeverWins || v == o.bannedOdds) continue;
    const int64_t payout = static_cast<int64_t>(a.bets[static_cast<size_t>(k)]) * v;
    if (!c.givingPhase) {
      if (payout <= stakes) preferredPairs[preferredCount++] = k;
    } else if (payout >= stakes && payout <= allowance) {
      preferredPairs[preferredCount++] = k;
    } else {
      fallbackPairs[fallbackCount++] = k;
    }
  }
  int32_t chosen = 0;
  const std::span<const int32_t> preferred(preferredPairs.data(), preferredCount);
  const std::span<const int32_t> fallback(fallbackPairs.data(), fallbackCount);
  if (!preferred.empty()) {
    chosen = PickWeighted(a.odds, g.rng, preferred);
  } else if (!fallback.empty()) {
    chosen = PickWeighted(a.odds, g.rng, fallback);
  } else {
    return 0;  // no odds value to guard
  }

  // Streak guard: a ban lasts one choice; the repeat that finds three
  // repeats already counted bans its value from the next choice.
  const int32_t w = a.odds[static_cast<size_t>(chosen)];
  if (o.bannedOdds > 0) {
    o.bannedOdds = 0;
    o.streakCount = 0;
  }
  if (o.streakOddsValue > 0 && w == o.streakOddsValue) {
    if (o.streakCount < 3) {
      ++o.streakCount;
    } else {
      o.bannedOdds = w;
    }
  }
  o.streakOddsValue = w;
  return chosen;
}

// Neighbouring ranges share their end points; a shared point belongs to the
// earlier candidate, so weight 0 wins only as the first candidate on r = 0.
int32_t PickWeighted(const std::array<int32_t, 16>& odds, Rng& rng,
                     std::span<const int32_t> candidates) {
  if (candidates.empty()) return 0;
  int32_t total = 0;  // at most 15 weights of 500
  for (int32_t c : candidates) total += oddsWeight(odds[static_cast<size_t>(c)]);
  const int32_t r = RandomInRange(rng, 0, total);
  int32_t low = 0;
  for (int32_t c : candidates) {
    const int32_t high = low + oddsWeight(odds[static_cast<size_t>(c)]);
    if (low <= r && r <= high) return c;
    low = high;
  }
  return candidates.back();  // not reached: r lies in 0..total
}

void AssignFinishers(OutcomeState& o, Rng& rng, int32_t pair) {
  const int32_t r = RandomInRange(rng, 0, 1);
  const HorsePair hp = PairHorses(pair);
  if (hp.first == 0) return;  // no pair: nothing to assign
  if (r != 0) {
    o.winFirst = hp.second;
    o.winSecond = hp.first;
  } else {
    o.winFirst = hp.first;
    o.winSecond = hp.second;
  }
}

int32_t oddsWeight(int32_t oddsValue) {
  switch (oddsValue) {
    case 3:
    case 4:
    case 5:
      return 500;
    case 8:
      return 400;
    case 10:
      return 300;
    case 20:
      return 100;
    case 30:
      return 50;
    case 60:
      return 10;
    case 80:
      return 5;
    case 100:
      return 1;
    default:
      return 0;
  }
}

}  // namespace tavlo
