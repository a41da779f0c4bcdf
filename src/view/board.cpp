// The board and recap pages, the status bar and the scrolling message.
#include "view/board.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "content/content.h"
#include "view/view.h"

namespace tavlo {

namespace {

// The stake goes 15 pixels below the pair's odds.
using content::kBoardFigures;
constexpr int16_t kStakeBelow = 15;

// Tops of the result rows on the board page, newest first.
constexpr std::array<int16_t, 6> kResultRowY{0, 150, 194, 238, 282, 327};

// The recap page is the board page moved down by this much.
constexpr int16_t kRecapOffset = 390;

int16_t ScreenX(Camera cam, int32_t worldX) { return static_cast<int16_t>(worldX - cam.x); }
int16_t ScreenY(Camera cam, int32_t worldY) { return static_cast<int16_t>(worldY - cam.y); }

// Header, body and title of a page whose top is at world y `top`.
void DrawPageFrame(Canvas& c, Camera cam, int16_t top, int16_t titleY) {
  DrawSprite(c.media, c.sheets.dataSheet, ScreenX(cam, 0), ScreenY(cam, top), 496, 88, 0, 0);
  DrawSprite(c.media, c.sheets.dataSheet, ScreenX(cam, 0), ScreenY(cam, top + 103), 496, 246, 0,
             89);
  DrawSprite(c.media, c.sheets.textSheet, ScreenX(cam, 112), ScreenY(cam, top + 105), 145, 15, 0,
             titleY);
}

void DrawForecast(Canvas& c, Camera cam, const std::array<int32_t, 4>& forecast, int16_t top) {
  DrawNumber(c, forecast[1], ScreenX(cam, 335), ScreenY(cam, top + 268), 2);
  DrawNumber(c, forecast[2], ScreenX(cam, 335), ScreenY(cam, top + 282), 3);
  DrawNumber(c, forecast[3], ScreenX(cam, 335), ScreenY(cam, top + 297), 0);
}

void DrawResultRow(Canvas& c, Camera cam, const RoundRecord& rec, int r, int16_t top) {
  const auto& hist = rec.resultHistory;
  const int16_t y = ScreenY(cam, top + kResultRowY[static_cast<size_t>(r)]);
  DrawNumber(c, hist[static_cast<size_t>(r)], ScreenX(cam, 383), y, 1);
  DrawSprite(c.media, c.sheets.textSheet, ScreenX(cam, 388), y, 10, 15, 164, 15);
  DrawNumber(c, hist[static_cast<size_t>(r + 5)], ScreenX(cam, 416), y, 1);
  DrawNumber(c, hist[static_cast<size_t>(r + 10)], ScreenX(cam, 480), y, 0);
}

}  // namespace

// Rows 0 to 348: the last row above the status bar is drawn every frame too.
void DrawViewBackground(Canvas& c) {
  DrawSprite(c.media, c.sheets.backSheet, 0, 0, 496, 349, 0, 0);
}

void DrawNumber(Canvas& c, int32_t value, int16_t x, int16_t y, int16_t style) {
  // Digits only: a sign is never drawn. Widened so that the lowest value
  // has a magnitude too.
  int64_t rest = std::llabs(static_cast<int64_t>(value));
  int32_t i = 1;
  do {
    const int16_t d = static_cast<int16_t>(rest % 10);
    DrawSprite(c.media, c.sheets.textSheet, static_cast<int16_t>(x - 16 * i), y, 16, 15,
               static_cast<int16_t>(16 * d), static_cast<int16_t>(15 * style));
    rest /= 10;
    ++i;
  } while (rest > 0);
}

void DrawBoardPage(Canvas& c, const Accounts& a, const RoundRecord& rec, Camera cam) {
  DrawPageFrame(c, cam, 0, 60);
  for (size_t k = 1; k <= 15; ++k)
    DrawNumber(c, a.odds[k], ScreenX(cam, kBoardFigures[k].x), ScreenY(cam, kBoardFigures[k].y), 0);
  for (size_t k = 1; k <= 15; ++k)
    if (a.bets[k] > 0)
      DrawNumber(c, a.bets[k], ScreenX(cam, kBoardFigures[k].x),
                 ScreenY(cam, kBoardFigures[k].y + kStakeBelow), 3);
  DrawForecast(c, cam, a.forecast, 0);
  for (int r = 1; r <= 5; ++r)
    if (rec.resultHistory[static_cast<size_t>(r)] > 0) DrawResultRow(c, cam, rec, r, 0);
}

void DrawRecapPage(Canvas& c, const RoundRecord& rec, bool blinkOn, Camera cam) {
  DrawPageFrame(c, cam, kRecapOffset, 75);
  for (size_t k = 1; k <= 15; ++k)
    if (blinkOn || static_cast<int32_t>(k) != rec.lastWinningPair)
      DrawNumber(c, rec.lastOdds[k], ScreenX(cam, kBoardFigures[k].x),
                 ScreenY(cam, kBoardFigures[k].y + kRecapOffset), 0);
  for (size_t k = 1; k <= 15; ++k)
    if (rec.lastBets[k] > 0)
      DrawNumber(c, rec.lastBets[k], ScreenX(cam, kBoardFigures[k].x),
                 ScreenY(cam, kBoardFigures[k].y + kStakeBelow + kRecapOffset), 3);
  DrawForecast(c, cam, rec.lastForecast, kRecapOffset);
  // The newest row is the race just run: it blinks with the winning odds.
  for (int r = 1; r <= 5; ++r)
    if (rec.resultHistory[static_cast<size_t>(r)] > 0 && (r != 1 || blinkOn))
      DrawResultRow(c, cam, rec, r, kRecapOffset);
}

void DrawStatusBar(Canvas& c, int32_t credits, int32_t roundWin, const Marquee* marquee) {
  DrawSprite(c.media, c.sheets.backSheet, 0, 349, 496, 36, 0, 349);
  if (marquee != nullptr)
    DrawOutlinedText(c.media, c.video, marquee->marqueeText, marquee->marqueeX, 80, 18, 0x0000FF,
                     0x00FFFF);
  DrawSprite(c.media, c.sheets.textSheet, 386, 351, 78, 15, 50, 105);
  DrawNumber(c, credits, 464, 366, 0);
  DrawSprite(c.media, c.sheets.textSheet, 66, 351, 46, 15, 2, 105);
  DrawNumber(c, roundWin, 112, 366, 0);
}

}  // namespace tavlo
