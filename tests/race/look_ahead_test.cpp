// The look-ahead at the race start, through the real StartRace, and a race
// put in place from its known outcome against one run frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rules/race_table.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

#ifdef TAVLO_SANITIZED_BUILD
constexpr int32_t kPaceSetStride = 97;
#else
constexpr int32_t kPaceSetStride = 1;
#endif

int32_t Threads() {
  return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// A board on which `pair` is the only pair the give phase prefers, so the
// draw picks it whatever the random number; the finisher order and the six
// paces then come from the script.
void SetUpRace(Game& g, int32_t pair, const std::array<int16_t, 7>& paces, bool largerFirst) {
  RaceInputs at;
  at.paces = paces;
  PutRaceAtStart(at, g.rules.race, g.rules.cycle, g.rules.outcome);
  g.rules.cycle.roundState = RoundState::Betting;
  g.rules.outcome.streakOddsValue = 0;
  g.rules.outcome.streakCount = 0;
  g.rules.outcome.bannedOdds = 0;
  Accounts& a = g.rules.accounts;
  for (size_t k = 1; k <= 15; ++k) {
    a.odds[k] = 5;
    a.bets[k] = 0;
  }
  a.bets[static_cast<size_t>(pair)] = 10;
  a.roundBetTotal = 10;
  g.rules.controller.givingPhase = -1;
  g.rules.controller.giveTarget = 1000;
  g.rules.controller.givenSoFar = 0;
  g.rules.settings.giveMargin = 0;
  g.rules.rng.script = {0.5, largerFirst ? 0.9 : 0.1};
  for (size_t h = 1; h <= 6; ++h) g.rules.rng.script.push_back((paces[h] - 1) / 4.0);
  g.rules.rng.scriptPos = 0;
}

int32_t PairOf(const OutcomeState& o) {
  return PairIndexOf(std::min(o.winFirst, o.winSecond), std::max(o.winFirst, o.winSecond));
}

TEST(LookAhead, EveryPairAndEveryPacesBringTheChosenPairHome) {
  RaceTable table;  // the race outcomes, checked against the reference elsewhere
  std::string error;
  ASSERT_TRUE(table.Build(Threads(), error)) << error;

  std::atomic<int32_t> next{0};
  std::atomic<int64_t> started{0};
  std::atomic<int64_t> asDrawn{0};
  std::atomic<int64_t> swapped{0};
  std::vector<std::string> failures(static_cast<size_t>(Threads()));
  std::vector<std::thread> pool;
  for (int32_t w = 0; w < Threads(); ++w) {
    pool.emplace_back([&, w]() {
      TestGame t;
      Game& g = t.g;
      std::string& failure = failures[static_cast<size_t>(w)];
      for (;;) {
        const int32_t set = next.fetch_add(kPaceSetStride);
        if (set >= kPaceSets || !failure.empty()) return;
        const RaceInputs drawn = RaceInputsAt(set * kOrderedPairs);
        for (int32_t pair = 1; pair <= 15 && failure.empty(); ++pair) {
          const bool largerFirst = (set + pair) % 2 == 0;
          SetUpRace(g, pair, drawn.paces, largerFirst);
          StartRace(g);  // runs the race ahead: no table here
          RaceInputs now;
          now.paces = g.rules.race.horsePace;
          now.winFirst = g.rules.outcome.winFirst;
          now.winSecond = g.rules.outcome.winSecond;
          const RaceOutcome* out = table.Find(now);
          const std::string where =
              "pace set " + std::to_string(set) + ", pair " + std::to_string(pair);
          if (PairOf(g.rules.outcome) != pair || out == nullptr || RecordedPair(*out) != pair) {
            failure = where + ": the race that starts does not bring the pair home";
            break;
          }
          const HorsePair hp = PairHorses(pair);
          RaceInputs first = drawn;
          first.winFirst = largerFirst ? hp.second : hp.first;
          first.winSecond = largerFirst ? hp.first : hp.second;
          const bool firstHolds = RecordedPair(*table.Find(first)) == pair;
          // Random numbers as before when the first try holds; otherwise the
          // other order of the pair with the same paces mends it.
          if (firstHolds && (now.winFirst != first.winFirst || now.paces != drawn.paces)) {
            failure = where + ": a race that needed no mending was changed";
          } else if (firstHolds) {
            ++asDrawn;
          } else if (now.winFirst == first.winSecond && now.paces == drawn.paces) {
            ++swapped;
          }
          if (g.rules.rng.scriptPos != g.rules.rng.script.size())
            failure = where + ": unexpected draws";
          ++started;
        }
      }
    });
  }
  for (std::thread& th : pool) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  const int64_t sets = (kPaceSets + kPaceSetStride - 1) / kPaceSetStride;
  EXPECT_EQ(started.load(), sets * 15);
  EXPECT_GT(asDrawn.load(), started.load() * 99 / 100);
  EXPECT_EQ(asDrawn.load() + swapped.load(), started.load()) << "no race needed new paces";
}

// Paces 1 4 3 2 1 1 with horse 1 to win ahead of horse 6: the steering
// alone records 3-6. The game swaps the order and the race comes home.
TEST(LookAhead, AKnownMissIsMendedAndRunsHomeFrameByFrame) {
  TestGame t;
  Game& g = t.g;
  const std::array<int16_t, 7> paces{0, 1, 4, 3, 2, 1, 1};
  SetUpRace(g, PairIndexOf(1, 6), paces, false);
  RaceInputs missed;
  missed.paces = paces;
  missed.winFirst = 1;
  missed.winSecond = 6;
  ASSERT_EQ(RecordedPair(RaceOutcomeOf(missed)), PairIndexOf(3, 6));
  StartRace(g);
  EXPECT_EQ(g.rules.outcome.winFirst, 6);
  EXPECT_EQ(g.rules.outcome.winSecond, 1);
  EXPECT_EQ(g.rules.race.horsePace, paces);
  g.rules.cycle.racePhase = RacePhase::PanToGate;
  g.rules.cycle.roundState = RoundState::Racing;
  int32_t frames = 0;
  while (g.rules.cycle.roundState == RoundState::Racing && frames < kMaxRaceFrames) {
    RunGameFrame(g);
    ++frames;
  }
  EXPECT_EQ(g.rules.record.lastWinningPair, PairIndexOf(1, 6));
}

// Without a finish the look-ahead can't judge the race, and leaves it be.
TEST(LookAhead, ARaceThatCannotFinishIsLeftAsDrawn) {
  TestGame t;
  Game& g = t.g;
  const std::array<int16_t, 7> paces{0, 2, 2, 3, 3, 4, 4};
  SetUpRace(g, 3, paces, true);
  for (size_t h = 1; h <= 6; ++h) g.rules.race.horseLeg[h] = 0;  // no leg moves a horse
  StartRace(g);
  EXPECT_EQ(g.rules.race.horsePace, paces);
  EXPECT_EQ(g.rules.outcome.winFirst, 4);
  EXPECT_EQ(g.rules.rng.scriptPos, g.rules.rng.script.size());
}

// The rules of two games compared whole, part by part so that a failure
// says where: a field added later is compared too.
void ExpectSameGame(const Game& a, const Game& b, const std::string& where) {
  const Rules& x = a.rules;
  const Rules& y = b.rules;
  EXPECT_TRUE(x.race == y.race) << where;
  EXPECT_TRUE(x.cycle == y.cycle) << where;
  EXPECT_TRUE(x.outcome == y.outcome) << where;
  EXPECT_TRUE(x.record == y.record) << where;
  EXPECT_TRUE(x.accounts == y.accounts) << where;
  EXPECT_TRUE(x.betting == y.betting) << where;
  EXPECT_TRUE(x.marquee == y.marquee) << where;
  EXPECT_TRUE(x.controller == y.controller) << where;
  EXPECT_TRUE(x == y) << where;
}

TEST(RunKnownRace, LeavesTheGameAsTheFramesWould) {
  std::mt19937 gen(77);
  std::uniform_int_distribution<int32_t> any(0, kRaceInputCount - 1);
  for (int n = 0; n < 40; ++n) {
    const RaceInputs in = RaceInputsAt(any(gen));
    TestGame framed;
    TestGame known;
    for (Game* g : {&framed.g, &known.g}) {
      PutRaceAtStart(in, g->rules.race, g->rules.cycle, g->rules.outcome);
      g->rules.cycle.blinkCounter = static_cast<int16_t>(n % 11);
      g->rules.cycle.blinkOn = n % 2 == 0;
      g->rules.record.lastOdds = {0, 3, 4, 5, 8, 10, 20, 30, 60, 80, 100, 125, 150, 200, 250, 300};
      g->rules.record.lastBets[static_cast<size_t>(1 + n % 15)] = 10;
      g->rules.record.resultHistory = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 10, 20, 30, 40, 50};
      g->rules.accounts.credits = 5000;
      g->rules.betting.betRepeatCounter = n % 3;
    }
    while (framed.g.rules.cycle.roundState == RoundState::Racing) RunGameFrame(framed.g);
    const RaceOutcome out = RaceOutcomeOf(in);
    ASSERT_TRUE(RunKnownRace(known.g, out));
    ExpectSameGame(framed.g, known.g, "race " + std::to_string(n));
    EXPECT_EQ(framed.p.sounds.size(), known.p.sounds.size());
  }
}

