// The race scene: the track and gate behind the horses, the horses with
// their riders' driving overlay, and the rails and gate doors in front.
#include <array>
#include <cstdint>

#include "content/content.h"
#include "game/game.h"

namespace tavlo {

namespace {

using content::kDoorCount;
using content::kDriveOverlays;
using content::kTrackBack;
using content::kTrackFront;
using content::TrackPiece;

constexpr int32_t kHomeLeg = 8;
constexpr int16_t kDrivenPace = 22;

// Skips a piece whose condition fails for the current camera. sxOffset shifts the source column,
// which lets DrawTrackFront swap door pictures without a second table.
void DrawPiece(Game& g, const TrackPiece& p, int16_t sxOffset) {
  const int32_t cx = g.cycle.cameraX, cy = g.cycle.cameraY;
  if (!p.when.Holds(cx, cy)) return;
  const Sheet& sheet =
      p.sheet == content::PieceSheet::Door ? g.sheets.doorSheet : g.sheets.dataSheet;
  // A screenY piece keeps its height on the screen but still scrolls sideways.
  const int32_t y = p.screenY ? p.y : p.y - cy;
  DrawSprite(g.media, sheet, static_cast<int16_t>(p.x - cx), static_cast<int16_t>(y), p.w, p.h,
             static_cast<int16_t>(p.sx + sxOffset), p.sy);
}

bool IsHorse(int32_t h) { return h >= 1 && h <= 6; }

}  // namespace

void DrawHorse(Game& g, int32_t h) {
  if (!IsHorse(h)) return;
  const RaceState& r = g.race;
  const auto k = static_cast<size_t>(h);
  const int32_t x = r.horseX[k] - g.cycle.cameraX;
  const int32_t y = r.horseY[k] - g.cycle.cameraY;
  DrawSprite(g.media, g.sheets.horseSheets[k], static_cast<int16_t>(x), static_cast<int16_t>(y),
             128, 88, r.horseColumnX[k], r.horseFrameY[k]);
  // The overlay needs both the home leg and a target pace of at least 22.
  if (r.horseLeg[k] != kHomeLeg || r.horseTargetPace[k] < kDrivenPace) return;
  // The overlay must match the horse's current stride column; a column with no entry gets none.
  // Its sheet row follows the horse: 0 for horse 1, 105 for horse 6.
  for (const content::DriveOverlay& o : kDriveOverlays) {
    if (o.column != r.horseColumnX[k]) continue;
    DrawSprite(g.media, g.sheets.handSheet, static_cast<int16_t>(x + o.dx),
               static_cast<int16_t>(y + o.dy), o.w, o.h, o.sx, static_cast<int16_t>(21 * (h - 1)));
    return;
  }
}

// Uses the fixed gate places, not horseX and horseY, and scrolls only sideways. Going from 6 down
// to 1 lets lower numbers cover higher ones.
void DrawGate(Game& g) {
  const RaceState& r = g.race;
  for (size_t k = 6; k >= 1; --k)
    DrawSprite(g.media, g.sheets.horseSheets[k],
               static_cast<int16_t>(content::kGate[k].x - g.cycle.cameraX), content::kGate[k].y,
               128, 88, r.horseColumnX[k], r.horseFrameY[k]);
}

void DrawTrackBack(Game& g) {
  for (const TrackPiece& p : kTrackBack) DrawPiece(g, p, 0);
}

// The first kDoorCount entries of kTrackFront must be the doors, since only they get the open or
// closed offset.
void DrawTrackFront(Game& g) {
  const int16_t doors =
      g.cycle.cameraX <= content::kGateEnd ? content::kDoorsClosed : content::kDoorsOpen;
  for (size_t i = 0; i < kTrackFront.size(); ++i)
    DrawPiece(g, kTrackFront[i], i < kDoorCount ? doors : 0);
}

}  // namespace tavlo
