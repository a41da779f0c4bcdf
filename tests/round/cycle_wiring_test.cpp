// The round logic as the round cycle drives it, through the real pointer
// poll and key handler.
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace tavlo {
namespace {

struct WiringTest : testing::Test {
  test::TestGame t;
  Game& g = t.g;

  void SetUp() override {
    g.settings.betUnit = 10;
    g.settings.pairBetLimit = 100;
    g.settings.roundBetLimit = 1000;
    g.settings.minRoundBet = 10;
    g.settings.creditCeiling = 1000000;
    g.settings.takeTarget = 100;
    for (size_t k = 1; k <= 15; ++k) g.settings.oddsSet[k].oddsValue = 5;
    g.accounts.credits = 1000;
    g.controller.takeBase = 1000;
    InitInput(g.input, g.platform.input);
    MakeNewOdds(g);
    ResetRound(g);
    g.cycle.roundState = RoundState::Betting;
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
  ASSERT_EQ(g.accounts.roundBetTotal, 100);
  ASSERT_EQ(g.accounts.credits, 900);

  t.p.PressKey(kKeyEsc);
  Pass();
  EXPECT_TRUE(g.shell.quitRequested);
  EXPECT_EQ(g.accounts.credits, 1000);
  // Counted without the stakes: 100 taken would have switched to the give phase.
  EXPECT_FALSE(g.controller.givingPhase);
  EXPECT_EQ(g.controller.takenSoFar, 0);
}

TEST_F(WiringTest, BothButtonsStakeInTheFrameThatStartsTheRace) {
  PointAt(5);
  t.p.buttons[0] = 1;
  Pass();
  t.p.buttons[0] = 0;
  Pass();
  ASSERT_EQ(g.accounts.bets[5], 10);

  // Enter with both buttons held: the race starts, then the frame still stakes.
  t.p.buttons[0] = 1;
  t.p.buttons[1] = 1;
  t.p.PressKey(kKeyEnter);
  Pass();
  EXPECT_EQ(g.cycle.roundState, RoundState::Racing);
  EXPECT_EQ(g.accounts.bets[5], 20);
  EXPECT_EQ(g.record.lastBets[5], 20);
  EXPECT_EQ(g.accounts.roundBetTotal, 20);
  EXPECT_EQ(g.accounts.credits, 980);
  EXPECT_EQ(g.record.lastOdds, g.accounts.odds);
}

}  // namespace
}  // namespace tavlo
