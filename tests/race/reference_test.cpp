// The game's race against the plain reference: frame by frame on seeded
// races (drawn and not drawn, the two ways the game moves the horses), and
// the end of every one of the 468,750 races through the outcome table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "race/reference_race.h"
#include "rules/race_table.h"
#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

using reference::RefRace;

// Under the sanitizers the whole table takes too long: a spread sample.
#ifdef TAVLO_SANITIZED_BUILD
constexpr int32_t kEndStateStride = 211;
#else
constexpr int32_t kEndStateStride = 1;
#endif

std::string Describe(const RaceInputs& in) {
  std::ostringstream s;
  s << "paces";
  for (size_t h = 1; h <= 6; ++h) s << " " << in.paces[h];
  s << ", winFirst " << in.winFirst << ", winSecond " << in.winSecond;
  return s.str();
}

// The first field where the game's state differs from the reference's, or "".
std::string Difference(const RaceState& r, const RoundCycle& c, const OutcomeState& o,
                       const RefRace& ref) {
  std::ostringstream s;
  for (size_t h = 1; h <= 6; ++h) {
    auto check = [&](const char* name, int32_t game, int32_t want) {
      if (game != want && s.tellp() == 0)
        s << name << "[" << h << "] " << game << ", reference " << want;
    };
    check("horseX", r.horseX[h], ref.horseX[h]);
    check("horseY", r.horseY[h], ref.horseY[h]);
    check("horsePace", r.horsePace[h], ref.horsePace[h]);
    check("horseTargetPace", r.horseTargetPace[h], ref.horseTargetPace[h]);
    check("horseSurge", r.horseSurge[h] ? -1 : 0, ref.horseSurge[h]);
    check("horseLeg", r.horseLeg[h], ref.horseLeg[h]);
    check("horseColumnX", r.horseColumnX[h], ref.horseColumnX[h]);
    check("horseFrameY", r.horseFrameY[h], ref.horseFrameY[h]);
    check("orderByX", r.orderByX[h], ref.orderByX[h]);
    check("orderByY", r.orderByY[h], ref.orderByY[h]);
    check("homeOrder", c.homeOrder[h], ref.homeOrder[h]);
  }
  auto check = [&](const char* name, int32_t game, int32_t want) {
    if (game != want && s.tellp() == 0) s << name << " " << game << ", reference " << want;
  };
  check("paceStepCounter", r.paceStepCounter, ref.paceStepCounter);
  check("strideCounter", r.strideCounter, ref.strideCounter);
  check("cameraX", c.cameraX, ref.cameraX);
  check("cameraY", c.cameraY, ref.cameraY);
  check("cameraSpeed", c.cameraSpeed, ref.cameraSpeed);
  check("racePhase", static_cast<int32_t>(c.racePhase), ref.racePhase);
  check("finished", c.roundState == RoundState::Finished, ref.finished);
  check("winFirst", o.winFirst, ref.winFirst);
  check("winSecond", o.winSecond, ref.winSecond);
  return s.str();
}

std::string EndDifference(const RaceOutcome& out, const RefRace& ref, int32_t refFrames) {
  if (out.frames != refFrames) {
    return "frames " + std::to_string(out.frames) + ", reference " + std::to_string(refFrames);
  }
  if (out.leader != ref.orderByX[1] || out.runnerUp != ref.orderByX[2])
    return "leaders " + std::to_string(out.leader) + "-" + std::to_string(out.runnerUp) +
           ", reference " + std::to_string(ref.orderByX[1]) + "-" + std::to_string(ref.orderByX[2]);
  RaceState r;
  RoundCycle c;
  OutcomeState o;
  ApplyRaceEnd(out, r, c, o);
  return Difference(r, c, o, ref);
}

RaceInputs RandomInputs(std::mt19937& gen) {
  std::uniform_int_distribution<int32_t> any(0, kRaceInputCount - 1);
  return RaceInputsAt(any(gen));
}

// Runs one race through the game's frame entry points and the reference
// side by side; the first frame where they part, or "".
std::string CompareFrames(Game& g, const RaceInputs& in) {
  PutRaceAtStart(in, g.rules.race, g.rules.cycle, g.rules.outcome);
  RefRace ref = reference::StartRefRace(in.paces, in.winFirst, in.winSecond);
  for (int32_t frame = 1; frame <= kMaxRaceFrames; ++frame) {
    RunRaceFrame(g);
    StepRaceCamera(g);
    reference::RefRaceFrame(ref);
    const std::string d = Difference(g.rules.race, g.rules.cycle, g.rules.outcome, ref);
    if (!d.empty()) return "frame " + std::to_string(frame) + ": " + d;
    if (ref.finished) {
      if (g.rules.record.lastWinningPair != ref.lastWinningPair)
        return "lastWinningPair " + std::to_string(g.rules.record.lastWinningPair) +
               ", reference " + std::to_string(ref.lastWinningPair);
      return "";
    }
  }
  return "no finish within " + std::to_string(kMaxRaceFrames) + " frames";
}

