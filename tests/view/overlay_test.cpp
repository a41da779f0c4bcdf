// The shell's signs as the view draws them: the help page's figures are
// those of the loaded settings and every line fits the picture; nothing is
// drawn when there is nothing to show.
#include "view/overlay.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(HelpPage, TellsTheLoadedSettingsFigures) {
  Settings s;
  s.betUnit = 25;
  s.pairBetLimit = 750;
  s.roundBetLimit = 3000;
  s.minRoundBet = 40;
  s.creditCeiling = 3000000;
  s.payoutPercent = 70;
  s.takeTarget = 1500;
  const std::vector<std::string> lines = HelpLines(s);
  for (const char* part :
       {"One stake is 25 credits", "up to 750", "a round up to 3000", "at least 40 staked",
        "3000000 credits or more", "payout to 70 %", "won 1500 credits", "until 1050 of them"})
    EXPECT_TRUE(Has(lines, part)) << part;
  // Every key the game reads is on the page.
  for (const char* key :
       {"Insert",    "Delete",   "Backspace",    "keypad +", "keypad -", "Enter",   "Space",
        "Esc",       "P pauses", "Tab",          "F1",       "M:",       "- and =", "F11",
        "Alt+Enter", "A stakes", "B takes back", "Start",    "Back",     "Y"})
    EXPECT_TRUE(Has(lines, key)) << key;
}

// The rightmost lit column of a line drawn as the page draws it.
int32_t RightEdge(SdlRasteriser& text, const std::string& line, int x, int size) {
  Surface s;
  s.width = 1200;
  s.height = 40;
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
  EXPECT_TRUE(text.DrawText(s, line, x, 4, size, 0xFFFFFF));
  int32_t right = 0;
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t px = 0; px < s.width; ++px)
      if (s.At(px, y) != 0) right = std::max(right, px);
  return right;
}

TEST(HelpPage, EveryLineFitsThePictureEvenWithTheLargestFigures) {
  Settings s;
  s.betUnit = s.pairBetLimit = s.roundBetLimit = s.minRoundBet = s.creditCeiling = INT_MAX;
  s.takeTarget = INT_MAX;
  s.payoutPercent = 100;
  SdlRasteriser text;
  for (const std::string& line : HelpLines(s)) {
    if (line.empty()) continue;
    const bool heading = line[0] == '#';
    // Inside the page's frame, 4 pixels from the picture's right edge.
    EXPECT_LT(RightEdge(text, heading ? line.substr(1) : line, heading ? 12 : 16, heading ? 9 : 8),
              content::kBackWidth - 5)
        << line;
  }
}

TEST(Overlay, NothingToShowDrawsNothing) {
  TestGame t;
  InitGameMedia(t.g);
  Surface& back = t.g.media.backBuffer;
  std::fill(back.pixels.begin(), back.pixels.end(), 0x1234);
  const Surface before = back;
  Canvas c = t.View();
  DrawOverlay(c, t.g.rules, Overlay{});
  EXPECT_EQ(back.pixels, before.pixels);
  EXPECT_TRUE(t.p.texts.empty());
  // The highlight draws the hand inside its cell.
  Overlay o;
  o.highlightCell = 8;
  DrawOverlay(c, t.g.rules, o);
  const Rect cell = CellRect(8);
  EXPECT_EQ(back.At(cell.left, cell.top), 0xFFE0);  // the yellow border
  EXPECT_NE(back.pixels, before.pixels);
}

TEST(Overlay, CellRectsAreTheBoardCellsInTheBackBuffer) {
  // Cell 1 at screen (45..126, 202..237), cell 15 at (45..126, 357..385),
  // cell 5 at (375..456, 202..237), through 496/640 across and 4/5 down.
  EXPECT_EQ(CellRect(1).left, 34);
  EXPECT_EQ(CellRect(1).top, 161);
  EXPECT_EQ(CellRect(5).left, 375 * 496 / 640);
  EXPECT_EQ(CellRect(15).bottom, 385 * 4 / 5);
  EXPECT_EQ(CellRect(9).right, 374 * 496 / 640);
  EXPECT_EQ(CellRect(0).right, 0);
  EXPECT_EQ(CellRect(16).right, 0);
}

}  // namespace
}  // namespace tavlo::test
