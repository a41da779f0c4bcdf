// Ten thousand rounds through the real main-loop pass with random pointer
// moves, clicks and key presses. Run in the sanitizer build it proves the
// whole game free of memory and undefined-behaviour errors; in every build it
// checks the accounts never go wrong along the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <random>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

constexpr int kRounds = 10000;

TEST(Soak, TenThousandRoundsOfRandomClicks) {
  // Every race start and round reset saves with a flush to disk: keep those
  // in memory where we can, or the test waits on the disk.
  std::error_code ec;
  ScratchDir dir(std::filesystem::is_directory("/dev/shm", ec)
                     ? "/dev/shm"
                     : std::filesystem::temp_directory_path().string());
  const ToolRun init = RunTool("tavlo-settings", {"init", dir.path()}, 600);
  ASSERT_EQ(init.status, 0) << init.output;
  TestGame t;
  t.p.programFolder = dir.path();
  t.p.keepPresented = false;
  t.g.shell.programFolder = dir.path();
  InitGameMedia(t.g);
  ASSERT_TRUE(LoadPersistentData(t.g));
  MakeNewOdds(t.g);
  ResetRound(t.g);

  std::mt19937 pick(7);
  std::uniform_int_distribution<int> any(0, 999);
  int races = 0, framesSinceRace = 0;
  RoundState lastState = t.g.rules.cycle.roundState;
  Accounts& a = t.g.rules.accounts;
  while (races < kRounds) {
    // Mostly over the board, sometimes anywhere, sometimes off the screen.
    int r = any(pick);
    t.p.cursorX = r < 900 ? 40 + any(pick) % 420 : any(pick) - 200;
    t.p.cursorY = r < 900 ? 195 + any(pick) % 195 : any(pick) % 700 - 100;
    t.p.buttons[0] = any(pick) < 300;
    t.p.buttons[1] = any(pick) < 80;
    t.p.keys[kKeyEnter] = any(pick) < 40;
    t.p.keys[kKeySpace] = any(pick) < 5;
    t.p.active = any(pick) < 990;

    const int64_t before = int64_t{a.credits} + a.roundBetTotal;
    const bool betting = t.g.rules.cycle.roundState == RoundState::Betting;
    ASSERT_TRUE(RunLoopPass(t.g));
    // A broke player starts again, as a restart would.
    if (a.credits < t.g.rules.settings.minRoundBet && a.roundBetTotal == 0) a.credits = 10000;

    if (betting && t.g.rules.cycle.roundState == RoundState::Betting) {
      ASSERT_EQ(int64_t{a.credits} + a.roundBetTotal, before) << "betting created or lost credits";
    }
    ASSERT_EQ(std::accumulate(a.bets.begin() + 1, a.bets.end(), int64_t{0}), a.roundBetTotal);
    ASSERT_GE(a.credits, 0);
    if (t.g.rules.cycle.roundState == RoundState::Finished && lastState != RoundState::Finished) {
      ++races;
      framesSinceRace = 0;
      const int32_t pair = t.g.rules.record.lastWinningPair;
      ASSERT_GE(pair, 1);
      ASSERT_LE(pair, 15);
      ASSERT_EQ(t.g.rules.record.resultHistory[1], PairHorses(pair).first);
      ASSERT_EQ(t.g.rules.record.resultHistory[6], PairHorses(pair).second);
    }
    ASSERT_LT(++framesSinceRace, 20000) << "no race for 20000 frames after race " << races;
    lastState = t.g.rules.cycle.roundState;
  }
  EXPECT_EQ(races, kRounds);
}

}  // namespace
}  // namespace tavlo::test
