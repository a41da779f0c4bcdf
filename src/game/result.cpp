// The result page: the finish area with the stopped horses and, blinking,
// the winning pair in large figures with its odds.
#include <array>
#include <cstdlib>
#include <string_view>

#include "content/content.h"
#include "game/game.h"

namespace tavlo {

namespace {

// A figure's column and width on the number sheet. The digits are 48 wide and start 49 apart;
// DrawBigGlyph supplies the shared row 43 and height 74.
struct Glyph {
  std::string_view text;
  int16_t sx, w;
};
constexpr std::array<Glyph, 7> kGlyphs{{{"1", 1, 48},
                                        {"2", 50, 48},
                                        {"3", 99, 48},
                                        {"4", 148, 48},
                                        {"5", 197, 48},
                                        {"6", 246, 48},
                                        {"-", 295, 32}}};

// A world-placed piece of the data sheet, whatever the camera.
void DrawDataPiece(Game& g, const content::TrackPiece& p) {
  DrawSprite(g.media, g.sheets.dataSheet, static_cast<int16_t>(p.x - g.cycle.cameraX),
             static_cast<int16_t>(p.y - g.cycle.cameraY), p.w, p.h, p.sx, p.sy);
}

}  // namespace

// Paints back to front: finish strip and post, horses in orderByY rank so that later ranks cover
// earlier ones, then the rails over them.
void DrawResultPage(Game& g) {
  const RaceState& r = g.race;
  for (const content::TrackPiece& p :
       {content::kFinishStrip, content::kFinishStripEnd, content::kFinishPost})
    DrawDataPiece(g, p);
  for (size_t i = 1; i <= 6; ++i) {
    const int32_t h = r.orderByY[i];
    if (h < 1 || h > 6) continue;  // no race run yet: nothing to show
    const auto k = static_cast<size_t>(h);
    DrawSprite(g.media, g.sheets.horseSheets[k],
               static_cast<int16_t>(r.horseX[k] - g.cycle.cameraX),
               static_cast<int16_t>(r.horseY[k] - g.cycle.cameraY), 128, 88, r.horseColumnX[k],
               r.horseFrameY[k]);
  }
  for (const content::TrackPiece& p :
       {content::kFinishRailBefore, content::kFinishRail, content::kFinishRailEnd})
    DrawDataPiece(g, p);

  // Only the pair and its odds blink; the scene above is drawn on every call.
  if (!g.cycle.blinkOn) return;
  // These are world positions, and DrawBigGlyph subtracts the camera: at cameraY 740 the row 902
  // lands at 162. The odds figure below gets a screen x, so only its y is shifted.
  DrawBigGlyph(g, std::to_string(g.outcome.winFirst), 138, 902);
  DrawBigGlyph(g, "-", 202, 902);
  DrawBigGlyph(g, std::to_string(g.outcome.winSecond), 250, 902);
  // A pair index from a damaged round file would read outside the odds.
  const int32_t pair = g.record.lastWinningPair;
  if (pair >= 1 && pair <= 15)
    DrawOddsFigure(g, g.record.lastOdds[static_cast<size_t>(pair)], 438,
                   static_cast<int16_t>(936 - g.cycle.cameraY));
}

// Takes one whole glyph, not a string of digits. Text without an entry, such as "0" before a pair
// is assigned, draws nothing.
void DrawBigGlyph(Game& g, const std::string& text, int16_t x, int16_t y) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.text != text) continue;
    DrawSprite(g.media, g.sheets.numSheet, static_cast<int16_t>(x - g.cycle.cameraX),
               static_cast<int16_t>(y - g.cycle.cameraY), glyph.w, 74, glyph.sx, 43);
    return;
  }
}

// x is the right edge, and digits are laid leftwards from the units. For 60 at x 438 the 0 goes to
// 406 and the 6 to 374, cut from sheet column 4 + 32 * 6 = 196. The sign is dropped, and the do
// loop still draws one digit for 0.
void DrawOddsFigure(Game& g, int32_t value, int16_t x, int16_t y) {
  int64_t rest = std::llabs(static_cast<int64_t>(value));
  int32_t i = 1;
  do {
    const int16_t d = static_cast<int16_t>(rest % 10);
    DrawSprite(g.media, g.sheets.numSheet, static_cast<int16_t>(x - 32 * i), y, 32, 40,
               static_cast<int16_t>(4 + 32 * d), 0);
    rest /= 10;
    ++i;
  } while (rest > 0);
}

}  // namespace tavlo
