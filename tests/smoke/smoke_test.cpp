/*
 * Checks the state in which TestGame hands over a game, and that pair 7 stands for horses 2 and 5.
 */
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace tavlo::test {

TEST(Smoke, FreshGameStartsOnTheBoardWithNoStakes) {
  TestGame t;
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::ToBoard);
  EXPECT_EQ(t.g.rules.accounts.roundBetTotal, 0);
  EXPECT_EQ(PairHorses(7).first, 2);
  EXPECT_EQ(PairHorses(7).second, 5);
}

}  // namespace tavlo::test
