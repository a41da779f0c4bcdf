/*
 * Checks single frames of the race rules, then whole races with the camera, by writing horse
 * positions and counters straight into a game and comparing what comes out. PutAtGate gives a race
 * about to start and Park gives six motionless horses, so a test can change a few fields and see
 * just their effect. Much of the setup turns on two counters in the race state: one spaces out the
 * pace steps, the other makes every third frame a stride tick, which handles legs, target paces,
 * steering and the finish. A test that needs a tick at once sets strideCounter to 2 before its
 * frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

using content::kGate;

// The race state as the round reset leaves it, with the camera at the gate.
void PutAtGate(Game& g) {
  RaceState& r = g.rules.race;
  for (size_t h = 1; h <= 6; ++h) {
    r.horseX[h] = kGate[h].x;
    r.horseY[h] = kGate[h].y;
    r.horseLeg[h] = 1;
    r.horseTargetPace[h] = 15;
    r.horseSurge[h] = false;
    r.horseFrameY[h] = 0;
    r.horsePace[h] = 1;
    // A horse with no slot in homeOrder can't leave leg 7 for the home straight, so clearing this
    // matters: a stale entry would give a horse a lane before the race has handed any out.
    g.rules.cycle.homeOrder[h] = 0;
  }
  r.paceStepCounter = 0;
  r.strideCounter = 0;
  // Camera x 0 is what holds the horses at the gate. Tests that want them to run from here set it
  // to 500 afterwards.
  g.rules.cycle.cameraX = 0;
  g.rules.cycle.cameraY = 0;
  g.rules.cycle.cameraSpeed = 20;
  g.rules.cycle.racePhase = RacePhase::PanToGate;
  g.rules.cycle.roundState = RoundState::Racing;
}

// Every horse parked far apart on the home straight with pace 0, so a frame
// moves nobody and only what the test sets up acts.
void Park(Game& g) {
  RaceState& r = g.rules.race;
  for (size_t h = 1; h <= 6; ++h) {
    // Horse 1 stands at x 1500 and horse 6 at x 4000. The home straight is run toward smaller x,
    // so horse 1 leads until a test moves somebody.
    r.horseX[h] = static_cast<int16_t>(1000 + 500 * h);
    r.horseY[h] = static_cast<int16_t>(700 + 60 * h);
    r.horseLeg[h] = 8;
    r.horsePace[h] = 0;
    // With the target equal to the pace, a pace step that falls due changes nothing, so the horse
    // stays at pace 0.
    r.horseTargetPace[h] = 0;
    r.horseSurge[h] = false;
  }
  r.paceStepCounter = 0;
  r.strideCounter = 0;
  g.rules.cycle.cameraX = 600;
  g.rules.cycle.cameraY = 740;
  g.rules.cycle.racePhase = RacePhase::FollowOut;  // no lane nudges
  g.rules.cycle.roundState = RoundState::Racing;
}

// --- PairIndexOf -----------------------------------------------------------

TEST(PairIndexOf, MapsEverySmallerFirstPairAndRejectsEverythingElse) {
  // expected[first][second]
  const int32_t expected[7][7] = {{0, 0, 0, 0, 0, 0, 0},   {0, 0, 5, 4, 3, 2, 1},
                                  {0, 0, 0, 9, 8, 7, 6},   {0, 0, 0, 0, 12, 11, 10},
                                  {0, 0, 0, 0, 0, 14, 13}, {0, 0, 0, 0, 0, 0, 15},
                                  {0, 0, 0, 0, 0, 0, 0}};
  // Covers equal horses and larger-first pairs too, which must give 0, so callers have to sort the
  // two numbers first. Valid pairs count down as the second horse goes up: 1-6 is 1, 1-2 is 5, 2-6
  // is 6, 5-6 is 15.
  for (int16_t a = 0; a <= 6; ++a)
    for (int16_t b = 0; b <= 6; ++b) EXPECT_EQ(PairIndexOf(a, b), expected[a][b]) << a << "," << b;
  // Numbers outside 0 to 6 have no cell in a seven by seven table, so they must come back as 0 as
  // well, even at the ends of the 16-bit range.
  for (auto [a, b] :
       std::vector<std::pair<int16_t, int16_t>>{{-1, 3}, {1, 7}, {6, 7}, {7, 8}, {-32768, 32767}})
    EXPECT_EQ(PairIndexOf(a, b), 0) << a << "," << b;
}

// --- OutStraightTest -------------------------------------------------------

struct LaneCase {
  const char* name;
  int16_t y;        // horse 1, at x 2000
  int16_t otherDx;  // horse 2 relative to horse 1
  int16_t otherDy;
  OutStraightMode mode;
  LaneTest result;
};

// The band is y 89 to 190, and its two edges have a code of their own. The band is judged before
// the other horses: at y 88 the answer is AboveBand even with a horse on the very same spot.
// Inside the band, BelowTest looks up to 128 pixels to both sides, while AheadTest looks less than
// 128 ahead and any tested distance behind.
TEST(OutStraightTest, ResultCodes) {
  const LaneCase cases[] = {
      {"above the band", 88, 1000, 0, OutStraightMode::BelowTest, LaneTest::AboveBand},
      {"above the band, ahead mode", 88, 0, 0, OutStraightMode::AheadTest, LaneTest::AboveBand},
      {"below the band", 191, 1000, 0, OutStraightMode::BelowTest, LaneTest::BelowBand},
      {"upper edge", 89, 1000, 0, OutStraightMode::BelowTest, LaneTest::OnEdge},
      {"lower edge", 190, 1000, 0, OutStraightMode::AheadTest, LaneTest::OnEdge},
      {"below: nobody near", 150, 129, 0, OutStraightMode::BelowTest, LaneTest::Passes},
      {"below: a horse 22 lower leaves it passing", 150, 128, 22, OutStraightMode::BelowTest,
       LaneTest::Passes},
      {"below: a horse 21 lower fails", 150, -128, 21, OutStraightMode::BelowTest, LaneTest::Fails},
      {"below: a horse above fails too", 150, 0, -40, OutStraightMode::BelowTest, LaneTest::Fails},
      {"ahead: a horse 128 ahead leaves it passing", 150, 128, 22, OutStraightMode::AheadTest,
       LaneTest::Passes},
      {"ahead: a horse 127 ahead fails", 150, 127, -22, OutStraightMode::AheadTest,
       LaneTest::Fails},
      {"ahead: a horse behind fails too", 150, -300, 0, OutStraightMode::AheadTest,
       LaneTest::Fails},
      {"ahead: a horse 23 lower is another lane", 150, 0, 23, OutStraightMode::AheadTest,
       LaneTest::Passes},
  };
  for (const LaneCase& c : cases) {
    // A fresh game for each case, so that nothing one case leaves behind can decide the next.
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    for (size_t h = 3; h <= 6; ++h) r.horseY[h] = 1000;  // out of every window
    r.horseX[1] = 2000;
    r.horseY[1] = c.y;
    r.horseX[2] = static_cast<int16_t>(2000 + c.otherDx);
    r.horseY[2] = static_cast<int16_t>(c.y + c.otherDy);
    EXPECT_EQ(OutStraightTest(t.g.rules.race, 1, c.mode), c.result) << c.name;
  }
}

// --- ordering, gate, pace ----------------------------------------------------

TEST(RunRaceFrame, OrdersAtTheGateAndHoldsTheHorsesThereWhileTheGaitCycles) {
  TestGame t;
  PutAtGate(t.g);
  for (size_t h = 1; h <= 6; ++h) t.g.rules.race.horseColumnX[h] = 0;
  // Six frames hold two stride ticks, each moving the gait column on by 128, hence 256 below.
  for (int f = 0; f < 6; ++f) RunRaceFrame(t.g);
  const RaceState& r = t.g.rules.race;
  EXPECT_EQ(r.orderByX, (std::array<int32_t, 7>{0, 1, 2, 3, 4, 5, 6}));
  // The order arrays run from the smallest coordinate up, starting at index 1. Horse 6 has the
  // smallest y at the gate and horse 1 the largest.
  EXPECT_EQ(r.orderByY, (std::array<int32_t, 7>{0, 6, 5, 4, 3, 2, 1}));
  for (size_t h = 1; h <= 6; ++h) {
    EXPECT_EQ(r.horseX[h], kGate[h].x);
    EXPECT_EQ(r.horseY[h], kGate[h].y);
    EXPECT_EQ(r.horsePace[h], 1);
    EXPECT_EQ(r.horseColumnX[h], 256) << "two stride ticks in six frames";
  }
  // The counter must stand still at the gate. Had it run, six frames of six passes would make 36
  // counts, and with a reset at each 11th it would now read 3.
  EXPECT_EQ(r.paceStepCounter, 0);
  EXPECT_EQ(r.strideCounter, 0);
}

// Ties do not fall in horse order: six equal values give 4, 5, 6, 1, 2, 3. A stable sort put in
// place of the present ordering would fail here, and could change how races with level horses run.
TEST(RunRaceFrame, TiedPositionsKeepTheOrderOfThePairedSort) {
  struct Case {
    std::array<int16_t, 7> y;
    std::array<int32_t, 7> order;
  };
  const Case cases[] = {
      {{0, 2, 1, 2, 1, 2, 1}, {0, 4, 6, 2, 1, 5, 3}},
      {{0, 190, 190, 190, 190, 190, 190}, {0, 4, 5, 6, 1, 2, 3}},
      {{0, 300, 100, 200, 100, 300, 50}, {0, 6, 4, 2, 3, 1, 5}},
  };
  for (const Case& c : cases) {
    TestGame t;
    PutAtGate(t.g);  // nothing moves at the gate
    t.g.rules.race.horseY = c.y;
    RunRaceFrame(t.g);
    // The sort works on indexes 1 to 6 and leaves 0 alone. It moves the second array along with
    // the keys, so horse numbers go in counting up and come out ordered by y.
    std::array<int32_t, 7> keys{}, expected{};
    for (size_t k = 1; k <= 6; ++k) {
      keys[k] = c.y[k];
      expected[k] = static_cast<int32_t>(k);
    }
    SortPaired(keys.data(), expected.data(), 1, 6);
    // Two separate checks: the first holds the written-out table against SortPaired, the second
    // holds the frame's own ordering against that table. Which one fails tells whether the table
    // or the frame is off.
    EXPECT_EQ(expected, c.order) << "the table matches the paired sort";
    EXPECT_EQ(t.g.rules.race.orderByY, c.order);
  }
}

// A frame makes six passes, horse 1 to horse 6, and the counter goes up in each. Every 11th pass
// steps the pace of the horse whose pass it is. Pass 11 is the fifth of frame 2, so horse 5 goes
// first; pass 22 is the fourth of frame 4, so horse 4 follows. Pass 66 ends frame 11, which is why
// horse 6 comes one frame after horse 1.
TEST(RunRaceFrame, PaceStepsFollowTheSharedCounterFromTheRoundReset) {
  TestGame t;
  PutAtGate(t.g);
  t.g.rules.cycle.cameraX = 500;             // past the gate: the horses run
  std::vector<std::pair<int, int>> stepped;  // frame, horse
  for (int frame = 1; frame <= 24; ++frame) {
    // A copy taken before the frame, since RunRaceFrame changes the paces in place. The horses
    // start well under their targets, so a step shows as a changed pace.
    std::array<int16_t, 7> before = t.g.rules.race.horsePace;
    RunRaceFrame(t.g);
    for (size_t h = 1; h <= 6; ++h)
      if (t.g.rules.race.horsePace[h] != before[h])
        stepped.emplace_back(frame, static_cast<int>(h));
  }
  const std::vector<std::pair<int, int>> expected{{2, 5},  {4, 4},  {6, 3},  {8, 2},  {10, 1},
                                                  {11, 6}, {13, 5}, {15, 4}, {17, 3}, {19, 2},
                                                  {21, 1}, {22, 6}, {24, 5}};
  EXPECT_EQ(stepped, expected);
}

// One step has two parts in a fixed order. A pace under the target gains 1, or 3 with the surge
// set; then a pace over the target loses 2. So 19 toward 20 with surge goes to 22 and back to 20,
// and 16 toward 15 lands on 14, under its target.
TEST(RunRaceFrame, PaceStepMovesTowardTheTarget) {
  struct Case {
    int16_t pace, target, surge, after;
  };
  const Case cases[] = {
      {19, 20, -1, 20},                    // 22, then back down by 2
      {16, 15, 0, 14},                     // only the step down
      {14, 15, 0, 15},  {14, 15, -1, 15},  // 17, then 15
      {15, 15, -1, 15},                    // at the target nothing changes
      {3, 20, 1, 6},                       // any non-zero surge is set
      {21, 20, 0, 19},
  };
  for (const Case& c : cases) {
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    r.horsePace[1] = c.pace;
    r.horseTargetPace[1] = c.target;
    r.horseSurge[1] = c.surge != 0;  // the table has the file's -1/0
    r.paceStepCounter = 10;          // horse 1 is stepped in the first pass
    RunRaceFrame(t.g);
    EXPECT_EQ(r.horsePace[1], c.after) << c.pace << " toward " << c.target << " surge " << c.surge;
    EXPECT_EQ(r.paceStepCounter, 5) << "passes of horses 2..6 count on";
  }
}

// --- movement -------------------------------------------------------------

TEST(RunRaceFrame, TurnLegsMoveRightDownAndBackLeft) {
  struct Case {
    int32_t leg;
    int16_t x, y, toX, toY;
  };
  // At pace 5, legs 2 and 3 add 5 to both x and y, legs 4 to 6 add to y alone, and leg 7 takes 5
  // from x while y still grows. The stride counter starts at 0, so no tick changes the leg during
  // the frame.
  const Case cases[] = {
      {2, 4700, 300, 4705, 305}, {3, 4799, 399, 4804, 404}, {4, 4800, 300, 4800, 305},
      {5, 4700, 400, 4700, 405}, {6, 4700, 600, 4700, 605}, {7, 4700, 601, 4695, 606},
  };
  for (const Case& c : cases) {
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    r.horseLeg[1] = c.leg;
    r.horsePace[1] = 5;
    r.horseTargetPace[1] = 5;
    r.horseX[1] = c.x;
    r.horseY[1] = c.y;
    RunRaceFrame(t.g);
    EXPECT_EQ(r.horseX[1], c.toX) << "leg " << c.leg;
    EXPECT_EQ(r.horseY[1], c.toY) << "leg " << c.leg;
  }
}

TEST(RunRaceFrame, HorseOneClimbsIntoTheLaneBandFromX1001) {
  TestGame t;
  PutAtGate(t.g);
  t.g.rules.cycle.cameraX = 500;
  RaceState& r = t.g.rules.race;
  for (size_t h = 2; h <= 6; ++h) r.horseX[h] = static_cast<int16_t>(3000 + 200 * h);  // far ahead
  // Starting short of x 1001 lets the loop see both the level run at y 236 and the climb.
  r.horseX[1] = 990;
  r.horsePace[1] = 4;
  r.horseTargetPace[1] = 4;
  // Eighty frames make 480 passes, far too few to bring the counter up to 11. Stride ticks may
  // still set another target pace, but without a pace step the pace stays at 4.
  r.paceStepCounter = -10000;  // no pace steps in this test
  int16_t lastY = r.horseY[1];
  for (int frame = 0; frame < 80; ++frame) {
    RunRaceFrame(t.g);
    const int16_t y = r.horseY[1];
    if (r.horseX[1] < 1001) {
      EXPECT_EQ(y, 236);
    } else {
      // One pixel a frame, beginning in the frame that brings x to 1001 or more, and stopping at
      // 190, the lower edge of the band.
      EXPECT_EQ(y, std::max(lastY - 1, 190)) << "x " << r.horseX[1];
    }
    lastY = y;
  }
  // Guards against a loop that never saw the climb: from 236 to 190 takes 46 climbing frames of
  // the 80.
  EXPECT_EQ(r.horseY[1], 190);
}

// Shows how the two lane tests combine. If the way below is clear the horse drifts down 1 pixel;
// if not, but the lane ahead is clear, it bursts 3 pixels forward; if both fail it stays. With the
// other horse at 128, 15 the below test fails and the ahead test passes, so x gains 3. At 127 both
// fail. Outside the band it moves 1 pixel back toward it.
TEST(RunRaceFrame, OutStraightLaneKeepingDriftsOrBursts) {
  struct Case {
    const char* name;
    int16_t y;                 // horse 1, at x 2000
    int16_t otherDx, otherDy;  // horse 2 relative to horse 1
    int16_t moveX, moveY;      // what horse 1 does in one frame at pace 0
  };
  const Case cases[] = {
      {"nobody near: drifts down", 150, 129, 15, 0, 1},
      {"above the band: comes down into it", 88, 0, 5, 0, 1},
      {"below the band: climbs back", 191, 0, -5, 0, -1},
      {"on the lower edge: stays", 190, 0, -30, 0, 0},
      {"boxed in below and ahead: stays", 150, -10, 10, 0, 0},
      {"a horse above blocks the drift, the lane ahead is clear", 150, 0, -30, 3, 0},
      {"the horse below is exactly a cell ahead", 150, 128, 15, 3, 0},
      {"the horse below is one pixel short of a cell ahead", 150, 127, 15, 0, 0},
  };
  for (const Case& c : cases) {
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    // Park leaves the horses on leg 8, and the lane keeping under test belongs to the out
    // straight, leg 1.
    for (size_t h = 1; h <= 6; ++h) r.horseLeg[h] = 1;
    for (size_t h = 3; h <= 6; ++h) r.horseY[h] = 1000;
    r.horseX[1] = 2000;
    r.horseY[1] = c.y;
    r.horseX[2] = static_cast<int16_t>(2000 + c.otherDx);
    r.horseY[2] = static_cast<int16_t>(c.y + c.otherDy);
    RunRaceFrame(t.g);
    EXPECT_EQ(r.horseX[1], 2000 + c.moveX) << c.name;
    EXPECT_EQ(r.horseY[1], c.y + c.moveY) << c.name;
  }
}

TEST(RunRaceFrame, LaneNudgesMoveHomeStraightHorsesTowardTheirLanes) {
  TestGame t;
  Park(t.g);
  RaceState& r = t.g.rules.race;
  // Park's phase switches the nudges off, so this has to come after it.
  t.g.rules.cycle.racePhase = RacePhase::FollowHome;
  // The index is the slot and the value is the horse. Slots 1 to 5 stand for lanes 814 to 990, 44
  // apart, but slot 6 is lane 770, above slot 1 and not below slot 5.
  t.g.rules.cycle.homeOrder = {0, 3, 1, 2, 6, 5, 4};
  // horse 3 owns lane 814, 1 owns 858, 2 owns 902, 6 owns 946, 5 owns 990, 4 owns 770
  r.horseY = {0, 850, 902, 800, 780, 990, 940};
  r.horseLeg[5] = 7;  // not yet on the home straight: left alone
  RunRaceFrame(t.g);
  // Six passes, each nudging every home-straight horse once.
  EXPECT_EQ(r.horseY, (std::array<int16_t, 7>{0, 856, 902, 806, 774, 990, 946}));
}

// --- stride tick ------------------------------------------------------------

TEST(RunRaceFrame, StrideTickAdvancesTheLegs) {
  // A tick moves a horse on by one leg at most: from leg 2 at x 4800 it reaches leg 3, though leg
  // 3 at that x would itself be ready for leg 4. The rows on either side of a limit pin it, such
  // as x 4699 and 4700 for leaving leg 1. The sprite row is 88 times the leg less one.
  struct Case {
    int32_t leg;
    int16_t x, y;
    int32_t toLeg;
    int16_t frameY;
  };
  const Case cases[] = {
      {1, 4699, 150, 1, 0},   {1, 4700, 150, 2, 88},  {2, 4799, 300, 2, 88},
      {2, 4800, 300, 3, 176}, {3, 4800, 200, 4, 264}, {4, 4800, 299, 4, 264},
      {4, 4800, 300, 5, 352}, {5, 4800, 600, 6, 440}, {6, 4800, 700, 7, 528},
      {7, 4800, 857, 7, 528}, {7, 4800, 858, 8, 616},
  };
  for (const Case& c : cases) {
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    t.g.rules.cycle.homeOrder = {0, 3, 1, 2, 6, 5, 4};  // horse 1 owns lane 858
    r.horseLeg[1] = c.leg;
    r.horseFrameY[1] = static_cast<int16_t>((c.leg - 1) * 88);
    r.horseX[1] = c.x;
    r.horseY[1] = c.y;
    // The last of four gait columns, 128 apart, so the tick must wrap it to 0 and not go on to
    // 512.
    r.horseColumnX[1] = 384;
    r.strideCounter = 2;
    RunRaceFrame(t.g);
    EXPECT_EQ(r.horseLeg[1], c.toLeg) << "leg " << c.leg << " at " << c.x << "," << c.y;
    EXPECT_EQ(r.horseFrameY[1], c.frameY) << "leg " << c.leg;
    EXPECT_EQ(r.horseColumnX[1], 0);
    EXPECT_EQ(r.strideCounter, 0);
  }
}

TEST(RunRaceFrame, HorseWithoutAHomeLaneWaitsInTheDrop) {
  TestGame t;
  Park(t.g);
  RaceState& r = t.g.rules.race;
  r.horseLeg[1] = 7;
  // Below the lowest home lane, 990, so it isn't the height that keeps the horse on leg 7 but the
  // lack of a slot in homeOrder.
  r.horseY[1] = 1000;
  r.strideCounter = 2;
  RunRaceFrame(t.g);
  EXPECT_EQ(r.horseLeg[1], 7);
}

TEST(RunRaceFrame, OutStraightTargetFollowsPositionAndCamera) {
  struct Case {
    int16_t x;
    int16_t surgeBefore;
    int16_t target, surge;
  };
  // With the camera at 1500, a horse under x 1400 is told to run at 20 with surge, and one from
  // 1400 on at 15 without. From x 4000 the target drops to 5 whatever the camera does, and both
  // earlier surge values are tried to show that neither is touched.
  const Case cases[] = {
      {4000, -1, 5, -1},  // from x 4000 the surge is left as it was
      {4000, 0, 5, 0},
      {1399, 0, 20, -1},  // left behind the camera (1500 - 100)
      {1400, -1, 15, 0},
  };
  for (const Case& c : cases) {
    TestGame t;
    Park(t.g);
    RaceState& r = t.g.rules.race;
    t.g.rules.cycle.cameraX = 1500;
    r.horseLeg[1] = 1;
    r.horseX[1] = c.x;
    // On the lower edge of the band lane keeping does nothing, so x stays exactly on the limit
    // being tested.
    r.horseY[1] = 190;
    r.horseSurge[1] = c.surgeBefore != 0;
    r.strideCounter = 2;
    RunRaceFrame(t.g);
    EXPECT_EQ(r.horseTargetPace[1], c.target) << "x " << c.x;
    EXPECT_EQ(r.horseSurge[1], c.surge != 0) << "x " << c.x;
  }
}

// --- steering ---------------------------------------------------------------

struct SteerCase {
  const char* name;
  std::array<int16_t, 7> x;
  int32_t cameraX;
  std::array<int16_t, 7> target;
  std::array<int16_t, 7> surge;
};

// The smallest x leads here. A leader who shouldn't be in front is held to 18: outsider 1 in the
// third case, and horse 5 in the fourth, where 3 behind it gets 22 with surge. In the first case 5
// trails 3 by 100 and keeps 20; in the second it trails by 200 and gets 25 with surge.
TEST(RunRaceFrame, SteeringOnTheHomeStraight) {
  // winFirst is horse 3, winSecond horse 5 throughout.
  const SteerCase cases[] = {
      {"chosen pair in front and close",
       {0, 2000, 2300, 1500, 2500, 1600, 1700},
       1400,
       // 3 leads, 5 is second and close, 6 is within a cell of 5, 1, 2 and 4 trail
       {0, 22, 22, 20, 22, 20, 18},
       {0, -1, -1, 0, -1, 0, 0}},
      {"second is too far behind the first",
       {0, 2000, 2300, 1500, 2500, 1700, 1900},
       1400,
       {0, 22, 22, 20, 22, 25, 20},
       {0, -1, -1, 0, -1, -1, 0}},
      {"outsider leads, the pair chases",
       {0, 1500, 2300, 1600, 2500, 1700, 1900},
       1400,
       {0, 18, 22, 22, 22, 24, 22},
       {0, 0, -1, -1, -1, -1, -1}},
      {"second leads the first",
       {0, 2000, 2300, 1600, 2500, 1500, 1900},
       1400,
       {0, 22, 22, 22, 22, 18, 20},
       {0, -1, -1, -1, -1, 0, 0}},
      {"catch-up only from x 3200",
       {0, 3200, 3400, 3000, 4000, 3100, 3249},
       3000,
       // 1 and 6 are less than 250 behind 3 and not past the camera's 3400; 2 and 4
       // are; 3 and 5 are under 3200, where the placing rules hold
       {0, 20, 22, 20, 22, 20, 20},
       {0, 0, -1, 0, -1, 0, 0}},
      {"catch-up for a horse the camera left behind",
       {0, 3300, 3500, 3250, 3401, 3300, 3600},
       2900,
       // 2 and 4 are past the camera's 3300; 6 is more than 250 behind 3
       {0, 20, 22, 20, 22, 20, 22},
       {0, 0, -1, 0, -1, 0, -1}},
  };
  for (const SteerCase& c : cases) {
    TestGame t;
    Park(t.g);
    t.g.rules.outcome.winFirst = 3;
    t.g.rules.outcome.winSecond = 5;
    t.g.rules.cycle.cameraX = c.cameraX;
    RaceState& r = t.g.rules.race;
    r.horseX = c.x;
    r.strideCounter = 2;
    RunRaceFrame(t.g);
    for (size_t h = 1; h <= 6; ++h) {
      EXPECT_EQ(r.horseTargetPace[h], c.target[h]) << c.name << ", horse " << h;
      EXPECT_EQ(r.horseSurge[h], c.surge[h] != 0) << c.name << ", horse " << h;
    }
    EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Racing) << c.name;
  }
}

// --- finish -----------------------------------------------------------------

// Puts horses a and b in front at the finish line and runs the tick that ends
// the race.
void FinishWith(Game& g, int16_t a, int16_t b) {
  Park(g);
  // The smaller x is in front, so a leads b by 20 pixels, with the parked horses 1500 or more from
  // zero. Pace 0 keeps these positions until the finish is judged.
  g.rules.race.horseX[static_cast<size_t>(a)] = 110;
  g.rules.race.horseX[static_cast<size_t>(b)] = 130;
  g.rules.race.strideCounter = 2;
  RunRaceFrame(g);
}

TEST(Finish, RecordsTheLeadersSmallerFirstWhicheverLed) {
  for (auto [a, b] : std::vector<std::pair<int16_t, int16_t>>{{5, 2}, {2, 5}}) {
    TestGame t;
    t.g.rules.outcome.winFirst = 6;  // the chosen pair doesn't matter: the positions do
    t.g.rules.outcome.winSecond = 1;
    t.g.rules.cycle.cameraX = 700;
    FinishWith(t.g, a, b);
    EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Finished);
    // The finish overwrites the drawn pair, here 6 and 1, with the two leaders sorted by number.
    // Code that needs the drawn order has to read it before this frame.
    EXPECT_EQ(t.g.rules.outcome.winFirst, 2);
    EXPECT_EQ(t.g.rules.outcome.winSecond, 5);
    EXPECT_EQ(t.g.rules.record.lastWinningPair, 7);
    EXPECT_EQ(t.g.rules.cycle.cameraX, 0);
    EXPECT_EQ(t.g.rules.race.strideCounter, 0);
  }
}

// Horse 4 is already at x 100, yet the first frame takes the counter just to 2 and the race goes
// on. The second frame is the tick that ends it.
TEST(Finish, IsTestedOnlyOnStrideTicks) {
  TestGame t;
  Park(t.g);
  t.g.rules.race.horseX[4] = 100;
  t.g.rules.race.strideCounter = 1;
  RunRaceFrame(t.g);
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Racing);
  EXPECT_EQ(t.g.rules.race.strideCounter, 2);
  RunRaceFrame(t.g);
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Finished);
}

TEST(Finish, HistoryShiftsNewestFirstFromAnEmptyHistory) {
  TestGame t;
  // Odds of 100 plus the pair number show in the history which pair's odds were stored.
  for (size_t k = 1; k <= 15; ++k) t.g.rules.record.lastOdds[k] = static_cast<int32_t>(100 + k);
  FinishWith(t.g, 5, 2);  // pair 7
  EXPECT_EQ(t.g.rules.record.resultHistory,
            (std::array<int32_t, 16>{0, 2, 0, 0, 0, 0, 5, 0, 0, 0, 0, 107, 0, 0, 0, 0}));
  FinishWith(t.g, 1, 6);  // pair 1
  FinishWith(t.g, 4, 3);  // pair 12
  // Three blocks of five share the array, with index 0 unused: smaller horse in 1 to 5, larger
  // horse in 6 to 10, odds in 11 to 15. A result is read across the blocks, so the newest, 3-4 at
  // 112, sits at 1, 6 and 11, and the oldest, 2-5 at 107, at 3, 8 and 13.
  EXPECT_EQ(t.g.rules.record.resultHistory,
            (std::array<int32_t, 16>{0, 3, 1, 2, 0, 0, 4, 6, 5, 0, 0, 112, 101, 107, 0, 0}));
  EXPECT_EQ(t.g.rules.record.lastWinningPair, 12);
}

TEST(Finish, HistoryDropsTheOldestResult) {
  TestGame t;
  t.g.rules.record.resultHistory = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 10, 20, 30, 40, 50};
  t.g.rules.record.lastOdds[15] = 8;
  FinishWith(t.g, 6, 5);
  // The result 5-6 at 50 falls off the end of its three blocks, and the new 5-6 at 8 enters at the
  // front of each.
  EXPECT_EQ(t.g.rules.record.resultHistory,
            (std::array<int32_t, 16>{0, 5, 1, 2, 3, 4, 6, 6, 6, 6, 6, 8, 10, 20, 30, 40}));
}

TEST(Finish, WinIsPaidOnlyForAStakeOnTheWinningPair) {
  struct Case {
    const char* name;
    int32_t stakeOnWinner, stakeElsewhere, odds, win;
  };
  // The win is stake times odds: 30 at 20 gives 600. The last row's product is 200000000000, which
  // needs a wider type than 32 bits before it is cut back to 2147483647.
  const Case cases[] = {
      {"no stake at all", 0, 0, 20, 0},
      {"stake on another pair only", 0, 500, 20, 0},
      {"stake on the winner", 30, 500, 20, 600},
      {"a product past the 32-bit range is held at its top", 2000000000, 0, 100, 2147483647},
  };
  for (const Case& c : cases) {
    TestGame t;
    t.g.rules.record.lastOdds[7] = c.odds;
    t.g.rules.record.lastBets[7] = c.stakeOnWinner;
    t.g.rules.record.lastBets[8] = c.stakeElsewhere;
    // Gives the losing pair odds of its own, so paying it by mistake would show as 1500.
    t.g.rules.record.lastOdds[8] = 3;
    FinishWith(t.g, 2, 5);
    EXPECT_EQ(t.g.rules.accounts.roundWin, c.win) << c.name;
    EXPECT_EQ(t.g.rules.accounts.credits, 0)
        << c.name << ": the win is paid later, by the round reset";
  }
}

// --- whole races with the real camera ---------------------------------------

// Every ordered chosen pair, over several starting paces: the race ends, and
// within a bound, with the chosen pair in front.
TEST(WholeRace, ChosenPairComesHomeFirstAndSecond) {
  const std::array<std::array<int16_t, 7>, 4> paces{
      {{0, 1, 1, 1, 1, 1, 1}, {0, 5, 5, 5, 5, 5, 5}, {0, 1, 2, 3, 4, 5, 1}, {0, 5, 4, 3, 2, 1, 5}}};
  for (int16_t first = 1; first <= 6; ++first) {
    for (int16_t second = 1; second <= 6; ++second) {
      if (first == second) continue;
      for (const auto& pace : paces) {
        TestGame t;
        PutAtGate(t.g);
        t.g.rules.race.horsePace = pace;
        // The finish replaces these two fields, so the checks below compare against the loop
        // variables and not against the outcome.
        t.g.rules.outcome.winFirst = first;
        t.g.rules.outcome.winSecond = second;
        int frames = 0;
        // The cap just keeps a race that never ends from hanging the test; the assertion after the
        // loop then reports it. The bound a race must really keep is 1200 frames.
        while (t.g.rules.cycle.roundState == RoundState::Racing && frames < 3000) {
          RunRaceFrame(t.g);
          // The camera steps after the horses, and the rules for holding, target pace and catching
          // up read its position, so another order would run a different race.
          StepRaceCamera(t.g);
          ++frames;
        }
        ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Finished) << first << "-" << second;
        EXPECT_LT(frames, 1200);
        // The recorded pair carries no order, so this proves that the two chosen horses took the
        // first two places, not which of them led. Sorting is needed because PairIndexOf gives 0
        // for a larger-first pair.
        EXPECT_EQ(t.g.rules.record.lastWinningPair,
                  PairIndexOf(std::min(first, second), std::max(first, second)))
            << "chosen " << first << "-" << second << ", paces " << pace[1] << pace[2] << pace[3]
            << pace[4] << pace[5] << pace[6];
        EXPECT_EQ(t.g.rules.cycle.racePhase, RacePhase::Arrived);
        EXPECT_LE(t.g.rules.race.horseX[static_cast<size_t>(t.g.rules.race.orderByX[1])], 120);
        // The outsiders too must have rounded the turn and found their home lanes by the time the
        // leader finishes.
        for (size_t h = 1; h <= 6; ++h) EXPECT_EQ(t.g.rules.race.horseLeg[h], 8) << "horse " << h;
      }
    }
  }
}

}  // namespace
}  // namespace tavlo::test
