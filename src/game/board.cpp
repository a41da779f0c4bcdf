// The board and recap pages, the status bar and the scrolling message.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "content/content.h"
#include "game/game.h"

namespace tavlo {

namespace {

// The stake goes 15 pixels below the pair's odds.
using content::kBoardFigures;
constexpr int16_t kStakeBelow = 15;

// Tops of the result rows on the board page, newest first.
constexpr std::array<int16_t, 6> kResultRowY{0, 150, 194, 238, 282, 327};

// The recap page is the board page moved down by this much.
constexpr int16_t kRecapOffset = 390;

int16_t ScreenX(const Game& g, int32_t worldX) {
  return static_cast<int16_t>(worldX - g.cycle.cameraX);
}
int16_t ScreenY(const Game& g, int32_t worldY) {
  return static_cast<int16_t>(worldY - g.cycle.cameraY);
}

// Header, body and title of a page whose top is at world y `top`.
void DrawPageFrame(Game& g, int16_t top, int16_t titleY) {
  DrawSprite(g.media, g.sheets.dataSheet, ScreenX(g, 0), ScreenY(g, top), 496, 88, 0, 0);
  DrawSprite(g.media, g.sheets.dataSheet, ScreenX(g, 0), ScreenY(g, top + 103), 496, 246, 0, 89);
  DrawSprite(g.media, g.sheets.textSheet, ScreenX(g, 112), ScreenY(g, top + 105), 145, 15, 0,
             titleY);
}

void DrawForecast(Game& g, const std::array<int32_t, 4>& forecast, int16_t top) {
  DrawNumber(g, forecast[1], ScreenX(g, 335), ScreenY(g, top + 268), 2);
  DrawNumber(g, forecast[2], ScreenX(g, 335), ScreenY(g, top + 282), 3);
  DrawNumber(g, forecast[3], ScreenX(g, 335), ScreenY(g, top + 297), 0);
}

void DrawResultRow(Game& g, int r, int16_t top) {
  const auto& hist = g.record.resultHistory;
  const int16_t y = ScreenY(g, top + kResultRowY[static_cast<size_t>(r)]);
  DrawNumber(g, hist[static_cast<size_t>(r)], ScreenX(g, 383), y, 1);
  DrawSprite(g.media, g.sheets.textSheet, ScreenX(g, 388), y, 10, 15, 164, 15);
  DrawNumber(g, hist[static_cast<size_t>(r + 5)], ScreenX(g, 416), y, 1);
  DrawNumber(g, hist[static_cast<size_t>(r + 10)], ScreenX(g, 480), y, 0);
}

}  // namespace

// Rows 0 to 348: the last row above the status bar is drawn every frame too.
void DrawViewBackground(Game& g) { DrawSprite(g.media, g.sheets.backSheet, 0, 0, 496, 349, 0, 0); }

void DrawNumber(Game& g, int32_t value, int16_t x, int16_t y, int16_t style) {
  // Digits only: a sign is never drawn. Widened so that the lowest value
  // has a magnitude too.
  int64_t rest = std::llabs(static_cast<int64_t>(value));
  int32_t i = 1;
  do {
    const int16_t d = static_cast<int16_t>(rest % 10);
    DrawSprite(g.media, g.sheets.textSheet, static_cast<int16_t>(x - 16 * i), y, 16, 15,
               static_cast<int16_t>(16 * d), static_cast<int16_t>(15 * style));
    rest /= 10;
    ++i;
  } while (rest > 0);
}

void DrawBoardPage(Game& g) {
  const Accounts& a = g.accounts;
  DrawPageFrame(g, 0, 60);
  for (size_t k = 1; k <= 15; ++k)
    DrawNumber(g, a.odds[k], ScreenX(g, kBoardFigures[k].x), ScreenY(g, kBoardFigures[k].y), 0);
  for (size_t k = 1; k <= 15; ++k)
    if (a.bets[k] > 0)
      DrawNumber(g, a.bets[k], ScreenX(g, kBoardFigures[k].x),
                 ScreenY(g, kBoardFigures[k].y + kStakeBelow), 3);
  DrawForecast(g, a.forecast, 0);
  for (int r = 1; r <= 5; ++r)
    if (g.record.resultHistory[static_cast<size_t>(r)] > 0) DrawResultRow(g, r, 0);
}

void DrawRecapPage(Game& g) {
  const RoundRecord& rec = g.record;
  const bool blinkOn = g.cycle.blinkOn;
  DrawPageFrame(g, kRecapOffset, 75);
  for (size_t k = 1; k <= 15; ++k)
    if (blinkOn || static_cast<int32_t>(k) != rec.lastWinningPair)
      DrawNumber(g, rec.lastOdds[k], ScreenX(g, kBoardFigures[k].x),
                 ScreenY(g, kBoardFigures[k].y + kRecapOffset), 0);
  for (size_t k = 1; k <= 15; ++k)
    if (rec.lastBets[k] > 0)
      DrawNumber(g, rec.lastBets[k], ScreenX(g, kBoardFigures[k].x),
                 ScreenY(g, kBoardFigures[k].y + kStakeBelow + kRecapOffset), 3);
  DrawForecast(g, rec.lastForecast, kRecapOffset);
  // The newest row is the race just run: it blinks with the winning odds.
  for (int r = 1; r <= 5; ++r)
    if (rec.resultHistory[static_cast<size_t>(r)] > 0 && (r != 1 || blinkOn))
      DrawResultRow(g, r, kRecapOffset);
}

void DrawStatusBar(Game& g) {
  const bool draw = g.media.hasBackBuffer;
  if (draw) DrawSprite(g.media, g.sheets.backSheet, 0, 349, 496, 36, 0, 349);
  // The message moves on whether or not there is anything to draw it into.
  if (g.cycle.roundState == RoundState::Betting || g.cycle.roundState == RoundState::Recap)
    StepMarquee(g);
  if (!draw) return;
  DrawSprite(g.media, g.sheets.textSheet, 386, 351, 78, 15, 50, 105);
  DrawNumber(g, g.accounts.credits, 464, 366, 0);
  DrawSprite(g.media, g.sheets.textSheet, 66, 351, 46, 15, 2, 105);
  DrawNumber(g, g.accounts.roundWin, 112, 366, 0);
}

void SetMarqueeText(Game& g, const std::string& text) {
  Marquee& m = g.marquee;
  m.marqueeText = text;
  // The stored message is at most 200 characters; a longer text still gets a
  // width that keeps it on the move rather than one that wraps negative.
  const int32_t width = 13 * AnsiByteLength(g.platform.system.AnsiCodePage(), text);
  m.marqueeWidth = static_cast<int16_t>(width > INT16_MAX ? INT16_MAX : width);
  m.marqueeX = 480;
}

void StepMarquee(Game& g) {
  Marquee& m = g.marquee;
  if (m.marqueeX > -m.marqueeWidth)
    m.marqueeX = static_cast<int16_t>(m.marqueeX - 2);
  else
    m.marqueeX = 480;
  DrawOutlinedText(g.media, g.platform.video, m.marqueeText, m.marqueeX, 80, 18, 0x0000FF,
                   0x00FFFF);
}

namespace {

using content::kBoardColumns;
using content::kBoardRows;
// PairIndex by row and column; 0 where the triangle has no cell.
constexpr int32_t kCellGrid[6][6] = {
    {0, 0, 0, 0, 0, 0},    {0, 1, 2, 3, 4, 5},   {0, 6, 7, 8, 9, 0},
    {0, 10, 11, 12, 0, 0}, {0, 13, 14, 0, 0, 0}, {0, 15, 0, 0, 0, 0},
};

}  // namespace

int32_t CellAtPoint(const Game& g, int32_t x, int32_t y) {
  if (g.cycle.roundState != RoundState::Betting) return 0;
  for (int c = 1; c <= 5; ++c) {
    if (x < kBoardColumns[static_cast<size_t>(c)].lo ||
        x >= kBoardColumns[static_cast<size_t>(c)].hi)
      continue;
    for (int r = 1; r <= 5; ++r)
      if (y >= kBoardRows[static_cast<size_t>(r)].lo && y < kBoardRows[static_cast<size_t>(r)].hi)
        return kCellGrid[r][c];
    return 0;
  }
  return 0;
}

void PollBoardPointer(Game& g) {
  PollPointer(g.input, g.platform.input,
              [&g](int32_t x, int32_t y) { return CellAtPoint(g, x, y); });
}

}  // namespace tavlo
