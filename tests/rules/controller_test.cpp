#include "rules/controller.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "rules/rules.h"

namespace tavlo {
namespace {

struct Expect {
  int32_t credits;  // credits at the update
  bool giving;      // the give phase, after it
  int32_t takenSoFar, givenSoFar, takeBase, giveBase;
};

void RunUpdates(int32_t takeTarget, int32_t giveTarget, bool giving, int32_t takeBase,
                int32_t giveBase, const std::vector<Expect>& steps) {
  Rules g;
  g.settings.takeTarget = takeTarget;
  g.controller.giveTarget = giveTarget;
  g.controller.givingPhase = giving;
  g.controller.takeBase = takeBase;
  g.controller.giveBase = giveBase;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Expect& e = steps[i];
    SCOPED_TRACE(testing::Message() << "update " << i + 1 << " at credits " << e.credits);
    g.accounts.credits = e.credits;
    UpdatePayoutController(g.controller, g.accounts.credits, g.settings.takeTarget);
    EXPECT_EQ(g.controller.givingPhase, e.giving);
    EXPECT_EQ(g.controller.takenSoFar, e.takenSoFar);
    EXPECT_EQ(g.controller.givenSoFar, e.givenSoFar);
    EXPECT_EQ(g.controller.takeBase, e.takeBase);
    EXPECT_EQ(g.controller.giveBase, e.giveBase);
  }
}

constexpr int32_t B = 10000;

TEST(PayoutControllerTest, WorkedCycle) {
  RunUpdates(100, 80, false, B, 0,
             {
                 {B - 60, false, 60, 0, B, 0},
                 {B - 120, true, 0, -20, B, B - 100},  // overshoot carries as -20
                 {B - 30, true, 0, 70, B, B - 100},
                 {B - 15, false, -5, 0, B - 20, B - 100},  // the base is 20 lower
             });
}

TEST(PayoutControllerTest, SwitchesAtTheTargetNotBelow) {
  // Take phase: 99 short stays, 100 switches.
  RunUpdates(100, 80, false, B, 0,
             {{B - 99, false, 99, 0, B, 0}, {B - 100, true, 0, 0, B, B - 100}});
  // Give phase: 79 given stays, 80 switches.
  RunUpdates(100, 80, true, 0, B, {{B + 79, true, 0, 79, 0, B}, {B + 80, false, 0, 0, B + 80, B}});
}

TEST(PayoutControllerTest, OneSwitchPerUpdate) {
  // With a give target of 0 the credits meet it right after the switch; the
  // give phase still ends only at the next update.
  RunUpdates(100, 0, false, B, 0,
             {{B - 100, true, 0, 0, B, B - 100}, {B - 100, false, 0, 0, B - 100, B - 100}});
}

TEST(PayoutControllerTest, FullPayoutReturnsTheBases) {
  RunUpdates(100, 100, false, B, 0,
             {{B - 100, true, 0, 0, B, B - 100}, {B, false, 0, 0, B, B - 100}});
}

TEST(PayoutControllerTest, ExtremeSettingsClampInsteadOfWrapping) {
  // A base far above the credits and a negative target: switches, and the new
  // base and progress stop at the 32-bit limits.
  RunUpdates(-2000000000, 80, false, 2000000000, 0,
             {{-1000000000, true, 0, INT_MIN, 2000000000, INT_MAX}});
  // Progress beyond 32 bits is kept at the limit.
  RunUpdates(100, 80, false, INT_MIN, 0, {{INT_MAX, false, INT_MIN, 0, INT_MIN, 0}});
  RunUpdates(100, INT_MAX, true, 0, INT_MIN, {{INT_MAX, false, INT_MIN, 0, -1, INT_MIN}});
}

}  // namespace
}  // namespace tavlo
