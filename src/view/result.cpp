// The result page, drawn from the race as it stopped.
#include "view/result.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "content/content.h"
#include "view/view.h"

namespace tavlo {

namespace {

// Draws the finish scene from the race's final positions, then the winning pair and its odds on
// top while the blink is on. World positions become screen positions by subtracting the camera
// kept in the rules' cycle. The scene is layered: strip and post, horses, then the rail in front
// of them. Pair figures are looked up in a small table of sheet columns, while the odds are
// computed digit by digit.
struct Glyph {
  std::string_view text;
  int16_t sx, w;
};
// Digits are 48 wide at a pitch of 49, so "3" starts at 1 + 2 x 49 = 99; the dash is narrower.
constexpr std::array<Glyph, 7> kGlyphs{{{"1", 1, 48},
                                        {"2", 50, 48},
                                        {"3", 99, 48},
                                        {"4", 148, 48},
                                        {"5", 197, 48},
                                        {"6", 246, 48},
                                        {"-", 295, 32}}};

// A world-placed piece of the data sheet, whatever the camera.
void DrawDataPiece(Canvas& c, Camera cam, const content::TrackPiece& p) {
  DrawSprite(c.media, c.sheets.dataSheet, static_cast<int16_t>(p.x - cam.x),
             static_cast<int16_t>(p.y - cam.y), p.w, p.h, p.sx, p.sy);
}

}  // namespace

void DrawResultPage(Canvas& c, const Rules& g, bool blinkOn) {
  const RaceState& r = g.race;
  const Camera cam{g.cycle.cameraX, g.cycle.cameraY};
  for (const content::TrackPiece& p :
       {content::kFinishStrip, content::kFinishStripEnd, content::kFinishPost})
    DrawDataPiece(c, cam, p);
  // Slots count from 1, and a horse in a later slot covers those before it where they overlap.
  for (size_t i = 1; i <= 6; ++i) {
    const int32_t h = r.orderByY[i];
    if (h < 1 || h > 6) continue;  // no race run yet: nothing to show
    const auto k = static_cast<size_t>(h);
    DrawSprite(c.media, c.sheets.horseSheets[k], static_cast<int16_t>(r.horseX[k] - cam.x),
               static_cast<int16_t>(r.horseY[k] - cam.y), 128, 88, r.horseColumnX[k],
               r.horseFrameY[k]);
  }
  for (const content::TrackPiece& p :
       {content::kFinishRailBefore, content::kFinishRail, content::kFinishRailEnd})
    DrawDataPiece(c, cam, p);

  if (!blinkOn) return;
  // The figures stand 16 pixels apart: 138 + 48 + 16 = 202 for the dash, 202 + 32 + 16 = 250 for
  // the second horse.
  DrawBigGlyph(c, std::to_string(g.outcome.winFirst), 138, 902, cam);
  DrawBigGlyph(c, "-", 202, 902, cam);
  DrawBigGlyph(c, std::to_string(g.outcome.winSecond), 250, 902, cam);
  // A pair index from a damaged round file would read outside the odds.
  const int32_t pair = g.record.lastWinningPair;
  if (pair >= 1 && pair <= 15)
    DrawOddsFigure(c, g.record.lastOdds[static_cast<size_t>(pair)], 438,
                   static_cast<int16_t>(936 - cam.y));
}

// Text that is not in the table, such as "0" or "12", draws nothing.
void DrawBigGlyph(Canvas& c, const std::string& text, int16_t x, int16_t y, Camera cam) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.text != text) continue;
    DrawSprite(c.media, c.sheets.numSheet, static_cast<int16_t>(x - cam.x),
               static_cast<int16_t>(y - cam.y), glyph.w, 74, glyph.sx, 43);
    return;
  }
}

// Works from the last digit leftwards, 32 pixels each: 120 at x 438 puts 0 at 406, 2 at 374 and 1
// at 342. The loop runs once even for 0, and a minus sign is dropped.
void DrawOddsFigure(Canvas& c, int32_t value, int16_t x, int16_t y) {
  int64_t rest = std::llabs(static_cast<int64_t>(value));
  int32_t i = 1;
  do {
    const int16_t d = static_cast<int16_t>(rest % 10);
    DrawSprite(c.media, c.sheets.numSheet, static_cast<int16_t>(x - 32 * i), y, 32, 40,
               static_cast<int16_t>(4 + 32 * d), 0);
    rest /= 10;
    ++i;
  } while (rest > 0);
}

}  // namespace tavlo
