// The race scene: the track and gate behind the horses, the horses with
// their riders' driving overlay, and the rails and gate doors in front.
#include "view/scene.h"

#include <array>
#include <cstdint>

#include "content/content.h"
#include "view/view.h"

namespace tavlo {

namespace {

using content::kDoorCount;
using content::kDriveOverlays;
using content::kTrackBack;
using content::kTrackFront;
using content::TrackPiece;

const Sheet& PieceSheetOf(const Sheets& s, content::PieceSheet sheet) {
  switch (sheet) {
    case content::PieceSheet::Door:
      return s.doorSheet;
    case content::PieceSheet::Bend:
      return s.bendSheet;  // none unless our own pack is loaded: nothing drawn
    case content::PieceSheet::Data:
      break;
  }
  return s.dataSheet;
}

void DrawPiece(Canvas& c, Camera cam, const TrackPiece& p, int16_t sxOffset) {
  const int32_t cx = cam.x, cy = cam.y;
  if (!p.when.Holds(cx, cy)) return;
  const Sheet& sheet = PieceSheetOf(c.sheets, p.sheet);
  const int32_t y = p.screenY ? p.y : p.y - cy;
  DrawSprite(c.media, sheet, static_cast<int16_t>(p.x - cx), static_cast<int16_t>(y), p.w, p.h,
             static_cast<int16_t>(p.sx + sxOffset), p.sy);
}

bool IsHorse(int32_t h) { return h >= 1 && h <= 6; }

}  // namespace

void DrawHorseSprite(Canvas& c, const HorseSprite& s, Camera cam) {
  if (!IsHorse(s.horse)) return;
  const auto k = static_cast<size_t>(s.horse);
  const int32_t x = s.x - cam.x;
  const int32_t y = s.y - cam.y;
  DrawSprite(c.media, c.sheets.horseSheets[k], static_cast<int16_t>(x), static_cast<int16_t>(y),
             128, 88, s.columnX, s.frameY);
  if (!s.driven) return;
  for (const content::DriveOverlay& o : kDriveOverlays) {
    if (o.column != s.columnX) continue;
    DrawSprite(c.media, c.sheets.handSheet, static_cast<int16_t>(x + o.dx),
               static_cast<int16_t>(y + o.dy), o.w, o.h, o.sx,
               static_cast<int16_t>(21 * (s.horse - 1)));
    return;
  }
}

void DrawRaceHorses(Canvas& c, const RacePicture& p, Camera cam) {
  // The gate's rows are screen rows: the gate shows only with the camera on
  // the top of the world.
  const Camera at = p.gate ? Camera{cam.x, 0} : cam;
  for (int32_t i = 0; i < p.count && i < 6; ++i)
    DrawHorseSprite(c, p.sprites[static_cast<size_t>(i)], at);
}

void DrawTrackBack(Canvas& c, Camera cam) {
  for (const TrackPiece& p : kTrackBack) DrawPiece(c, cam, p, 0);
}

void DrawTrackFront(Canvas& c, Camera cam) {
  const int16_t doors = cam.x <= content::kGateEnd ? content::kDoorsClosed : content::kDoorsOpen;
  for (size_t i = 0; i < kTrackFront.size(); ++i)
    DrawPiece(c, cam, kTrackFront[i], i < kDoorCount ? doors : 0);
}

}  // namespace tavlo
