#include "track.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "content/content.h"

namespace assetgen {

namespace {

using tavlo::content::kTrackBack;
using tavlo::content::kTrackFront;
using tavlo::content::PieceArt;
using tavlo::content::PieceSheet;
using tavlo::content::TrackPiece;

// --- geometry of the world (pixels) ---
// The inner rail stands on the edge of the infield. Along the out straight
// the edge descends toward the viewer at the gate and rises 15 pixels per
// 512 as the rails of the race scene do; round the turn it is half an
// ellipse; along the home straight it is level.
constexpr double kOutEdgeGate = 348;  // x <= 1008
constexpr double kOutEdgeFlat = 288;  // x >= 3056
constexpr double kHomeEdge = 818;
constexpr double kTurnX = 4592;  // centre of the turn ellipse
constexpr double kTurnCy = (kOutEdgeFlat + kHomeEdge) / 2;
constexpr double kTurnRy = (kHomeEdge - kOutEdgeFlat) / 2;
constexpr double kTurnRx = 185;
constexpr double kRailHeight = 16;  // from the ground to the top of the bar
constexpr double kBar = 6;
// Near side of the home straight. The grass in front of the outer rail also
// hides the foot of the finish post, whose last 14 rows on the sheet are
// shared with the first out-straight strip.
constexpr double kOuterGround = 1079;
constexpr double kFarGround = 90;       // far side of the out straight
constexpr double kOuterRailEnd = 4616;  // right end of the outer rail piece (exclusive)

constexpr Rgb kRailWhite{246, 246, 240};
constexpr Rgb kRailShade{170, 176, 170};
constexpr Rgb kPost{222, 222, 214};
constexpr Rgb kSkyTop{120, 170, 222};
constexpr Rgb kSkyLow{196, 222, 240};
constexpr Rgb kTrees{34, 86, 44};
constexpr Rgb kTreesLight{52, 110, 56};
constexpr Rgb kHedge{40, 98, 46};
constexpr Rgb kVerge{62, 128, 54};
constexpr Rgb kForeground{44, 100, 42};

double OutEdge(double x) {
  if (x <= 1008) return kOutEdgeGate;
  if (x >= 3056) return kOutEdgeFlat;
  return kOutEdgeGate - (kOutEdgeGate - kOutEdgeFlat) * (x - 1008) / 2048;
}

// The infield's outline: out straight edge, the turn, the home edge.
void InfieldPath(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, -64, kHomeEdge);
  cairo_line_to(cr, -64, kOutEdgeGate);
  cairo_line_to(cr, 1008, kOutEdgeGate);
  cairo_line_to(cr, 3056, kOutEdgeFlat);
  cairo_line_to(cr, kTurnX, kOutEdgeFlat);
  cairo_save(cr);
  cairo_translate(cr, kTurnX, kTurnCy);
  cairo_scale(cr, kTurnRx, kTurnRy);
  cairo_arc(cr, 0, 0, 1, -M_PI / 2, M_PI / 2);
  cairo_restore(cr);
  cairo_close_path(cr);
}

// The edge as a list of points where posts stand: along the straights at
// fixed world steps (so that strips repeated every 512 pixels carry their
// posts in the same place, clear of the strip ends), round the turn at equal
// angles.
struct Post {
  double x, ground;
};

std::vector<Post> InnerPosts() {
  std::vector<Post> posts;
  for (double x = 512; x < kTurnX; x += 64) posts.push_back({x, OutEdge(x)});
  for (double x = 24; x < kTurnX; x += 64) posts.push_back({x, kHomeEdge});
  for (int i = 1; i < 12; ++i) {
    const double t = -M_PI / 2 + M_PI * i / 12;
    posts.push_back({kTurnX + kTurnRx * std::cos(t), kTurnCy + kTurnRy * std::sin(t)});
  }
  return posts;
}

void DrawInfield(cairo_t* cr, double x0, double x1) {
  cairo_save(cr);
  InfieldPath(cr);
  cairo_clip(cr);
  SetColour(cr, kInfield);
  cairo_paint(cr);
  // Mown stripes, 32 pixels wide; their edges at 16 + 32k keep every strip
  // end and the 8-pixel end pieces of the home straight inside one stripe.
  SetColour(cr, Mix(kInfield, Rgb{255, 255, 255}, 0.07));
  const double start = std::floor((x0 - 16) / 64) * 64 + 16;
  for (double x = start; x < x1; x += 64) {
    cairo_rectangle(cr, x, -100, 32, 2000);
  }
  cairo_fill(cr);
  // A darker band just inside the edge gives the rail a footing.
  SetColour(cr, Mix(kInfield, Rgb{0, 0, 0}, 0.18), 1.0);
  cairo_set_line_width(cr, 6);
  InfieldPath(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Flower beds and a hedge on the infield, only where no strip repeats.
void DrawInfieldGarden(cairo_t* cr) {
  const Rgb bed{120, 72, 40};
  const Rgb flowers[] = {{230, 60, 70}, {250, 210, 60}, {250, 250, 250}};
  auto bedAt = [&](double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, bed);
    cairo_fill(cr);
    for (int i = 0; i < 40; ++i) {
      const double a = i * 2.39996;
      const double r = std::sqrt((i + 0.5) / 40.0) * 0.85;
      SetColour(cr, flowers[i % 3]);
      cairo_arc(cr, cx + std::cos(a) * r * rx, cy + std::sin(a) * r * ry, 2.2, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  };
  bedAt(4470, 470, 70, 34);
  bedAt(4470, 640, 56, 28);
  bedAt(4640, 553, 60, 40);
}

void DrawRail(cairo_t* cr, double groundY0, double groundY1, double x0, double x1,
              const std::vector<Post>& posts, const std::function<double(double)>& ground) {
  (void)groundY0;
  (void)groundY1;
  // Posts first, then the bar over them.
  for (const Post& p : posts) {
    if (p.x < x0 - 8 || p.x > x1 + 8) continue;
    FillRect(cr, p.x - 1.5, p.ground - kRailHeight, 3, kRailHeight, kPost);
    FillRect(cr, p.x + 1.5, p.ground - kRailHeight + kBar, 1, kRailHeight - kBar, kRailShade);
  }
  (void)ground;
}

void InnerBar(cairo_t* cr, double offset) {
  // The bar follows the edge, lifted by the rail height.
  cairo_new_path(cr);
  cairo_move_to(cr, -64, kHomeEdge - offset);
  cairo_line_to(cr, kTurnX, kHomeEdge - offset);
  cairo_save(cr);
  cairo_translate(cr, kTurnX, kTurnCy - offset);
  cairo_scale(cr, kTurnRx, kTurnRy);
  cairo_arc_negative(cr, 0, 0, 1, M_PI / 2, -M_PI / 2);
  cairo_restore(cr);
  cairo_line_to(cr, 3056, kOutEdgeFlat - offset);
  cairo_line_to(cr, 1008, kOutEdgeGate - offset);
  cairo_line_to(cr, 400, kOutEdgeGate - offset);
}

void DrawInnerRail(cairo_t* cr, double x0, double x1) {
  // Shadow on the ground, posts, then the bar with its shaded underside.
  InnerBar(cr, -2);
  SetColour(cr, Rgb{0, 0, 0}, 0.18);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  DrawRail(cr, 0, 0, x0, x1, InnerPosts(), {});
  InnerBar(cr, kRailHeight - kBar / 2);
  SetColour(cr, kRailShade);
  cairo_set_line_width(cr, kBar);
  cairo_stroke(cr);
  InnerBar(cr, kRailHeight - kBar / 2 + 1);
  SetColour(cr, kRailWhite);
  cairo_set_line_width(cr, kBar - 2);
  cairo_stroke(cr);
}

// Far side of the out straight: sky, trees, a hedge and the outer rail.
void DrawFarSide(cairo_t* cr, double x0, double x1) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 30);
  cairo_pattern_add_color_stop_rgb(sky, 0, kSkyTop.r / 255.0, kSkyTop.g / 255.0, kSkyTop.b / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSkyLow.r / 255.0, kSkyLow.g / 255.0, kSkyLow.b / 255.0);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, x0, 0, x1 - x0, 40);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Tree crowns repeat every 128 pixels from the first strip, so each strip
  // of 512 holds four whole repeats, none of them cut at a strip end.
  const double start = std::floor((x0 - 496) / 128) * 128 + 496 - 128;
  for (double base = start; base < x1 + 128; base += 128) {
    const double crowns[][3] = {
        {19, 22, 16}, {42, 16, 13}, {64, 24, 18}, {90, 18, 14}, {110, 21, 15}};
    for (const auto& c : crowns) {
      SetColour(cr, kTrees);
      cairo_arc(cr, base + c[0], c[1], c[2], 0, 2 * M_PI);
      cairo_fill(cr);
      SetColour(cr, kTreesLight);
      cairo_arc(cr, base + c[0] - c[2] * 0.3, c[1] - c[2] * 0.35, c[2] * 0.45, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  FillRect(cr, x0, 34, x1 - x0, 10, kTrees);
  // Hedge, then the verge the rail stands on.
  FillRect(cr, x0, 42, x1 - x0, 26, kHedge);
  SetColour(cr, Mix(kHedge, Rgb{255, 255, 255}, 0.12));
  for (double x = std::floor(x0 / 8) * 8; x < x1; x += 8) {
    cairo_arc(cr, x + 4, 45, 4, M_PI, 2 * M_PI);
    cairo_fill(cr);
  }
  FillRect(cr, x0, 66, x1 - x0, kFarGround - 66, kVerge);
  FillRect(cr, x0, kFarGround - 1, x1 - x0, 2, Mix(kVerge, kTrackTurf, 0.5));
  std::vector<Post> posts;
  for (double x = 512; x < 5104; x += 64) posts.push_back({x, kFarGround});
  DrawRail(cr, 0, 0, x0, x1, posts, {});
  FillRect(cr, x0, kFarGround - kRailHeight, x1 - x0, kBar, kRailShade);
  FillRect(cr, x0, kFarGround - kRailHeight, x1 - x0, kBar - 2, kRailWhite);
}

void DrawStartBoard(cairo_t* cr) {
  // Over the hedge, left of the gate posts so that they don't hide it.
  SetColour(cr, Rgb{30, 40, 36});
  cairo_rectangle(cr, 550, 40, 3, 30);
  cairo_rectangle(cr, 681, 40, 3, 30);
  cairo_fill(cr);
  RoundedRect(cr, 540, 18, 154, 28, 4);
  SetColour(cr, Rgb{24, 64, 40});
  cairo_fill_preserve(cr);
  SetColour(cr, Rgb{214, 176, 72});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  CentredText(cr, "START", 617, 32, 18, Rgb{240, 206, 96}, Rgb{20, 40, 28}, 1);
}

// Past the home straight's last piece the outer rail bends away into the
// turn. The bend is gentle: the camera comes off the turn down and to the
// left along a 45-degree line, so a rail that rises less steeply than that
// leaves the picture by its right edge at every camera position, and the
// piece that holds the bend never shows its own right end.
constexpr double kBendStart = 4908;  // the straight rail's copies end here
constexpr double kBendFrom = 4900;   // level until here, so the two meet flat
constexpr double kBendRise = 0.0018;

double BendGround(double x) {
  const double d = std::max(0.0, x - kBendFrom);
  return kOuterGround - kBendRise * d * d;
}

void BendPath(cairo_t* cr, double x1, double lift) {
  cairo_new_path(cr);
  for (double x = kBendFrom; x <= x1 + 8; x += 2) cairo_line_to(cr, x, BendGround(x) - lift);
}

void DrawOuterBend(cairo_t* cr, double x1) {
  // Grass in front of the rail, its darker edge and the rail's shadow.
  BendPath(cr, x1, 0);
  cairo_line_to(cr, x1 + 8, kOuterGround + 40);
  cairo_line_to(cr, kBendFrom, kOuterGround + 40);
  cairo_close_path(cr);
  SetColour(cr, kForeground);
  cairo_fill(cr);
  BendPath(cr, x1, -1);
  SetColour(cr, Mix(kForeground, Rgb{0, 0, 0}, 0.25));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  BendPath(cr, x1, 1);
  SetColour(cr, Rgb{0, 0, 0}, 0.18);
  cairo_stroke(cr);
  // Posts keep the straight's 64-pixel step, then the bar over them.
  std::vector<Post> posts;
  for (double x = 4952; x < x1 + 8; x += 64) posts.push_back({x, BendGround(x)});
  DrawRail(cr, 0, 0, kBendStart, x1, posts, {});
  BendPath(cr, x1, kRailHeight - kBar / 2);
  SetColour(cr, kRailShade);
  cairo_set_line_width(cr, kBar);
  cairo_stroke(cr);
  BendPath(cr, x1, kRailHeight - kBar / 2 + 1);
  SetColour(cr, kRailWhite);
  cairo_set_line_width(cr, kBar - 2);
  cairo_stroke(cr);
}

// Near side of the home straight: the outer rail and the grass in front.
void DrawOuterRail(cairo_t* cr, double x0, double x1) {
  if (x1 > kBendStart) DrawOuterBend(cr, x1);
  x1 = std::min(x1, kBendStart);
  if (x1 <= x0) return;
  FillRect(cr, x0, kOuterGround, x1 - x0, 40, kForeground);
  FillRect(cr, x0, kOuterGround, x1 - x0, 2, Mix(kForeground, Rgb{0, 0, 0}, 0.25));
  SetColour(cr, Rgb{0, 0, 0}, 0.18);
  cairo_rectangle(cr, x0, kOuterGround - 2, x1 - x0, 2);
  cairo_fill(cr);
  std::vector<Post> posts;
  for (double x = 24; x < kBendStart; x += 64) posts.push_back({x, kOuterGround});
  DrawRail(cr, 0, 0, x0, x1, posts, {});
  FillRect(cr, x0, kOuterGround - kRailHeight, x1 - x0, kBar, kRailShade);
  FillRect(cr, x0, kOuterGround - kRailHeight, x1 - x0, kBar - 2, kRailWhite);
  // The strip painted here (world 4104..4615) is shown again, from its
  // column 220 on, as the start of the home straight at 4616..4907, where
  // the bend takes over. A stout post stands a few pixels short of that
  // end, where the rail starts to bend; the bar runs straight through it
  // and through the place where the two copies meet. Along the straight
  // the strip is cut off before the post, so it shows only at the end.
  if (x0 <= kOuterRailEnd - 16 && x1 >= kOuterRailEnd) {
    const double left = kOuterRailEnd - 12, top = kOuterGround - kRailHeight - 5;
    SetColour(cr, Rgb{0, 0, 0}, 0.2);
    cairo_rectangle(cr, left - 1, kOuterGround - 1, 9, 3);
    cairo_fill(cr);
    RoundedRect(cr, left, top, 6, kOuterGround - top, 1.5);
    SetColour(cr, Rgb{96, 102, 96});
    cairo_fill(cr);
    FillRect(cr, left + 1, top + 1, 3, kOuterGround - top - 1, kRailWhite);
    FillRect(cr, left + 4, top + 1, 1, kOuterGround - top - 1, kRailShade);
  }
}

void DrawFinishDecor(cairo_t* cr) {
  // Judge's box and the round winning-post sign on the infield.
  FillRect(cr, 58, 756, 40, 40, Rgb{236, 232, 220});
  FillRect(cr, 54, 750, 48, 8, Rgb{160, 40, 40});
  FillRect(cr, 64, 766, 28, 12, Rgb{60, 80, 96});
  FillRect(cr, 58, 794, 40, 3, Rgb{120, 110, 96});
  SetColour(cr, Rgb{250, 250, 250});
  cairo_arc(cr, 160, 770, 17, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColour(cr, Rgb{200, 30, 40});
  cairo_arc(cr, 160, 770, 13, 0, 2 * M_PI);
  cairo_fill(cr);
  CentredText(cr, "F", 160, 770, 15, Rgb{255, 255, 255}, Rgb{0, 0, 0}, 0);
  FillRect(cr, 158.5, 787, 3, 14, Rgb{220, 220, 214});
}

}  // namespace

void DrawWorld(cairo_t* cr, double x0, double y0, double x1, double y1) {
  if (y0 < 103) DrawFarSide(cr, x0, x1);
  DrawInfield(cr, x0, x1);
  if (x1 > 4300 && y1 > 364) DrawInfieldGarden(cr);
  DrawInnerRail(cr, x0, x1);
  if (y1 > 1000) DrawOuterRail(cr, x0, x1);
  if (x0 < 1008 && y0 < 103) DrawStartBoard(cr);
  if (x0 < 520 && y1 > 740) DrawFinishDecor(cr);
}

namespace {

// Filled in from the world at the piece's own world point.
void PaintPiece(Picture& data, const TrackPiece& p) {
  auto paint = [&](cairo_t* cr) {
    cairo_translate(cr, -p.x, -p.y);
    DrawWorld(cr, p.x, p.y, p.x + p.w, p.y + p.h);
  };
  if (p.art == PieceArt::Opaque)
    PaintOpaque(data, p.sx, p.sy, p.w, p.h, kTrackTurf, paint);
  else
    PaintKeyed(data, p.sx, p.sy, p.w, p.h, kTrackTurf, paint);
}

// The piece widened to the whole strip it is cut from.
TrackPiece WholeStrip(TrackPiece p) {
  p.w = static_cast<int16_t>(tavlo::content::kStripWidth - p.sx);
  return p;
}

void PaintMarker(Picture& data, int sx, int sy, const std::string& label) {
  PaintKeyed(data, sx, sy, 24, 22, kInfield, [&](cairo_t* cr) {
    FillRect(cr, 10.5, 12, 3, 10, Rgb{230, 230, 224});
    RoundedRect(cr, 1, 0.5, 22, 13, 2);
    SetColour(cr, Rgb{250, 250, 246});
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb{200, 30, 40});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    CentredText(cr, label, 12, 7, 10, Rgb{20, 20, 20}, Rgb{0, 0, 0}, 0);
  });
}

void PaintFinishPost(Picture& data, const TrackPiece& p) {
  // A striped pole on the infield and the finish line across the track down
  // to the outer rail. Only the rows above the first out-straight strip are
  // its own; the rest belong to that strip below it on the sheet.
  const int own = kTrackBack[0].sy - p.sy;
  PaintKeyed(data, p.sx, p.sy, p.w, own, kTrackTurf, [&p](cairo_t* cr) {
    const double top = p.y;
    const double poleEnd = kHomeEdge - top;
    for (int i = 0; i * 8 < poleEnd; ++i)
      FillRect(cr, 2, i * 8, 4, std::min(8.0, poleEnd - i * 8),
               i % 2 ? Rgb{250, 250, 250} : Rgb{200, 30, 40});
    FillRect(cr, 1, 0, 6, 3, Rgb{40, 40, 40});
    const double lineEnd = kOuterGround - top;
    FillRect(cr, 0, poleEnd, 8, lineEnd - poleEnd, Rgb{70, 70, 70});
    FillRect(cr, 1, poleEnd, 6, lineEnd - poleEnd, Rgb{252, 252, 252});
  });
}

}  // namespace

void PaintTrack(Picture& data) {
  // Each piece at the first world position where the race scene draws it;
  // the distance markers are numbered from the finish.
  std::vector<const TrackPiece*> markers;
  for (std::span<const TrackPiece> list : tavlo::content::kTrackLists)
    for (const TrackPiece& p : list) {
      if (p.sheet != PieceSheet::Data) continue;
      switch (p.art) {
        case PieceArt::Opaque:
        case PieceArt::Keyed:
          PaintPiece(data, p);
          break;
        case PieceArt::KeyedStrip:
          PaintPiece(data, WholeStrip(p));
          break;
        case PieceArt::Marker:
          markers.push_back(&p);
          break;
        case PieceArt::FinishPost:
          PaintFinishPost(data, p);
          break;
        case PieceArt::None:
          break;
      }
    }
  std::sort(markers.begin(), markers.end(),
            [](const TrackPiece* a, const TrackPiece* b) { return a->x < b->x; });
  for (size_t i = 0; i < markers.size(); ++i)
    PaintMarker(data, markers[i]->sx, markers[i]->sy, std::to_string(i + 1));
}

Picture MakeBendSheet() {
  // The only piece on its own sheet, painted as the data sheet's pieces are.
  for (const TrackPiece& p : kTrackFront)
    if (p.sheet == PieceSheet::Bend) {
      Picture bend(p.sx + p.w, p.sy + p.h);
      PaintPiece(bend, p);
      return bend;
    }
  return Picture(1, 1);
}

}  // namespace assetgen