TEST(ReferenceRace, EveryFrameAgreesWithAndWithoutDrawing) {
  std::mt19937 gen(2024);
  for (bool draw : {false, true}) {
    TestGame t;
    if (draw) UseSyntheticSheets(t.g);
    ASSERT_EQ(t.g.media.hasBackBuffer, draw);
    for (int race = 0; race < (draw ? 40 : 300); ++race) {
      const RaceInputs in = RandomInputs(gen);
      const std::string d = CompareFrames(t.g, in);
      ASSERT_EQ(d, "") << (draw ? "drawn, " : "not drawn, ") << Describe(in);
    }
  }
}

// Races that the steering alone misses and ones with ties at the finish
// are where a shortcut would show; the fixed cases name a known miss.
TEST(ReferenceRace, KnownMissAgreesFrameByFrame) {
  TestGame t;
  RaceInputs in;
  in.paces = {0, 1, 4, 3, 2, 1, 1};
  in.winFirst = 1;
  in.winSecond = 6;
  EXPECT_EQ(CompareFrames(t.g, in), "");
  EXPECT_EQ(t.g.rules.record.lastWinningPair, PairIndexOf(3, 6))
      << "the steering alone misses here";
}

TEST(RaceTable, InputIndexRoundTrips) {
  for (int32_t index = 0; index < kRaceInputCount; index += 7) {
    const RaceInputs in = RaceInputsAt(index);
    ASSERT_EQ(RaceInputIndex(in), index);
    ASSERT_NE(in.winFirst, in.winSecond);
  }
  RaceInputs bad = RaceInputsAt(0);
  bad.winSecond = bad.winFirst;
  EXPECT_EQ(RaceInputIndex(bad), -1);
  bad = RaceInputsAt(0);
  bad.paces[3] = 6;
  EXPECT_EQ(RaceInputIndex(bad), -1);
  EXPECT_EQ(RaceInputIndex(RaceInputsAt(kRaceInputCount - 1)), kRaceInputCount - 1);
}

// The table shares the start of the race among the pairs; every entry must
// still be the race the reference runs from the start.
TEST(RaceTable, EveryEndStateAgreesWithTheReference) {
  RaceTable table;
  std::string error;
  const int32_t threads =
      static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
#ifdef TAVLO_SANITIZED_BUILD
  // A few whole pace sets through the shared path, the rest one by one.
  std::vector<RaceOutcome> set(kOrderedPairs);
  for (int32_t paceSet : {0, 1234, 7777, kPaceSets - 1}) {
    FillPaceSet(paceSet, set.data());
    for (int32_t k = 0; k < kOrderedPairs; ++k) {
      const RaceInputs in = RaceInputsAt(paceSet * kOrderedPairs + k);
      RefRace ref = reference::StartRefRace(in.paces, in.winFirst, in.winSecond);
      const int32_t frames = reference::RunRefRace(ref);
      ASSERT_EQ(EndDifference(set[static_cast<size_t>(k)], ref, frames), "") << Describe(in);
    }
  }
  auto outcomeAt = [](int32_t index) { return RaceOutcomeOf(RaceInputsAt(index)); };
#else
  ASSERT_TRUE(table.Build(threads, error)) << error;
  auto outcomeAt = [&table](int32_t index) { return table.At(index); };
#endif
  std::atomic<int32_t> next{0};
  std::atomic<int32_t> checked{0};
  std::vector<std::string> failures(static_cast<size_t>(threads));
  std::vector<std::thread> pool;
  for (int32_t w = 0; w < threads; ++w) {
    pool.emplace_back([&, w]() {
      for (;;) {
        const int32_t index = next.fetch_add(kEndStateStride);
        if (index >= kRaceInputCount || !failures[static_cast<size_t>(w)].empty()) return;
        const RaceInputs in = RaceInputsAt(index);
        RefRace ref = reference::StartRefRace(in.paces, in.winFirst, in.winSecond);
        const int32_t frames = reference::RunRefRace(ref);
        const std::string d = EndDifference(outcomeAt(index), ref, frames);
        if (!d.empty()) failures[static_cast<size_t>(w)] = Describe(in) + ": " + d;
        checked.fetch_add(1);
      }
    });
  }
  for (std::thread& th : pool) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  EXPECT_EQ(checked.load(), (kRaceInputCount + kEndStateStride - 1) / kEndStateStride);
}

}  // namespace
}  // namespace tavlo::test
