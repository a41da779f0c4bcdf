// The result page on the pixels: finish area, frozen horses and the blinking
// winning pair.
#include <gtest/gtest.h>

#include <string>

#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

using test::Box;
using test::Extent;
using test::RegionAt;

struct ResultPageTest : ::testing::Test {
  test::TestGame t;
  ResultPageTest() {
    test::UseSyntheticSheets(t.g);
    t.g.rules.cycle.cameraX = 0;
    t.g.rules.cycle.cameraY = 740;
    // Pair 2-5 at 37, horses stopped in two lanes far right of the figures.
    t.g.rules.outcome.winFirst = 2;
    t.g.rules.outcome.winSecond = 5;
    t.g.rules.record.lastWinningPair = 7;
    t.g.rules.record.lastOdds[7] = 37;
    RaceState& r = t.g.rules.race;
    for (int16_t h = 1; h <= 6; ++h) {
      r.orderByY[static_cast<size_t>(h)] = h;
      r.horseX[static_cast<size_t>(h)] = static_cast<int16_t>(300 + 20 * h);
      r.horseY[static_cast<size_t>(h)] = static_cast<int16_t>(770 + 44 * h);
      r.horseColumnX[static_cast<size_t>(h)] = 128;
      r.horseFrameY[static_cast<size_t>(h)] = 616;
    }
  }
};

TEST_F(ResultPageTest, WinningPairAndOddsBlinkTogether) {
  for (bool blink : {true, false}) {
    SCOPED_TRACE(blink);
    t.g.rules.cycle.blinkOn = blink;
    test::ClearBackBuffer(t.g);
    DrawResultPage(t.g);
    // "2", "-", "5" at world x 138, 202, 250, y 902..975; "3" and "7" at
    // 374 and 406, ending on the same line.
    EXPECT_EQ(Extent(t.g, "num 50,43"), blink ? Box(138, 162, 48, 74) : "none");
    EXPECT_EQ(Extent(t.g, "num 295,43"), blink ? Box(202, 162, 32, 74) : "none");
    EXPECT_EQ(Extent(t.g, "num 197,43"), blink ? Box(250, 162, 48, 74) : "none");
    EXPECT_EQ(Extent(t.g, "num 100,0"), blink ? Box(374, 196, 32, 40) : "none");
    EXPECT_EQ(Extent(t.g, "num 228,0"), blink ? Box(406, 196, 32, 40) : "none");
    // Track and horses on every frame.
    EXPECT_EQ(RegionAt(t.g, 0, 0), "data 500,1859");
    EXPECT_EQ(RegionAt(t.g, 8, 0), "data 0,2022");
    EXPECT_EQ(RegionAt(t.g, 119, 4), "data 500,0");
    EXPECT_EQ(RegionAt(t.g, 330, 80), "m1 128,616");
  }
}

TEST_F(ResultPageTest, OddsFigureWidths) {
  struct Case {
    int32_t value;
    std::string leftDigit;
    int left;
  };
  const Case cases[] = {
      {5, "num 164,0", 406}, {37, "num 100,0", 374}, {125, "num 36,0", 342}, {0, "num 4,0", 406}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    test::ClearBackBuffer(t.g);
    DrawOddsFigure(t.g, c.value, 438, 196);
    EXPECT_EQ(RegionAt(t.g, c.left, 196), c.leftDigit);
    EXPECT_EQ(RegionAt(t.g, c.left - 1, 196), "");
    EXPECT_NE(RegionAt(t.g, 437, 235), "");
    EXPECT_EQ(RegionAt(t.g, 438, 196), "");
  }
}

TEST_F(ResultPageTest, BigGlyphsOnlyFromTheTable) {
  DrawBigGlyph(t.g, "7", 0, 740);
  DrawBigGlyph(t.g, "", 0, 740);
  DrawBigGlyph(t.g, "12", 0, 740);
  EXPECT_EQ(RegionAt(t.g, 10, 10), "");
  DrawBigGlyph(t.g, "6", 0, 740);
  EXPECT_EQ(Extent(t.g, "num 246,43"), Box(0, 0, 48, 74));
}

// Lower horses cover upper ones; the rails cover the horses.
TEST_F(ResultPageTest, PaintersOrder) {
  RaceState& r = t.g.rules.race;
  r.horseX[1] = 300;
  r.horseY[1] = 950;
  r.horseX[2] = 340;
  r.horseY[2] = 980;  // lower: drawn after horse 1
  r.orderByY = {0, 1, 2, 3, 4, 5, 6};
  for (size_t h = 3; h <= 6; ++h) r.horseX[h] = 1000;  // out of view
  DrawResultPage(t.g);
  EXPECT_EQ(RegionAt(t.g, 350, 250), "m2 128,616");  // the overlap
  EXPECT_EQ(RegionAt(t.g, 305, 215), "m1 128,616");
  EXPECT_EQ(RegionAt(t.g, 350, 1033 - 740), "data 0,2124");  // rail over horse 2
  EXPECT_EQ(RegionAt(t.g, 100, 1033 - 740), "data 0,2124");
  EXPECT_EQ(RegionAt(t.g, 0, 1033 - 740), "data 500,2124");
}

// While scrolling up to the recap page, the page and its figures slide down
// with the camera; at the top of the scroll only its lower part remains.
TEST_F(ResultPageTest, SlidesWithTheCamera) {
  t.g.rules.cycle.blinkOn = true;
  t.g.rules.cycle.cameraY = 715;
  DrawResultPage(t.g);
  EXPECT_EQ(Extent(t.g, "num 50,43"), Box(138, 187, 48, 74));
  EXPECT_EQ(Extent(t.g, "num 100,0"), Box(374, 221, 32, 40));
  EXPECT_EQ(RegionAt(t.g, 8, 25), "data 0,2022");
  EXPECT_EQ(RegionAt(t.g, 8, 24), "");
}

// A damaged round record may hold a pair index outside 1..15: the odds are
// then left out rather than read from outside the list.
TEST_F(ResultPageTest, PairOutsideTheListDrawsNoOdds) {
  t.g.rules.cycle.blinkOn = true;
  t.g.rules.record.lastWinningPair = 99;
  DrawResultPage(t.g);
  for (int d = 0; d <= 9; ++d)
    EXPECT_EQ(Extent(t.g, "num " + std::to_string(4 + 32 * d) + ",0"), "none");
  EXPECT_EQ(Extent(t.g, "num 50,43"), Box(138, 162, 48, 74));
}

}  // namespace
}  // namespace tavlo
