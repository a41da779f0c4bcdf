/*
 * Checks how a round gets its outcome: odds and forecast are dealt, the round is reset, a winning
 * pair is chosen under the take or give phase, and that pair becomes a first and a second horse.
 * The tests write the board, stakes and controller state straight into a new TestGame, call the
 * rule function and read the state back. Where the exact draw matters the random source is fed a
 * script; where only the possible results matter the choice is repeated hundreds of times and the
 * set of pairs seen is compared. Pairs and horses count from 1, so index 0 of the arrays is
 * skipped and pair 0 means no pair.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

// The pair of two horses, either order.
int32_t PairOf(int16_t a, int16_t b) {
  for (int32_t k = 1; k <= 15; ++k) {
    const HorsePair p = PairHorses(k);
    if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return k;
  }
  // Two equal horses match no pair and end here. The callers' expected sets hold only 1 to 15, so
  // a 0 fails them.
  return 0;
}

// The leading 0 fills the unused index. All values differ, so a deal can be followed entry by
// entry; the last five, from 125 up, can be dealt but are not eligible in the normal choice of a
// winner.
const int32_t kOddsSet[16] = {0, 3, 4, 5, 8, 10, 20, 30, 60, 80, 100, 125, 150, 200, 250, 300};

void UseOddsSet(Game& g) {
  for (size_t k = 1; k <= 15; ++k) g.rules.settings.oddsSet[k].oddsValue = kOddsSet[k];
}

TEST(MakeNewOddsTest, DealsTheSetAndThreeDifferentHorses) {
  test::TestGame t;
  UseOddsSet(t.g);
  std::multiset<int32_t> set(kOddsSet + 1, kOddsSet + 16);
  std::set<std::vector<int32_t>> deals;
  for (int n = 0; n < 300; ++n) {
    // Cleared before each deal, so the check at the end of the loop shows that this call set it.
    t.g.rules.cycle.oddsFresh = false;
    MakeNewOdds(t.g);
    const auto& a = t.g.rules.accounts;
    ASSERT_EQ(std::multiset<int32_t>(a.odds.begin() + 1, a.odds.end()), set);
    deals.insert(std::vector<int32_t>(a.odds.begin() + 1, a.odds.end()));
    std::set<int32_t> horses(a.forecast.begin() + 1, a.forecast.end());
    // Three entries leave three members in a set only if no horse repeats. The set is sorted, so
    // its first and last members then bound them all to 1..6.
    ASSERT_EQ(horses.size(), 3u);
    ASSERT_GE(*horses.begin(), 1);
    ASSERT_LE(*horses.rbegin(), 6);
    ASSERT_TRUE(t.g.rules.cycle.oddsFresh);
  }
  EXPECT_GT(deals.size(), 250u);  // the order really changes
}

TEST(MakeNewOddsTest, ScriptedDealAndForecastRedraws) {
  test::TestGame t;
  UseOddsSet(t.g);
  // Fifteen draws of 0 swap every entry with the first: the set rotates by one.
  std::vector<double> script(15, 0.0);
  // Forecast: 4; 4 again (redrawn), 1; 4 and 1 (redrawn), 6.
  script.insert(script.end(), {0.5, 0.5, 0.0, 0.5, 0.0, 0.99});
  // Swapping with the first entry in turn gives 3 4 5, then 4 3 5, then 5 3 4, and so on: after
  // fifteen steps 300 stands first and every other value has moved up one place.
  t.g.rules.rng.script = script;
  MakeNewOdds(t.g);
  const auto& a = t.g.rules.accounts;
  EXPECT_EQ(a.odds[1], 300);
  for (size_t k = 2; k <= 15; ++k) EXPECT_EQ(a.odds[k], kOddsSet[k - 1]) << k;
  EXPECT_EQ(a.forecast[1], 4);
  EXPECT_EQ(a.forecast[2], 1);
  EXPECT_EQ(a.forecast[3], 6);
  // 21 draws in all, 15 for the deal and 6 for the forecast, so both redraws really took place.
  EXPECT_EQ(t.g.rules.rng.scriptPos, script.size());
}

TEST(ResetRoundTest, PaysTheWinBeforeTheControllerAndClearsTheRound) {
  test::TestGame t;
  Game& g = t.g;
  auto& a = g.rules.accounts;
  // The fields are filled with values a reset round would not hold, so that the checks below
  // cannot pass on defaults.
  a.credits = 1000;
  a.roundWin = 500;
  a.bets[4] = 30;
  a.roundBetTotal = 30;
  a.odds[4] = 8;
  a.forecast = {0, 2, 3, 4};
  g.rules.cycle.oddsFresh = true;
  g.rules.record.lastBets[4] = 30;
  g.rules.race.horsePace[2] = 5;
  g.rules.race.horseX[2] = 3000;
  g.rules.race.horseLeg[2] = 6;
  g.rules.race.horseSurge[3] = true;
  g.rules.race.paceStepCounter = 7;
  g.rules.cycle.homeOrder = {0, 6, 5, 4, 3, 2, 1};
  g.rules.cycle.cameraX = 4600;
  g.rules.cycle.cameraY = 740;
  g.rules.cycle.cameraSpeed = 25;
  g.rules.outcome.streakCount = 2;
  // Take phase 1000 short of the target without the win, 500 with it.
  g.rules.settings.takeTarget = 1000;
  g.rules.controller.takeBase = 2000;

  ResetRound(g);

  EXPECT_EQ(a.credits, 1500);
  // Paid first, the win makes 1500 credits and 2000 - 1500 = 500 taken. An update ahead of the
  // payment would see 2000 - 1000 = 1000, meet the target and switch to the give phase.
  EXPECT_FALSE(g.rules.controller.givingPhase);
  EXPECT_EQ(g.rules.controller.takenSoFar, 500);
  EXPECT_EQ(a.roundWin, 0);
  EXPECT_EQ(a.roundBetTotal, 0);
  EXPECT_EQ(a.bets[4], 0);
  EXPECT_EQ(g.rules.cycle.cameraX, 0);
  EXPECT_EQ(g.rules.cycle.cameraY, 0);
  // Camera speed and target pace go back to starting values of 20 and 15, not to zero.
  EXPECT_EQ(g.rules.cycle.cameraSpeed, 20);
  EXPECT_EQ(g.rules.race.paceStepCounter, 0);
  for (size_t h = 1; h <= 6; ++h) {
    EXPECT_EQ(g.rules.race.horseX[h], content::kGate[h].x);
    EXPECT_EQ(g.rules.race.horseY[h], content::kGate[h].y);
    EXPECT_EQ(g.rules.race.horseLeg[h], 1);
    EXPECT_FALSE(g.rules.race.horseSurge[h]);
    EXPECT_EQ(g.rules.race.horseTargetPace[h], 15);
    EXPECT_EQ(g.rules.race.horseFrameY[h], 0);
    EXPECT_EQ(g.rules.cycle.homeOrder[h], 0);
  }
  // What the round reset leaves alone.
  EXPECT_EQ(a.odds[4], 8);
  EXPECT_EQ(a.forecast[1], 2);
  EXPECT_TRUE(g.rules.cycle.oddsFresh);
  EXPECT_EQ(g.rules.record.lastBets[4], 30);
  // The old pace may stay, since StartRace draws a new one for each horse.
  EXPECT_EQ(g.rules.race.horsePace[2], 5);
  EXPECT_EQ(g.rules.outcome.streakCount, 2);
}

TEST(ResetRoundTest, WinIsPaidOnlyWhenPositiveAndNeverWraps) {
  struct Case {
    int32_t credits, roundWin, after;
  };
  // A negative win takes nothing off the credits. In the last case a plain 32-bit sum would
  // overflow, so the balance has to stop at INT_MAX.
  const Case cases[] = {{1000, 0, 1000}, {1000, -50, 1000}, {INT_MAX - 10, 1000, INT_MAX}};
  for (const Case& c : cases) {
    test::TestGame t;
    t.g.rules.accounts.credits = c.credits;
    t.g.rules.accounts.roundWin = c.roundWin;
    ResetRound(t.g);
    EXPECT_EQ(t.g.rules.accounts.credits, c.after) << c.credits << " + " << c.roundWin;
  }
}

TEST(StartRaceTest, FixesTheOutcomeAndCopiesTheRound) {
  test::TestGame t;
  Game& g = t.g;
  auto& a = g.rules.accounts;
  for (size_t k = 1; k <= 15; ++k) a.odds[k] = 200;
  a.odds[12] = 5;  // the only pair that can win: 3-4
  // This pair stands at 200 and cannot win here; the stake is there so that the copy of the bets
  // has something to show.
  a.bets[1] = 20;
  a.roundBetTotal = 20;
  a.forecast = {0, 6, 1, 3};
  g.rules.cycle.oddsFresh = true;
  // Draw, finisher order (larger first), six paces.
  g.rules.rng.script = {0.3, 0.9, 0.0, 0.25, 0.5, 0.75, 0.99, 0.8};
  StartRace(g);
  EXPECT_EQ(g.rules.outcome.winFirst, 4);
  EXPECT_EQ(g.rules.outcome.winSecond, 3);
  // The expected paces fit 1 + 4r rounded to the nearest whole number: 0.25 gives 2, 0.99 gives
  // 4.96 and so 5, while 0.8 gives 4.2 and so 4.
  const int16_t pace[] = {0, 1, 2, 3, 4, 5, 4};
  // The column is 128 for each pace step above 1, capped at 384: pace 3 gives 256, and paces 4 and
  // 5 both give 384.
  const int16_t column[] = {0, 0, 128, 256, 384, 384, 384};
  for (size_t h = 1; h <= 6; ++h) {
    EXPECT_EQ(g.rules.race.horsePace[h], pace[h]) << h;
    EXPECT_EQ(g.rules.race.horseColumnX[h], column[h]) << h;
  }
  for (size_t k = 1; k <= 15; ++k) {
    EXPECT_EQ(g.rules.record.lastOdds[k], a.odds[k]);
    EXPECT_EQ(g.rules.record.lastBets[k], a.bets[k]);
  }
  EXPECT_EQ(g.rules.record.lastForecast, a.forecast);
  EXPECT_FALSE(g.rules.cycle.oddsFresh);
  EXPECT_EQ(g.rules.outcome.streakOddsValue, 5);
}

TEST(StartRaceTest, NoQualifyingPairStillRacesTwoDifferentHorses) {
  struct Case {
    const char* name;
    bool givingPhase;
    std::vector<std::pair<int32_t, int32_t>> winnable;  // pair and stake, odds 10; the rest 200
    std::set<int32_t> expected;
  };
  // In the second case the stakes total 70 and the four pairs would pay 100, 200, 100 and 300, so
  // none qualifies and 2 and 11 tie as cheapest. The unstaked pairs at 200 would pay 0 but must
  // not appear: while there are pairs below 125, the race goes to one of those.
  const Case cases[] = {
      // Every winnable pair is covered and would pay more than the stakes:
      // the race goes to one of those that pay least.
      {"take phase, all covered, equal payouts", false, {{2, 10}, {7, 10}, {11, 10}}, {2, 7, 11}},
      {"take phase, all covered, the least paying win",
       false,
       {{2, 10}, {7, 20}, {11, 10}, {14, 30}},
       {2, 11}},
      {"take phase, nothing below 125",
       false,
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // The give phase keeps drawing evenly among the pairs below 125.
      {"give phase, nothing below 125",
       true,
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame t;
    Game& g = t.g;
    auto& a = g.rules.accounts;
    g.rules.controller.givingPhase = c.givingPhase;
    for (size_t k = 1; k <= 15; ++k) a.odds[k] = 200;
    for (auto [k, stake] : c.winnable) {
      a.odds[static_cast<size_t>(k)] = 10;
      a.bets[static_cast<size_t>(k)] = stake;
      a.roundBetTotal += stake;
    }
    std::set<int32_t> seen;
    // Enough races for every expected pair to turn up: with 15 even chances, a given pair is
    // missed with probability (14/15)^400, about 1 in 10^12.
    for (int n = 0; n < 400; ++n) {
      // If a race without a qualifying pair counted towards the streak, a winner at 10 would be
      // another repeat and raise the count to 3.
      g.rules.outcome.streakOddsValue = 10;
      g.rules.outcome.streakCount = 2;
      g.rules.outcome.bannedOdds = 3;
      ASSERT_EQ(ChooseWinningPair(g.rules), 0);
      g.rules.outcome.bannedOdds = 3;  // the empty choice leaves the guard alone too
      StartRace(g);
      ASSERT_NE(g.rules.outcome.winFirst, g.rules.outcome.winSecond);
      const int32_t pair = PairOf(g.rules.outcome.winFirst, g.rules.outcome.winSecond);
      ASSERT_TRUE(c.expected.count(pair)) << pair;
      seen.insert(pair);
      ASSERT_EQ(g.rules.outcome.streakOddsValue, 10);
      ASSERT_EQ(g.rules.outcome.streakCount, 2);
      ASSERT_EQ(g.rules.outcome.bannedOdds, 3);
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// Which pairs can come out of ChooseWinningPair for a fixed board.
TEST(ChooseWinningPairTest, CandidateRulesOfTheTwoPhases) {
  // In the give phase the allowance is giveTarget - givenSoFar + giveMargin, and a pair's full
  // payout is held against it, stake not deducted. With 150, 50 and 100 it is 200, which 10 x 20
  // just meets; with 51 given it is 199 and the pair no longer fits, though its net cost of 180
  // would.
  struct Case {
    const char* name;
    int16_t givingPhase;
    int32_t giveTarget, givenSoFar, giveMargin, bannedOdds;
    std::vector<std::array<int32_t, 3>> pairs;  // pair, odds, bet; other pairs get odds 200
    std::set<int32_t> outcomes;
  };
  // As both target and margin, this makes an allowance that wraps to -2 in 32 bits; the payout of
  // 50 would then seem not to fit and pairs 2 and 3 could win as well.
  const int32_t M = INT_MAX;
  // The take phase compares a pair's payout with all the stakes: 5 x 10 = 50 against 10 + 40 = 50
  // passes, 3 x 40 = 120 does not. In the overflow case 100 x 2^30 is an exact multiple of 2^32,
  // so a 32-bit product would be 0 and look like a pair that costs nothing. In the give phase a
  // preferred pair must also pay at least the stakes: with 25 staked, 15 is too little and 80 will
  // do.
  const Case cases[] = {
      {"take: a staked pair paying more than the stakes never wins",
       0,
       0,
       0,
       0,
       0,
       {{1, 10, 10}, {2, 5, 0}, {3, 8, 0}},
       {2, 3}},
      {"take: paying back exactly the stakes is allowed",
       0,
       0,
       0,
       0,
       0,
       {{1, 5, 10}, {2, 3, 40}},
       {1}},
      {"take: odds of 125 never win", 0, 0, 0, 0, 0, {{1, 125, 0}, {2, 124, 0}}, {2}},
      {"take: the banned value is skipped",
       0,
       0,
       0,
       0,
       5,
       {{1, 10, 10}, {2, 5, 0}, {3, 8, 0}},
       {3}},
      {"take: a product past 32 bits does not wrap into a candidate",
       0,
       0,
       0,
       0,
       0,
       {{1, 100, 1 << 30}},
       {}},
      {"give: a fitting stake wins whatever its weight",
       -1,
       100,
       0,
       0,
       0,
       {{1, 100, 1}, {2, 4, 0}, {3, 8, 0}},
       {1}},
      {"give: nothing fits, all eligible pairs draw",
       -1,
       100,
       0,
       0,
       0,
       {{1, 10, 20}, {2, 4, 0}, {3, 8, 0}},
       {1, 2, 3}},
      {"give: the margin widens the allowance",
       -1,
       100,
       0,
       100,
       0,
       {{1, 10, 20}, {2, 4, 0}, {3, 8, 0}},
       {1}},
      {"give: allowance exactly met",
       -1,
       150,
       50,
       100,
       0,
       {{1, 10, 20}, {2, 4, 0}, {3, 8, 0}},
       {1}},
      {"give: allowance missed by one",
       -1,
       150,
       51,
       100,
       0,
       {{1, 10, 20}, {2, 4, 0}, {3, 8, 0}},
       {1, 2, 3}},
      {"give: paying less than the stakes is not preferred",
       -1,
       1000,
       0,
       0,
       0,
       {{1, 3, 5}, {2, 4, 20}, {3, 8, 0}},
       {2}},
      {"give: a huge allowance does not wrap",
       -1,
       M,
       0,
       M,
       0,
       {{1, 5, 10}, {2, 4, 0}, {3, 8, 0}},
       {1}},
      {"give: every pair 125 or more", -1, 100, 0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame t;
    Game& g = t.g;
    g.rules.controller.givingPhase = c.givingPhase != 0;
    g.rules.controller.giveTarget = c.giveTarget;
    g.rules.controller.givenSoFar = c.givenSoFar;
    g.rules.settings.giveMargin = c.giveMargin;
    for (size_t k = 1; k <= 15; ++k) g.rules.accounts.odds[k] = 200;
    for (const auto& [k, v, bet] : c.pairs) {
      g.rules.accounts.odds[static_cast<size_t>(k)] = v;
      g.rules.accounts.bets[static_cast<size_t>(k)] = bet;
      g.rules.accounts.roundBetTotal += bet;
    }
    std::set<int32_t> seen;
    for (int n = 0; n < 300; ++n) {
      // Each choice updates the streak guard. Without this reset, repeated winners of one value
      // would get it banned, and later draws would come from a different set of candidates.
      g.rules.outcome = {};
      g.rules.outcome.bannedOdds = c.bannedOdds;
      const int32_t chosen = ChooseWinningPair(g.rules);
      // 0 means that no pair was eligible, so an empty expected set demands 0 from every one of
      // the 300 choices.
      if (chosen != 0) seen.insert(chosen);
    }
    EXPECT_EQ(seen, c.outcomes);
  }
}

TEST(ChooseWinningPairTest, StreakGuardSequences) {
  struct Step {
    int32_t value;  // the odds value offered (with an 8 beside it when 5 is banned)
    int32_t streakCount, bannedOdds;
  };
  // In the first sequence the first 5 only sets the value, three repeats count up to 3, and the
  // next repeat bans 5. The sixth choice has to pass over 5, takes the 8, and clears both count
  // and ban. In the second, 8 arrives with the count already at 3 and is banned on its first
  // repeat.
  const std::vector<std::vector<Step>> sequences = {
      {{5, 0, 0}, {5, 1, 0}, {5, 2, 0}, {5, 3, 0}, {5, 3, 5}, {5, 0, 0}},
      // Changes of value do not reset the count; the next repeat bans.
      {{5, 0, 0}, {5, 1, 0}, {8, 1, 0}, {8, 2, 0}, {5, 2, 0}, {5, 3, 0}, {8, 3, 0}, {8, 3, 8}},
  };
  for (const auto& seq : sequences) {
    test::TestGame t;
    Game& g = t.g;
    for (size_t i = 0; i < seq.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "choice " << i + 1);
      g.rules.accounts.odds.fill(200);
      g.rules.accounts.odds[4] = seq[i].value;
      // Read before the choice, because a choice made under a ban lifts it.
      const bool banned = g.rules.outcome.bannedOdds == seq[i].value;
      // Every other pair stands at 200, so without this one the banned board would have no
      // candidate and the choice would be 0.
      if (banned) g.rules.accounts.odds[9] = 8;  // the only other choice
      const int32_t chosen = ChooseWinningPair(g.rules);
      EXPECT_EQ(chosen, banned ? 9 : 4);
      EXPECT_EQ(g.rules.outcome.streakCount, seq[i].streakCount);
      EXPECT_EQ(g.rules.outcome.bannedOdds, seq[i].bannedOdds);
    }
  }
}

TEST(PickWeightedTest, SharedEndPointsBelongToTheEarlierCandidate) {
  test::TestGame t;
  auto& odds = t.g.rules.accounts.odds;
  odds[2] = 5;    // weight 500
  odds[6] = 10;   // 300
  odds[7] = 7;    // 0: not in the weight table
  odds[9] = 100;  // 1
  odds[11] = 2;   // 0
  struct Case {
    std::vector<int32_t> candidates;
    int32_t r;  // the draw in 0..total
    int32_t expected;
  };
  // Ranges of {2, 6, 7, 9}: [0, 500] [500, 800] [800, 800] [800, 801].
  const Case cases[] = {
      {{2, 6, 7, 9}, 0, 2},   {{2, 6, 7, 9}, 500, 2},
      {{2, 6, 7, 9}, 501, 6}, {{2, 6, 7, 9}, 800, 6},
      {{2, 6, 7, 9}, 801, 9}, {{7, 2}, 0, 7},  // weight 0 wins only first and on 0
      {{7, 2}, 1, 2},         {{7, 11}, 0, 7},
      {{6}, 300, 6},          {{6}, 0, 6},
  };
  for (const Case& c : cases) {
    int32_t total = 0;
    for (int32_t k : c.candidates) total += oddsWeight(odds[static_cast<size_t>(k)]);
    // The wanted draw is handed over as a fraction of the total weight: 501 of 801 lands one past
    // the end of pair 2's range. A total of 0 gets a plain 0.0, which avoids dividing by zero.
    t.g.rules.rng.script = {total == 0 ? 0.0 : static_cast<double>(c.r) / total};
    // The source is shared by all cases, so it has to be rewound to read the new one-entry script.
    t.g.rules.rng.scriptPos = 0;
    EXPECT_EQ(PickWeighted(t.g.rules.accounts.odds, t.g.rules.rng, c.candidates), c.expected)
        << "r " << c.r << " of " << total;
  }
}

TEST(PickWeightedTest, ChancesFollowTheWeights) {
  test::TestGame t;
  auto& odds = t.g.rules.accounts.odds;
  odds[1] = 3;   // 500
  odds[2] = 8;   // 400
  odds[3] = 20;  // 100
  const std::vector<int32_t> candidates{1, 2, 3};
  int counts[4] = {};
  constexpr int kDraws = 100000;
  for (int n = 0; n < kDraws; ++n)
    ++counts[PickWeighted(t.g.rules.accounts.odds, t.g.rules.rng, candidates)];
  // The weights add up to 1000, which gives shares of 0.5, 0.4 and 0.1. Over 100000 draws the
  // standard error is at most about 0.0016, so a tolerance of 0.01 leaves more than six of them.
  EXPECT_NEAR(counts[1] / double(kDraws), 0.5, 0.01);
  EXPECT_NEAR(counts[2] / double(kDraws), 0.4, 0.01);
  EXPECT_NEAR(counts[3] / double(kDraws), 0.1, 0.01);
}

TEST(AssignFinishersTest, DrawDecidesWhichHorseLeads) {
  test::TestGame t;
  // 0.5 lies halfway between the two orders and counts as draw 0; 0.75 counts as 1.
  t.g.rules.rng.script = {0.5, 0.75, 0.9};
  AssignFinishers(t.g.rules.outcome, t.g.rules.rng, 8);  // 2-4, draw 0: smaller first
  EXPECT_EQ(t.g.rules.outcome.winFirst, 2);
  EXPECT_EQ(t.g.rules.outcome.winSecond, 4);
  AssignFinishers(t.g.rules.outcome, t.g.rules.rng, 1);  // 1-6, draw 1: larger first
  EXPECT_EQ(t.g.rules.outcome.winFirst, 6);
  EXPECT_EQ(t.g.rules.outcome.winSecond, 1);
  AssignFinishers(t.g.rules.outcome, t.g.rules.rng, 0);  // no pair: the last horses stand
  EXPECT_EQ(t.g.rules.outcome.winFirst, 6);
  EXPECT_EQ(t.g.rules.outcome.winSecond, 1);
}

}  // namespace
}  // namespace tavlo
