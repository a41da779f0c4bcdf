// The race scene: the track and gate behind the horses, the horses with
// their riders' driving overlay, and the rails and gate doors in front.
#include <array>
#include <cstdint>

#include "game/game.h"

namespace tavlo {

namespace {

// Camera conditions, inclusive. They only spare draws that would be clipped
// away, except for the home-straight strip at 4104 (see the table).
struct CameraWindow {
  int32_t minX, maxX, minY, maxY;
  bool Holds(int32_t cx, int32_t cy) const {
    return cx >= minX && cx <= maxX && cy >= minY && cy <= maxY;
  }
};
constexpr int32_t kNone = 1 << 30;
constexpr CameraWindow OutStraight(int32_t lo, int32_t hi) { return {lo, hi, -kNone, 348}; }
constexpr CameraWindow HomeStraight(int32_t hi) { return {-kNone, hi, 392, kNone}; }

enum class From : uint8_t { Data, Door };

struct Piece {
  CameraWindow when;
  From sheet;
  int16_t sx, sy, w, h;
  int16_t x, y;          // world point
  bool screenY = false;  // y is a back-buffer y: the camera's y is not taken off
};

constexpr std::array<Piece, 28> kTrackBack{{
    {OutStraight(0, 1008), From::Data, 0, 335, 512, 103, 496, 0},
    {OutStraight(0, 1008), From::Door, 408, 0, 45, 133, 787, 15},
    {OutStraight(512, 1520), From::Data, 0, 569, 512, 103, 1008, 0},
    {OutStraight(1024, 2032), From::Data, 0, 569, 512, 103, 1520, 0},
    {OutStraight(1536, 2544), From::Data, 0, 569, 512, 103, 2032, 0},
    {OutStraight(2048, 3056), From::Data, 0, 569, 512, 103, 2544, 0},
    {OutStraight(2560, 3568), From::Data, 0, 823, 512, 103, 3056, 0},
    {OutStraight(3072, 4080), From::Data, 0, 823, 512, 103, 3568, 0},
    {OutStraight(3584, 4592), From::Data, 0, 1063, 512, 103, 4080, 0},
    {OutStraight(4096, 5104), From::Data, 0, 1309, 512, 103, 4592, 0},
    {{3584, kNone, -kNone, 740}, From::Data, 0, 1554, 192, 140, 4592, 546},
    {{3584, kNone, -kNone, 740}, From::Data, 0, 2186, 255, 188, 4337, 364},
    {{3584, kNone, -kNone, 740}, From::Data, 199, 1554, 186, 140, 4592, 686},
    {{3584, kNone, -kNone, 740}, From::Data, 257, 2186, 255, 188, 4337, 552},
    // Left out while the turn camera stands at 4593..4615 although its right
    // end would just show: the turn pieces cover that corner.
    {HomeStraight(4592), From::Data, 0, 1695, 512, 101, 4104, 740},
    {HomeStraight(4608), From::Data, 0, 1859, 512, 101, 3592, 740},
    {HomeStraight(4112), From::Data, 0, 1859, 512, 101, 3080, 740},
    {HomeStraight(4112), From::Data, 438, 1413, 24, 22, 3098, 760},
    {HomeStraight(3616), From::Data, 0, 1859, 512, 101, 2568, 740},
    {HomeStraight(3120), From::Data, 0, 1859, 512, 101, 2056, 740},
    {HomeStraight(3120), From::Data, 413, 1413, 24, 22, 2074, 760},
    {HomeStraight(2624), From::Data, 0, 1859, 512, 101, 1544, 740},
    {HomeStraight(2128), From::Data, 0, 1859, 512, 101, 1032, 740},
    {HomeStraight(2128), From::Data, 388, 1413, 24, 22, 1050, 760},
    {HomeStraight(1632), From::Data, 0, 1859, 512, 101, 520, 740},
    {HomeStraight(1136), From::Data, 0, 2022, 512, 101, 8, 740},
    {HomeStraight(1136), From::Data, 500, 1859, 8, 101, 0, 740},
    {HomeStraight(1136), From::Data, 500, 0, 8, 349, 119, 744},
}};

// Rows 1 to 6 of the front are the stall doors; their source x is added to
// the closed or open offset of the frame.
constexpr size_t kDoorCount = 6;
constexpr std::array<Piece, 28> kTrackFront{{
    {OutStraight(0, 1008), From::Door, 0, 0, 34, 106, 783, 15, true},
    {OutStraight(0, 1008), From::Door, 34, 0, 34, 106, 751, 44, true},
    {OutStraight(0, 1008), From::Door, 68, 0, 34, 106, 719, 74, true},
    {OutStraight(0, 1008), From::Door, 102, 0, 34, 106, 687, 103, true},
    {OutStraight(0, 1008), From::Door, 136, 0, 34, 106, 655, 133, true},
    {OutStraight(0, 1008), From::Door, 170, 0, 34, 106, 623, 162, true},
    {OutStraight(0, 1008), From::Door, 408, 0, 45, 133, 595, 192},
    {OutStraight(0, 1008), From::Data, 0, 438, 512, 130, 496, 227},
    {OutStraight(512, 1520), From::Data, 0, 672, 512, 150, 1008, 268},
    {OutStraight(1024, 2032), From::Data, 0, 672, 512, 150, 1520, 253},
    {OutStraight(1536, 2544), From::Data, 0, 672, 512, 150, 2032, 238},
    {OutStraight(2048, 3056), From::Data, 0, 672, 512, 150, 2544, 223},
    {OutStraight(2560, 3568), From::Data, 0, 927, 512, 135, 3056, 222},
    {OutStraight(3072, 4080), From::Data, 0, 927, 512, 135, 3568, 222},
    {{3584, kNone, -kNone, 406}, From::Data, 0, 1166, 512, 142, 4080, 222},
    {{3584, kNone, -kNone, 406}, From::Data, 0, 1413, 187, 140, 4592, 266},
    {{3584, kNone, -348, 546}, From::Data, 187, 1413, 192, 140, 4592, 406},
    {HomeStraight(4592), From::Data, 220, 1797, 292, 60, 4616, 1033},
    {HomeStraight(4592), From::Data, 0, 1797, 512, 60, 4104, 1033},
    {HomeStraight(4608), From::Data, 0, 1961, 512, 60, 3592, 1033},
    {HomeStraight(4112), From::Data, 0, 1961, 512, 60, 3080, 1033},
    {HomeStraight(3616), From::Data, 0, 1961, 512, 60, 2568, 1033},
    {HomeStraight(3120), From::Data, 0, 1961, 512, 60, 2056, 1033},
    {HomeStraight(2624), From::Data, 0, 1961, 512, 60, 1544, 1033},
    {HomeStraight(1632), From::Data, 0, 1961, 512, 60, 1032, 1033},
    {HomeStraight(1136), From::Data, 0, 1961, 512, 60, 520, 1033},
    {HomeStraight(1136), From::Data, 0, 2124, 512, 60, 8, 1033},
    {HomeStraight(1136), From::Data, 500, 2124, 8, 60, 0, 1033},
}};

// The doors open once the camera has passed the gate, the frame the horses
// start to run.
constexpr int16_t kDoorsClosed = 0;
constexpr int16_t kDoorsOpen = 204;
constexpr int32_t kGateEnd = 496;

// The rider's arm on the home straight, by gait column.
struct Overlay {
  int16_t column, sx, w, h, dx, dy;
};
constexpr std::array<Overlay, 4> kOverlays{{
    {0, 0, 30, 15, 36, -15},
    {128, 31, 16, 7, 80, 8},
    {256, 47, 38, 8, 56, -6},
    {384, 86, 14, 21, 48, -21},
}};
constexpr int32_t kHomeLeg = 8;
constexpr int16_t kDrivenPace = 22;

// Start points at the gate: world x, screen y.
struct GatePoint {
  int16_t x, y;
};
constexpr std::array<GatePoint, 7> kGate{
    {{0, 0}, {513, 236}, {545, 207}, {577, 177}, {609, 148}, {641, 118}, {673, 89}}};

void DrawPiece(Game& g, const Piece& p, int16_t sxOffset) {
  const int32_t cx = g.cycle.cameraX, cy = g.cycle.cameraY;
  if (!p.when.Holds(cx, cy)) return;
  const Sheet& sheet = p.sheet == From::Door ? g.sheets.doorSheet : g.sheets.dataSheet;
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
  if (r.horseLeg[k] != kHomeLeg || r.horseTargetPace[k] < kDrivenPace) return;
  for (const Overlay& o : kOverlays) {
    if (o.column != r.horseColumnX[k]) continue;
    DrawSprite(g.media, g.sheets.handSheet, static_cast<int16_t>(x + o.dx),
               static_cast<int16_t>(y + o.dy), o.w, o.h, o.sx, static_cast<int16_t>(21 * (h - 1)));
    return;
  }
}

void DrawGate(Game& g) {
  const RaceState& r = g.race;
  for (size_t k = 6; k >= 1; --k)
    DrawSprite(g.media, g.sheets.horseSheets[k], static_cast<int16_t>(kGate[k].x - g.cycle.cameraX),
               kGate[k].y, 128, 88, r.horseColumnX[k], r.horseFrameY[k]);
}

void DrawTrackBack(Game& g) {
  for (const Piece& p : kTrackBack) DrawPiece(g, p, 0);
}

void DrawTrackFront(Game& g) {
  const int16_t doors = g.cycle.cameraX <= kGateEnd ? kDoorsClosed : kDoorsOpen;
  for (size_t i = 0; i < kTrackFront.size(); ++i)
    DrawPiece(g, kTrackFront[i], i < kDoorCount ? doors : 0);
}

}  // namespace tavlo
