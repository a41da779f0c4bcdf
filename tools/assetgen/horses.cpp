// m1.bmp ... m6.bmp, hand.bmp and door.bmp.
//
// A horse is a handful of capsules in three dimensions, turned to the
// heading of each sheet row and drawn far parts first, so that the turn rows
// show it swinging from running right, toward the viewer, to running left.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/content.h"
#include "pictures.h"
#include "track.h"

namespace assetgen {

namespace {

struct Vec {
  double x, y, z;  // forward, down, toward the horse's right side
};

struct Capsule {
  Vec a, b;
  double radius;
  Rgb fill;
};

struct Coat {
  Rgb body, mane, leg;
};

const Coat kCoats[7] = {
    {},
    {{150, 86, 44}, {40, 26, 20}, {60, 40, 30}},          // bay
    {{196, 196, 190}, {120, 120, 118}, {150, 150, 146}},  // grey
    {{184, 98, 46}, {150, 70, 30}, {160, 84, 40}},        // chestnut
    {{98, 60, 36}, {30, 20, 16}, {40, 28, 22}},           // dark bay
    {{52, 46, 44}, {24, 22, 22}, {34, 30, 30}},           // black
    {{206, 140, 72}, {240, 220, 170}, {190, 124, 62}},    // palomino-ish chestnut
};

constexpr Rgb kBreeches{244, 244, 236};
constexpr Rgb kBoots{30, 26, 24};
constexpr Rgb kHoof{50, 46, 42};
constexpr Rgb kSkin{232, 184, 150};

Rgb Darker(Rgb c, double t) { return Mix(c, Rgb{0, 0, 0}, t); }

constexpr double kTilt = 0.28;
constexpr double kScale = 0.9;    // fits the rider's cap and the hooves in 88 rows
constexpr double kGround = 83.5;  // picture row of the ground in a cell running straight

// Legs swing on a four-beat gallop; frame 0..3 is the gait column.
void AddLeg(std::vector<Capsule>& parts, Vec hip, double phase, bool front, Rgb coat, Rgb lower) {
  const double swing = 0.55 * std::sin(phase);
  const double bend = 0.9 * std::max(0.0, std::sin(phase + M_PI / 2));
  const double upper = 19, shin = 21;
  const Vec knee{hip.x + upper * std::sin(swing), hip.y + upper * std::cos(swing), hip.z};
  const double lowerAngle = front ? swing - bend : swing + bend * 0.7;
  const Vec hoof{knee.x + shin * std::sin(lowerAngle), knee.y + shin * std::cos(lowerAngle), hip.z};
  parts.push_back({hip, knee, 4.5, coat});
  parts.push_back({knee, hoof, 2.6, lower});
  parts.push_back({hoof, {hoof.x + 2, hoof.y + 0.5, hoof.z}, 2.8, kHoof});
}

// On the home straight the rider is driving: crouched forward over the
// withers, up in short irons with the knees bent under him, the back nearly
// level and the head low over the horse's neck. His shoulder reaches the top
// edge of the cell, where the whip-arm overlay drawn above the cell meets
// it; in the gait frame whose overlay is the whip brought down on the
// quarters, the upper arm runs back along his back to the overlay's fist at
// his hip. The upper body stays still while the horse bobs under it.
//
// Only the home-straight row (heading pi) draws him, so he is placed in
// picture pixels of that row's cell and turned back into model space.
Vec DrivingPoint(double px, double py, double z) {
  return {(64 - px) / kScale, (py - kGround) / kScale + kTilt * z, z};
}

void AddDrivingRider(std::vector<Capsule>& parts, Rgb silk, Rgb cap, int frame) {
  auto at = DrivingPoint;
  const Rgb shade = Darker(silk, 0.2);
  const double r = 1 / kScale;  // radii in picture pixels
  // Near leg: a short thigh down to the knee over the withers, the boot
  // back to the iron at the horse's side.
  parts.push_back({at(74, 14, -4), at(65.5, 19.5, -4), 3.2 * r, kBreeches});
  parts.push_back({at(65.5, 19.5, -4), at(68.5, 28, -4), 2.6 * r, kBoots});
  // Back, from the seat up to the shoulder, then the head thrust forward.
  parts.push_back({at(76, 14, 0), at(58.5, 3.8, 0), 4.7 * r, silk});
  parts.push_back({at(58, 4, -0.5), at(52, 5.5, -0.5), 3 * r, shade});               // neck
  parts.push_back({at(47.5, 8, -0.6), at(47, 8.2, -0.6), 3.1 * r, kSkin});           // face
  parts.push_back({at(51, 4.2, -0.7), at(48.5, 4.4, -0.7), 3.6 * r, cap});           // cap
  parts.push_back({at(46, 5.6, -0.8), at(44, 6, -0.8), 1.3 * r, Darker(cap, 0.3)});  // peak
  // Rein arm down to the hands on the neck, and the reins to the bit.
  parts.push_back({at(57, 5.5, -4.5), at(41, 17, -4.5), 2.2 * r, silk});
  parts.push_back({at(41, 17, -4.5), at(40.5, 17.5, -4.5), 2.1 * r, kSkin});
  parts.push_back({at(40.5, 17.5, -4.5), at(24, 25, -4.5), 0.6 * r, Rgb{30, 20, 14}});
  if (frame == 1)  // the whip arm swung back to the hip
    parts.push_back({at(59.5, 4.5, -5), at(78.5, 10.5, -5), 2.2 * r, silk});
}

std::vector<Capsule> BuildHorse(int horse, int frame, bool driving) {
  const Coat& c = kCoats[horse];
  const Rgb silk = kClothColours[horse];
  // The cap in a lighter or darker shade of the silks, so the head stands
  // out from the back.
  const Rgb cap =
      horse == 1 || horse == 5 ? Mix(silk, Rgb{0, 0, 0}, 0.4) : Mix(silk, Rgb{255, 255, 255}, 0.45);
  const double p = frame * M_PI / 2;
  const double bob = 1.5 * std::cos(2 * p);
  std::vector<Capsule> parts;
  auto up = [&](Vec v) { return Vec{v.x, v.y + bob, v.z}; };
  // Legs hang from the body; the ground is y 0.
  AddLeg(parts, up({-22, -42, -5}), p + 0.0, false, c.body, c.leg);
  AddLeg(parts, up({-20, -42, 5}), p + 0.8, false, c.body, c.leg);
  AddLeg(parts, up({16, -42, -5}), p + 2.6, true, c.body, c.leg);
  AddLeg(parts, up({18, -42, 5}), p + 3.3, true, c.body, c.leg);
  parts.push_back({up({-24, -48, 0}), up({18, -49, 0}), 13, c.body});
  parts.push_back({up({-38, -54, 0}), up({-50, -38 + 3 * std::sin(p), 0}), 3.2, c.mane});  // tail
  parts.push_back({up({18, -52, 0}), up({34, -68, 0}), 8.5, c.body});                      // neck
  parts.push_back({up({20, -58, 0}), up({33, -73, 0}), 3, c.mane});                        // mane
  parts.push_back({up({36, -72, 0}), up({50, -62, 0}), 5.5, c.body});                      // head
  parts.push_back({up({35, -79, -2}), up({36, -75, -2}), 1.6, c.mane});                    // ears
  parts.push_back({up({35, -79, 2}), up({36, -75, 2}), 1.6, c.mane});
  parts.push_back({up({-8, -57, 0}), up({6, -57, 0}), 8, silk});  // saddle cloth
  if (driving) {
    AddDrivingRider(parts, silk, cap, frame);
    return parts;
  }
  // The rider crouched over the withers.
  parts.push_back({up({-4, -64, 4}), up({8, -60, 6}), 3.2, kBreeches});  // thigh
  parts.push_back({up({8, -60, 6}), up({4, -52, 6}), 2.6, kBoots});      // boot
  parts.push_back({up({-4, -64, 0}), up({12, -75, 0}), 5.2, silk});      // back
  parts.push_back({up({12, -75, 4}), up({26, -66, 4}), 2.2, silk});      // arm to the reins
  parts.push_back({up({26, -66, 4}), up({27, -65, 4}), 2, kSkin});
  parts.push_back({up({18, -79, 0}), up({19, -79, 0}), 4.6, kSkin});            // face
  parts.push_back({up({17, -82, 0}), up({20, -82, 0}), 4.8, cap});              // cap
  parts.push_back({up({27, -66, 4}), up({38, -68, 0}), 0.6, Rgb{30, 20, 14}});  // reins
  return parts;
}

// Projection: heading theta (0 right, pi/2 toward the viewer, pi left);
// points nearer the viewer sit a little lower, as the track is seen from
// above (the constants are at the top).

struct Projected {
  double x1, y1, x2, y2, depth, radius;
  Rgb fill;
};

Projected Project(const Capsule& c, double theta, double ox, double oy) {
  auto east = [&](Vec v) { return v.x * std::cos(theta) - v.z * std::sin(theta); };
  auto south = [&](Vec v) { return v.x * std::sin(theta) + v.z * std::cos(theta); };
  Projected p;
  p.x1 = ox + kScale * east(c.a);
  p.y1 = oy + kScale * (c.a.y + kTilt * south(c.a));
  p.x2 = ox + kScale * east(c.b);
  p.y2 = oy + kScale * (c.b.y + kTilt * south(c.b));
  p.depth = (south(c.a) + south(c.b)) / 2;
  p.radius = kScale * c.radius;
  p.fill = c.fill;
  return p;
}

void DrawCapsules(cairo_t* cr, std::vector<Projected> parts) {
  std::stable_sort(parts.begin(), parts.end(),
                   [](const Projected& a, const Projected& b) { return a.depth < b.depth - 0.01; });
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const Projected& p : parts) {
    cairo_move_to(cr, p.x1, p.y1);
    cairo_line_to(cr, p.x2, p.y2);
    SetColour(cr, Darker(p.fill, 0.55));
    cairo_set_line_width(cr, 2 * p.radius + 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, p.x1, p.y1);
    cairo_line_to(cr, p.x2, p.y2);
    SetColour(cr, p.fill);
    cairo_set_line_width(cr, 2 * p.radius);
    cairo_stroke(cr);
    if (p.radius >= 5) {  // a soft highlight along the top of big parts
      cairo_move_to(cr, p.x1, p.y1 - p.radius * 0.45);
      cairo_line_to(cr, p.x2, p.y2 - p.radius * 0.45);
      SetColour(cr, Mix(p.fill, Rgb{255, 255, 255}, 0.18));
      cairo_set_line_width(cr, p.radius * 0.6);
      cairo_stroke(cr);
    }
  }
}

// The saddle-cloth number, on whichever flank faces the viewer.
void DrawClothNumber(cairo_t* cr, int horse, double theta, double ox, double oy, int frame) {
  const double facing = std::cos(theta);
  if (std::abs(facing) < 0.35) return;
  const double bob = 1.5 * std::cos(frame * M_PI);
  const double side = facing > 0 ? 1 : -1;
  const Vec centre{-1, -55 + bob, 9 * side};
  const double x = ox + kScale * (centre.x * facing - centre.z * std::sin(theta));
  const double y =
      oy + kScale * (centre.y + kTilt * (centre.x * std::sin(theta) + centre.z * facing));
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, std::abs(facing), 1);
  CentredText(cr, std::to_string(horse), 0, 0, 8.5, kClothInk[horse], Rgb{0, 0, 0}, 0);
  cairo_restore(cr);
}

}  // namespace