TEST(RunKnownRace, RefusesWhatItCannotStandIn) {
  const RaceOutcome out = RaceOutcomeOf(RaceInputsAt(12345));
  TestGame t;
  PutRaceAtStart(RaceInputsAt(12345), t.g.rules.race, t.g.rules.cycle, t.g.rules.outcome);
  t.g.rules.cycle.roundState = RoundState::Betting;
  EXPECT_FALSE(RunKnownRace(t.g, out));
  t.g.rules.cycle.roundState = RoundState::Racing;
  EXPECT_FALSE(RunKnownRace(t.g, RaceOutcome{}));  // no finish
  EXPECT_EQ(t.g.rules.cycle.cameraX, 0);
  EXPECT_EQ(t.g.rules.race.horseLeg[1], 1);
}

TEST(StepBlink, ManyFramesAtOnceMatchOneAtATime) {
  for (int16_t start = 0; start <= 10; ++start) {
    for (int32_t frames : {0, 1, 9, 10, 11, 12, 21, 22, 23, 791, 825}) {
      RoundCycle one;
      one.blinkCounter = start;
      RoundCycle many = one;
      for (int32_t f = 0; f < frames; ++f) StepBlink(one, 1);
      StepBlink(many, frames);
      EXPECT_EQ(one.blinkCounter, many.blinkCounter) << start << " " << frames;
      EXPECT_EQ(one.blinkOn, many.blinkOn) << start << " " << frames;
    }
  }
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

// Filled on demand, one race at a time or a whole set at once, or by
// threads while it is read, the table holds the races the outcome function
// runs.
TEST(RaceTable, FilledOnDemandHoldsEveryRaceItIsAskedFor) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int32_t> any(0, kRaceInputCount - 1);
  for (int32_t singles : {0, 4, -1}) {
    RaceTable table;
    if (singles >= 0) {
      table.StartFilledOnDemand(singles);
    } else {
      std::string error;
      ASSERT_TRUE(table.StartFilling(3, error)) << error;
    }
    ASSERT_TRUE(table.Built());
    for (int n = 0; n < 60; ++n) {
      // Neighbours share a set of paces, so sets fill in both ways.
      const int32_t index =
          n % 2 == 0 ? any(gen) : std::min(kRaceInputCount - 1, any(gen) / 30 * 30 + n % 30);
      for (int again = 0; again < 2; ++again) {
        const RaceOutcome* got = table.Find(RaceInputsAt(index));
        ASSERT_NE(got, nullptr);
        const RaceOutcome want = RaceOutcomeOf(RaceInputsAt(index));
        ASSERT_EQ(got->frames, want.frames) << singles << " " << index;
        ASSERT_EQ(got->leader, want.leader);
        ASSERT_EQ(got->runnerUp, want.runnerUp);
        ASSERT_EQ(got->end.horseX, want.end.horseX);
        ASSERT_EQ(got->end.horseY, want.end.horseY);
        ASSERT_EQ(got->end.orderByY, want.end.orderByY);
      }
    }
  }
  RaceInputs bad = RaceInputsAt(0);
  bad.winSecond = bad.winFirst;
  RaceTable table;
  EXPECT_EQ(table.Find(RaceInputsAt(0)), nullptr) << "not built";
  table.StartFilledOnDemand(4);
  EXPECT_EQ(table.Find(bad), nullptr);
}

}  // namespace
}  // namespace tavlo::test
