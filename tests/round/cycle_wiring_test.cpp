// The round logic as the round cycle drives it, through the real pointer
// poll and key handler.
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

struct WiringTest : testing::Test {
  test::TestGame t;
  Game& g = t.g;

  void SetUp() override {
    g.rules.settings.betUnit = 10;
    g.rules.settings.pairBetLimit = 100;
    g.rules.settings.roundBetLimit = 1000;
    g.rules.settings.minRoundBet = 10;
    g.rules.settings.creditCeiling = 1000000;
    g.rules.settings.takeTarget = 100;
    for (size_t k = 1; k <= 15; ++k) g.rules.settings.oddsSet[k].oddsValue = 5;
    g.rules.accounts.credits = 1000;
    g.rules.controller.takeBase = 1000;
    InitInput(g.input, g.platform.input);
    MakeNewOdds(g);
    ResetRound(g);
    g.rules.cycle.roundState = RoundState::Betting;
  }
  // Puts the pointer over a board cell (screen pixels).
  void PointAt(int32_t cell) { ASSERT_TRUE(test::PointAtCell(t, cell)) << "cell " << cell; }
  // One pass of the main loop.
  void Pass() {
    PollBoardPointer(g);
    HandleKeys(g);
    if (!g.shell.quitRequested) RunGameFrame(g);
  }
};

TEST_F(WiringTest, EscRefundsTheStakesBeforeTheControllerUpdate) {
  PointAt(6);
  t.p.buttons[0] = 1;
  for (int f = 0; f < 20; ++f) Pass();  // stakes at frames 0 and 11..19
  t.p.buttons[0] = 0;
  Pass();
  ASSERT_EQ(g.rules.accounts.roundBetTotal, 100);
  ASSERT_EQ(g.rules.accounts.credits, 900);

  t.p.PressKey(kKeyEsc);
  Pass();
  EXPECT_TRUE(g.shell.quitRequested);
  EXPECT_EQ(g.rules.accounts.credits, 1000);
  // Counted without the stakes: 100 taken would have switched to the give phase.
  EXPECT_FALSE(g.rules.controller.givingPhase);
  EXPECT_EQ(g.rules.controller.takenSoFar, 0);
}

TEST_F(WiringTest, BothButtonsStakeInTheFrameThatStartsTheRace) {
  PointAt(5);
  t.p.buttons[0] = 1;
  Pass();
  t.p.buttons[0] = 0;
  Pass();
  ASSERT_EQ(g.rules.accounts.bets[5], 10);

  // Enter with both buttons held: the race starts, then the frame still stakes.
  t.p.buttons[0] = 1;
  t.p.buttons[1] = 1;
  t.p.PressKey(kKeyEnter);
  Pass();
  EXPECT_EQ(g.rules.cycle.roundState, RoundState::Racing);
  EXPECT_EQ(g.rules.accounts.bets[5], 20);
  EXPECT_EQ(g.rules.record.lastBets[5], 20);
  EXPECT_EQ(g.rules.accounts.roundBetTotal, 20);
  EXPECT_EQ(g.rules.accounts.credits, 980);
  EXPECT_EQ(g.rules.record.lastOdds, g.rules.accounts.odds);
}

}  // namespace
}  // namespace tavlo
