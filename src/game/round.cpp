#include <array>
#include <cmath>

#include "game/checked.h"
#include "game/game.h"

namespace tavlo {

namespace {

constexpr int32_t kNeverWins = 125;  // odds from this value up are never drawn

constexpr std::array<int16_t, 7> kGateX{0, 513, 545, 577, 609, 641, 673};
constexpr std::array<int16_t, 7> kGateY{0, 236, 207, 177, 148, 118, 89};

// When no pair qualifies the race still needs two different horses: one
// pair drawn evenly among those that can win at all (odds below 125), or
// among all fifteen if none can.
int32_t DrawAnyPair(Game& g) {
  std::array<int32_t, 15> pool{};
  size_t n = 0;
  for (int32_t k = 1; k <= 15; ++k) {
    if (g.accounts.odds[static_cast<size_t>(k)] < kNeverWins) pool[n++] = k;
  }
  if (n == 0) {
    for (int32_t k = 1; k <= 15; ++k) pool[n++] = k;
  }
  auto i = static_cast<size_t>(std::floor(NextFraction(g.rng) * static_cast<double>(n)));
  if (i >= n) i = n - 1;  // a scripted fraction of 1 or more
  return pool[i];
}

}  // namespace

HorsePair PairHorses(int32_t pair) {
  static constexpr HorsePair kPairs[16] = {{0, 0}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},
                                           {2, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 6}, {3, 5},
                                           {3, 4}, {4, 6}, {4, 5}, {5, 6}};
  return pair >= 1 && pair <= 15 ? kPairs[pair] : kPairs[0];
}

void MakeNewOdds(Game& g) {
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

void ResetRound(Game& g) {
  Accounts& a = g.accounts;
  RaceState& r = g.race;
  RoundCycle& cy = g.cycle;
  for (size_t k = 1; k <= 15; ++k) a.bets[k] = 0;
  if (a.roundWin > 0) a.credits = AddClamped(a.credits, a.roundWin);
  UpdatePayoutController(g);  // sees the credits with the win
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
    r.horseX[h] = kGateX[h];
    r.horseY[h] = kGateY[h];
  }
  SaveCreditsToTable(g);
}

void StartRace(Game& g) {
  Accounts& a = g.accounts;
  RaceState& r = g.race;
  int32_t pair = ChooseWinningPair(g);
  if (pair == 0) pair = DrawAnyPair(g);  // streak state left as it was
  AssignFinishers(g, pair);
  for (size_t h = 1; h <= 6; ++h) r.horsePace[h] = static_cast<int16_t>(RandomInRange(g.rng, 1, 5));
  for (size_t h = 1; h <= 6; ++h) {
    const int16_t pace = r.horsePace[h];
    r.horseColumnX[h] = pace == 1 ? 0 : pace == 2 ? 128 : pace == 3 ? 256 : 384;
  }
  SaveCreditsToTable(g);  // the balance after the round's stakes
  for (size_t k = 1; k <= 15; ++k) {
    g.record.lastOdds[k] = a.odds[k];
    g.record.lastBets[k] = a.bets[k];
  }
  for (size_t i = 1; i <= 3; ++i) g.record.lastForecast[i] = a.forecast[i];
  g.cycle.oddsFresh = false;
}

int32_t ChooseWinningPair(Game& g) {
  const Accounts& a = g.accounts;
  const Controller& c = g.controller;
  OutcomeState& o = g.outcome;
  std::vector<int32_t> preferred;
  std::vector<int32_t> fallback;
  preferred.reserve(15);
  fallback.reserve(15);
  const int64_t stakes = a.roundBetTotal;
  // What the give phase may still pay out, plus the margin allowed beyond it.
  const int64_t allowance =
      static_cast<int64_t>(c.giveTarget) - c.givenSoFar + g.settings.giveMargin;
  for (int32_t k = 1; k <= 15; ++k) {
    const int32_t v = a.odds[static_cast<size_t>(k)];
    if (v >= kNeverWins || v == o.bannedOdds) continue;
    const int64_t payout = static_cast<int64_t>(a.bets[static_cast<size_t>(k)]) * v;
    if (!c.givingPhase) {
      if (payout <= stakes) preferred.push_back(k);
    } else if (payout >= stakes && payout <= allowance) {
      preferred.push_back(k);
    } else {
      fallback.push_back(k);
    }
  }
  int32_t chosen = 0;
  if (!preferred.empty()) {
    chosen = PickWeighted(g, preferred);
  } else if (!fallback.empty()) {
    chosen = PickWeighted(g, fallback);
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
int32_t PickWeighted(Game& g, const std::vector<int32_t>& candidates) {
  if (candidates.empty()) return 0;
  int32_t total = 0;  // at most 15 weights of 500
  for (int32_t c : candidates) total += oddsWeight(g.accounts.odds[static_cast<size_t>(c)]);
  const int32_t r = RandomInRange(g.rng, 0, total);
  int32_t low = 0;
  for (int32_t c : candidates) {
    const int32_t high = low + oddsWeight(g.accounts.odds[static_cast<size_t>(c)]);
    if (low <= r && r <= high) return c;
    low = high;
  }
  return candidates.back();  // not reached: r lies in 0..total
}

void AssignFinishers(Game& g, int32_t pair) {
  const int32_t r = RandomInRange(g.rng, 0, 1);
  const HorsePair hp = PairHorses(pair);
  if (hp.first == 0) return;  // no pair: nothing to assign
  if (r != 0) {
    g.outcome.winFirst = hp.second;
    g.outcome.winSecond = hp.first;
  } else {
    g.outcome.winFirst = hp.first;
    g.outcome.winSecond = hp.second;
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
