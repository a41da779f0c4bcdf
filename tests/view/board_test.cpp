// The board and recap pages and the status bar, checked on the pixels they
// leave in the back buffer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

using test::Box;
using test::Extent;
using test::RegionAt;

// Small digit d of style s.
std::string Digit(int style, int d) {
  return "text " + std::to_string(16 * d) + "," + std::to_string(15 * style);
}

struct PicturesTest : ::testing::Test {
  test::TestGame t;
  PicturesTest() { test::UseSyntheticSheets(t.g); }
};

using content::kBoardFigures;

TEST_F(PicturesTest, NumbersAreRightAlignedDigitByDigit) {
  struct Case {
    int32_t value;
    int16_t right, style;
    std::vector<int> digits;  // left to right
  };
  const Case cases[] = {
      {0, 200, 0, {0}},
      {7, 50, 1, {7}},
      {10000, 464, 0, {1, 0, 0, 0, 0}},
      {1234567890, 480, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    test::ClearBackBuffer(t.g);
    DrawNumber(t.g, c.value, c.right, 100, c.style);
    const int n = static_cast<int>(c.digits.size());
    const int left = c.right - 16 * n;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(RegionAt(t.g, left + 16 * i, 100),
                Digit(c.style, c.digits[static_cast<size_t>(i)]));
      EXPECT_EQ(RegionAt(t.g, left + 16 * i + 15, 114),
                Digit(c.style, c.digits[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(RegionAt(t.g, left - 1, 100), "");
    EXPECT_EQ(RegionAt(t.g, c.right, 100), "");
  }
}

TEST_F(PicturesTest, NumberGrowsLeftPastTheEdge) {
  // Digits that fall off the left edge are clipped; the rest still land.
  DrawNumber(t.g, 98765, 40, 0, 2);
  EXPECT_EQ(Extent(t.g, Digit(2, 5)), Box(24, 0, 16, 15));
  EXPECT_EQ(Extent(t.g, Digit(2, 6)), Box(8, 0, 16, 15));
  EXPECT_EQ(Extent(t.g, Digit(2, 7)), Box(0, 0, 8, 15));
  EXPECT_EQ(Extent(t.g, Digit(2, 8)), "none");
}

TEST_F(PicturesTest, StatusBarShowsCreditsAndWin) {
  t.g.rules.accounts.credits = 10000;
  t.g.rules.accounts.roundWin = 0;
  t.g.rules.cycle.roundState = RoundState::Racing;
  DrawStatusBar(t.g);
  EXPECT_EQ(RegionAt(t.g, 0, 349), "back 0,349");
  EXPECT_EQ(RegionAt(t.g, 495, 383), "back 0,349");
  EXPECT_EQ(Extent(t.g, "text 50,105"), Box(386, 351, 78, 15));  // credits label
  EXPECT_EQ(Extent(t.g, "text 2,105"), Box(66, 351, 46, 15));    // win label
  // 10000 covers 384..463; the win of 0 is one "0" ending at 111.
  EXPECT_EQ(Extent(t.g, Digit(0, 1)), Box(384, 366, 16, 15));
  EXPECT_EQ(Extent(t.g, Digit(0, 0)), "x 96..463 y 366..380 n 1200");
  EXPECT_EQ(RegionAt(t.g, 383, 370), "back 0,349");
  EXPECT_EQ(RegionAt(t.g, 95, 370), "back 0,349");
}

// Board page at rest (camera 0, 0): frame, odds of every cell, stakes only
// where staked, the forecast, and one row per recorded result.
TEST_F(PicturesTest, BoardPageLayout) {
  Accounts& a = t.g.rules.accounts;
  a.forecast = {0, 1, 2, 3};
  a.bets[7] = 5;
  auto& hist = t.g.rules.record.resultHistory;
  // Three races so far: 2-5 at 37, 1-6 at 12, 4-6 at 70.
  hist = {0, 2, 1, 4, 0, 0, 5, 6, 6, 0, 0, 37, 12, 70, 0, 0};

  for (size_t k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    a.odds.fill(0);
    a.odds[k] = 8;  // the only 8 of style 0 on the page
    test::ClearBackBuffer(t.g);
    DrawBoardPage(t.g);
    EXPECT_EQ(Extent(t.g, Digit(0, 8)), Box(kBoardFigures[k].x - 16, kBoardFigures[k].y, 16, 15));
  }

  EXPECT_EQ(RegionAt(t.g, 0, 0), "data 0,0");
  EXPECT_EQ(RegionAt(t.g, 495, 87), "data 0,0");
  EXPECT_EQ(RegionAt(t.g, 0, 88), "");  // the 15 rows between header and body
  EXPECT_EQ(RegionAt(t.g, 0, 103), "data 0,89");
  EXPECT_EQ(RegionAt(t.g, 495, 348), "data 0,89");
  EXPECT_EQ(Extent(t.g, "text 0,60"), Box(112, 105, 145, 15));
  EXPECT_EQ(Extent(t.g, "text 0,75"), "none");

  // The one stake (5 on 2-5) and the forecast 1, 2, 3 in their own styles;
  // no other stake draws a digit of style 3.
  EXPECT_EQ(Extent(t.g, Digit(3, 5)), Box(161 - 16, 207, 16, 15));
  EXPECT_EQ(Extent(t.g, Digit(3, 0)), "none");
  // The second forecast horse covers the bottom row of the first.
  EXPECT_EQ(Extent(t.g, Digit(2, 1)), "x 319..334 y 268..281 n 224");
  EXPECT_EQ(Extent(t.g, Digit(3, 2)), Box(319, 282, 16, 15));
  EXPECT_EQ(RegionAt(t.g, 319, 297), Digit(0, 3));

  // Result rows 1 to 3 at y 150, 194, 238; rows 4 and 5 are empty.
  struct Row {
    int y;
    int first, second, odds;
  };
  const Row rows[] = {{150, 2, 5, 37}, {194, 1, 6, 12}, {238, 4, 6, 70}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    EXPECT_EQ(RegionAt(t.g, 367, r.y), Digit(1, r.first));
    EXPECT_EQ(RegionAt(t.g, 388, r.y), "text 164,15");
    EXPECT_EQ(RegionAt(t.g, 397, r.y + 14), "text 164,15");
    EXPECT_EQ(RegionAt(t.g, 400, r.y), Digit(1, r.second));
    EXPECT_EQ(RegionAt(t.g, 448, r.y), Digit(0, r.odds / 10));
    EXPECT_EQ(RegionAt(t.g, 479, r.y + 14), Digit(0, r.odds % 10));
  }
  EXPECT_EQ(Extent(t.g, "text 164,15"), "x 388..397 y 150..252 n 450");
}

// The recap page blinks the winning pair's odds and the newest result row.
TEST_F(PicturesTest, RecapPageBlinks) {
  RoundRecord& rec = t.g.rules.record;
  for (size_t k = 1; k <= 15; ++k) rec.lastOdds[k] = 9;
  rec.lastOdds[7] = 8;
  rec.resultHistory = {0, 2, 1, 0, 0, 0, 5, 6, 0, 0, 0, 37, 12, 0, 0, 0};
  t.g.rules.cycle.cameraY = 390;

  struct Case {
    bool blinkOn;
    int32_t lastWinningPair;
    bool oddsOfSevenShown, newestRowShown;
  };
  const Case cases[] = {
      {true, 7, true, true},    {false, 7, false, false},
      {false, 3, true, false},  // another pair blinks, 2-5 stays
      {false, 0, true, false},  // no pair recorded: no cell blinks
      {false, 16, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.blinkOn << " " << c.lastWinningPair);
    rec.lastWinningPair = c.lastWinningPair;
    t.g.rules.cycle.blinkOn = c.blinkOn;
    test::ClearBackBuffer(t.g);
    DrawRecapPage(t.g);
    EXPECT_EQ(Extent(t.g, Digit(0, 8)), c.oddsOfSevenShown ? Box(145, 192, 16, 15) : "none");
    EXPECT_EQ(RegionAt(t.g, 367, 150), c.newestRowShown ? Digit(1, 2) : "data 0,89");
    EXPECT_EQ(RegionAt(t.g, 367, 194), Digit(1, 1));  // older rows never blink
    const bool threeShown = c.blinkOn || c.lastWinningPair != 3;
    EXPECT_EQ(RegionAt(t.g, 224 - 16, 162), threeShown ? Digit(0, 9) : "data 0,89");
  }
  EXPECT_EQ(Extent(t.g, "text 0,75"), Box(112, 105, 145, 15));
  EXPECT_EQ(Extent(t.g, "text 0,60"), "none");
}

TEST_F(PicturesTest, RecapPageUsesTheLastRound) {
  RoundRecord& rec = t.g.rules.record;
  rec.lastBets[15] = 40;
  rec.lastForecast = {0, 6, 5, 4};
  t.g.rules.accounts.bets[1] = 70;  // the current round does not show here
  t.g.rules.cycle.cameraY = 390;
  DrawRecapPage(t.g);
  EXPECT_EQ(RegionAt(t.g, 64, 296), Digit(3, 4));
  EXPECT_EQ(RegionAt(t.g, 80, 296), Digit(3, 0));
  EXPECT_EQ(Extent(t.g, Digit(3, 7)), "none");
  EXPECT_EQ(Extent(t.g, Digit(2, 6)), "x 319..334 y 268..281 n 224");
  EXPECT_EQ(Extent(t.g, Digit(3, 5)), Box(319, 282, 16, 15));
  EXPECT_EQ(RegionAt(t.g, 319, 297), Digit(0, 4));
}

// Half way between the pages both are drawn, each clipped to the picture.
TEST_F(PicturesTest, BothPagesShowWhileScrolling) {
  t.g.rules.cycle.cameraY = 195;
  DrawBoardPage(t.g);
  DrawRecapPage(t.g);
  EXPECT_EQ(Extent(t.g, "data 0,0"), Box(0, 195, 496, 88));  // recap header
  EXPECT_EQ(RegionAt(t.g, 10, 0), "data 0,89");              // board body, top cut
  EXPECT_EQ(RegionAt(t.g, 10, 153), "data 0,89");
  EXPECT_EQ(RegionAt(t.g, 10, 154), "");
  EXPECT_EQ(Extent(t.g, "text 0,75"), Box(112, 300, 145, 15));  // recap title
  EXPECT_EQ(Extent(t.g, "text 0,60"), "none");                  // board title above it
}

// Down to row 348 inclusive: the status bar starts at 349, and a row drawn
// by nothing would keep an earlier frame's pixels.
TEST_F(PicturesTest, ViewBackgroundFillsEveryRowAboveTheStatusBar) {
  DrawViewBackground(t.g);
  EXPECT_EQ(Extent(t.g, "back 0,0"), Box(0, 0, 496, 349));
  EXPECT_EQ(RegionAt(t.g, 0, 349), "");
}

}  // namespace
}  // namespace tavlo