Picture MakeHorseSheet(int horse) {
  Picture sheet(512, 704);
  for (int row = 0; row < 8; ++row) {
    const double theta = M_PI * row / 7;
    for (int frame = 0; frame < 4; ++frame) {
      PaintKeyed(sheet, 128 * frame, 88 * row, 128, 88, kTrackTurf, [&](cairo_t* cr) {
        // Keep the hooves of the nearer legs inside the cell when turned.
        const double oy = kGround - kScale * 18 * kTilt * std::sin(theta);
        std::vector<Projected> parts;
        for (const Capsule& c : BuildHorse(horse, frame, row == 7))
          parts.push_back(Project(c, theta, 64, oy));
        DrawCapsules(cr, parts);
        DrawClothNumber(cr, horse, theta, 64, oy, frame);
      });
    }
  }
  return sheet;
}

Picture MakeHandSheet() {
  // The rider's whip arm, drawn over a horse running left: one row per
  // horse in its silks, one cell per gait column (see the overlay offsets).
  Picture hand(100, 126);
  const Rgb whip{40, 28, 20};
  for (int h = 1; h <= 6; ++h) {
    const int y = 21 * (h - 1);
    const Rgb silk = kClothColours[h];
    auto arm = [&](cairo_t* cr, double x1, double y1, double x2, double y2) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
      SetColour(cr, Darker(silk, 0.55));
      cairo_set_line_width(cr, 5.2);
      cairo_stroke(cr);
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
      SetColour(cr, silk);
      cairo_set_line_width(cr, 3.6);
      cairo_stroke(cr);
      SetColour(cr, kSkin);
      cairo_arc(cr, x2, y2, 1.8, 0, 2 * M_PI);
      cairo_fill(cr);
    };
    auto stick = [&](cairo_t* cr, double x1, double y1, double x2, double y2) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, x1, y1);
      cairo_line_to(cr, x2, y2);
      SetColour(cr, whip);
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    };
    // Each arm starts where the driving rider's back meets the bottom edge
    // of its cell, so it joins him in every pose; the fist goes over the
    // whip.
    // Raised, up and forward.
    auto cell = [&](size_t column, const Painter& draw) {
      const tavlo::content::DriveOverlay& o = tavlo::content::kDriveOverlays[column];
      PaintKeyed(hand, o.sx, y, o.w, o.h, kTrackTurf, draw);
    };
    cell(0, [&](cairo_t* cr) {
      stick(cr, 15, 8, 1.5, 1.5);
      arm(cr, 24, 15, 15, 8);
    });
    // Brought down on the quarters, the fist at the rider's hip.
    cell(1, [&](cairo_t* cr) {
      stick(cr, 3, 3, 15, 6.5);
      arm(cr, -1, 2, 2.5, 2.5);
    });
    // Swung back level along the rider's back.
    cell(2, [&](cairo_t* cr) {
      stick(cr, 14, 3.5, 37, 1);
      arm(cr, 2, 7.5, 14, 3.5);
    });
    // Straight up.
    cell(3, [&](cairo_t* cr) {
      stick(cr, 8, 12, 6.5, 1);
      arm(cr, 9, 22, 8, 12);
    });
  }
  return hand;
}

