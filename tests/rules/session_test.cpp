// The session start that the game, the simulator, the frames tool and the
// benchmarks all run.
#include "rules/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "rules/rules.h"

namespace tavlo {
namespace {

TEST(StartSession, TenThousandCreditsTheControllerAnchoredOnThemNewOddsAndAReset) {
  struct Case {
    const char* name;
    bool giving;
    int32_t takenSoFar, givenSoFar;
    int32_t takeBase, giveBase;  // as derived, before the reset's controller update
    int32_t takeTarget;
    int32_t giveTarget;  // 80 % of the take target, to the nearest credit
  };
  const Case cases[] = {
      {"take phase", false, 300, 0, 10300, 0, 2000, 1600},
      {"give phase", true, 0, 300, 0, 9700, 2000, 1600},
      // Stored progress near the limits: the bases stick at the ends.
      {"take phase at the limit", false, 2147480000, 0, INT_MAX, 0, INT_MAX, 1717986918},
      {"give phase at the limit", true, 0, INT_MIN, 0, INT_MAX, 2000, 1600},
      {"a target that rounds up", false, 0, 0, 10000, 0, 7, 6},  // 5.6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rules g;
    Effects fx;
    for (size_t k = 1; k <= 15; ++k) g.settings.oddsSet[k].oddsValue = static_cast<int32_t>(k * 10);
    g.settings.payoutPercent = 80;
    g.settings.takeTarget = c.takeTarget;
    g.controller.givingPhase = c.giving;
    g.controller.takenSoFar = c.takenSoFar;
    g.controller.givenSoFar = c.givenSoFar;
    g.accounts.credits = 123;  // what a last session left
    g.accounts.bets[4] = 50;
    g.race.horseLeg[2] = 8;

    StartSession(g, fx);

    EXPECT_EQ(g.accounts.credits, kStartingCredits);
    EXPECT_EQ(g.controller.giveTarget, c.giveTarget);
    if (c.giving) {
      EXPECT_EQ(g.controller.giveBase, c.giveBase);
    } else {
      EXPECT_EQ(g.controller.takeBase, c.takeBase);
    }
    // New odds: the odds set dealt over the board, and a forecast of three
    // different horses.
    std::vector<int32_t> dealt(g.accounts.odds.begin() + 1, g.accounts.odds.end());
    std::sort(dealt.begin(), dealt.end());
    for (size_t k = 1; k <= 15; ++k) EXPECT_EQ(dealt[k - 1], static_cast<int32_t>(k * 10));
    EXPECT_TRUE(g.cycle.oddsFresh);
    const auto& f = g.accounts.forecast;
    EXPECT_NE(f[1], f[2]);
    EXPECT_NE(f[1], f[3]);
    EXPECT_NE(f[2], f[3]);
    // The round reset: no stakes, the horses back at the gate.
    EXPECT_EQ(g.accounts.bets[4], 0);
    EXPECT_EQ(g.accounts.roundBetTotal, 0);
    EXPECT_EQ(g.race.horseLeg[2], 1);
    // ...and the balance it asks to save.
    EXPECT_EQ(g.table.savedCredits, kStartingCredits);
    ASSERT_EQ(fx.list.size(), 1u);
    EXPECT_EQ(fx.list[0].kind, Effect::Kind::SaveBalance);
  }
}

}  // namespace
}  // namespace tavlo