Picture MakeDoorSheet() {
  Picture door(453, 133);
  const Rgb frame{236, 236, 228};
  const Rgb pad{28, 110, 64};
  // A stall door seen from the side of the track: its top and bottom edges
  // climb with the stagger of the stalls (32 across, about 30 up).
  auto doorShape = [](cairo_t* cr, double inset) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5 + inset, 30 + inset);
    cairo_line_to(cr, 33.5 - inset, 0.5 + inset);
    cairo_line_to(cr, 33.5 - inset, 75.5 - inset);
    cairo_line_to(cr, 0.5 + inset, 105.5 - inset);
    cairo_close_path(cr);
  };
  for (int k = 0; k < 6; ++k) {
    const int stall = 6 - k;  // the first door is horse 6's
    PaintKeyed(door, 34 * k, 0, 34, 106, kTrackTurf, [&](cairo_t* cr) {
      doorShape(cr, 0);
      SetColour(cr, Rgb{40, 50, 44});
      cairo_fill(cr);
      doorShape(cr, 1.5);
      SetColour(cr, frame);
      cairo_fill(cr);
      doorShape(cr, 4.5);
      SetColour(cr, pad);
      cairo_fill(cr);
      // Bars of the grille, slanted with the door.
      SetColour(cr, Mix(pad, frame, 0.5));
      cairo_set_line_width(cr, 1.2);
      for (int i = 1; i < 4; ++i) {
        const double x = 4.5 + i * 6.25;
        const double top = 30 - (x / 34) * 29.5;
        cairo_move_to(cr, x, top + 8);
        cairo_line_to(cr, x, top + 44);
      }
      cairo_stroke(cr);
      // Stall number plate in the horse's colour.
      cairo_save(cr);
      cairo_translate(cr, 17, 62);
      const cairo_matrix_t skew{1, -0.87, 0, 1, 0, 0};
      cairo_transform(cr, &skew);
      RoundedRect(cr, -9, -9, 18, 18, 3);
      cairo_restore(cr);
      SetColour(cr, kClothColours[stall]);
      cairo_fill_preserve(cr);
      SetColour(cr, Rgb{30, 30, 30});
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      CentredText(cr, std::to_string(stall), 17, 62, 12, kClothInk[stall], Rgb{0, 0, 0}, 0);
    });
    // Open: swung back against its hinge, seen edge on.
    PaintKeyed(door, 204 + 34 * k, 0, 34, 106, kTrackTurf, [&](cairo_t* cr) {
      cairo_new_path(cr);
      cairo_move_to(cr, 27, 7);
      cairo_line_to(cr, 33.5, 0.5);
      cairo_line_to(cr, 33.5, 75.5);
      cairo_line_to(cr, 27, 82);
      cairo_close_path(cr);
      SetColour(cr, Rgb{40, 50, 44});
      cairo_fill_preserve(cr);
      SetColour(cr, frame);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      FillRect(cr, 29, 10, 3, 64, pad);
    });
  }
  // Gate post: a padded pillar whose side face recedes with the stalls.
  PaintKeyed(door, 408, 0, 45, 133, kTrackTurf, [&](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 20);
    cairo_line_to(cr, 44, 0.5);
    cairo_line_to(cr, 44, 110);
    cairo_line_to(cr, 22, 130);
    cairo_close_path(cr);
    SetColour(cr, Darker(pad, 0.25));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb{20, 30, 24});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    FillRect(cr, 1, 20, 21, 112, pad);
    SetColour(cr, Rgb{20, 30, 24});
    cairo_rectangle(cr, 1.5, 20.5, 20.5, 111);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) FillRect(cr, 1.5, 32 + 26 * i, 20, 5, frame);
    // Cap.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5, 20);
    cairo_line_to(cr, 22, 20);
    cairo_line_to(cr, 44.5, 0.5);
    cairo_line_to(cr, 23, 0.5);
    cairo_close_path(cr);
    SetColour(cr, frame);
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb{20, 30, 24});
    cairo_stroke(cr);
  });
  return door;
}

}  // namespace assetgen
