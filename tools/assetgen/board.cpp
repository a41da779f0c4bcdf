// back.bmp, the board pages of data.bmp, text.bmp and num.bmp.
#include <cmath>
#include <string>

#include "pictures.h"
#include "track.h"

namespace assetgen {

const Rgb kClothColours[7] = {{0, 0, 0},     {246, 246, 240}, {28, 28, 32}, {214, 36, 40},
                              {36, 84, 204}, {250, 212, 40},  {20, 140, 70}};
const Rgb kClothInk[7] = {{0, 0, 0},       {20, 20, 20}, {250, 250, 250}, {250, 250, 250},
                          {250, 250, 250}, {20, 20, 20}, {250, 250, 250}};

namespace {

constexpr Rgb kBoard{18, 62, 38};
constexpr Rgb kBoardDeep{10, 40, 24};
constexpr Rgb kGold{222, 182, 84};
constexpr Rgb kGoldDark{146, 108, 38};
constexpr Rgb kCell{8, 34, 22};
constexpr Rgb kCellEdge{196, 156, 64};
constexpr Rgb kInk{250, 246, 230};

void GoldFrame(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
  SetColour(cr, kGoldDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
  SetColour(cr, kGold);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void PanelGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void LeftText(cairo_t* cr, const std::string& text, double x, double cy, double size, Rgb fill) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  SetColour(cr, fill);
  cairo_move_to(cr, x - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void RightText(cairo_t* cr, const std::string& text, double right, double cy, double size,
               Rgb fill) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  SetColour(cr, fill);
  cairo_move_to(cr, right - e.width - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void ClothBadge(cairo_t* cr, int horse, double cx, double cy, double size) {
  RoundedRect(cr, cx - size / 2, cy - size / 2, size, size, 3);
  SetColour(cr, kClothColours[horse]);
  cairo_fill_preserve(cr);
  SetColour(cr, kGold);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  CentredText(cr, std::to_string(horse), cx, cy, size * 0.72, kClothInk[horse], Rgb{0, 0, 0}, 0);
}

// The betting cells as the player's pointer finds them: the screen
// rectangles of the pointer, seen through the 640 x 480 stretch of the
// 496 x 384 picture. A picture pixel belongs to a cell when the centre of
// its screen footprint lies in that cell's rectangle.
constexpr int kColumnX[6][2] = {{0, 0}, {45, 126}, {128, 209}, {210, 291}, {293, 374}, {375, 456}};
constexpr int kRowY[6][2] = {{0, 0}, {202, 237}, {240, 275}, {277, 311}, {314, 349}, {357, 385}};

// 0 outside the grid, -1 a border between cells, else the cell's row * 10 + column.
int CellAt(int bx, int by) {
  const double sx = (bx + 0.5) * 640.0 / 496.0;
  const double sy = (by + 0.5) * 1.25;
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; r + c <= 6; ++c)
      if (sx >= kColumnX[c][0] && sx < kColumnX[c][1] && sy >= kRowY[r][0] && sy < kRowY[r][1])
        return r * 10 + c;
  // The staircase of cells with their gaps, and a two-pixel frame round it.
  for (int r = 1; r <= 5; ++r) {
    const double top = (r == 1 ? kRowY[1][0] : kRowY[r - 1][1]) / 1.25 - (r == 1 ? 2 : 0);
    const double bottom = kRowY[r][1] / 1.25 + 2;
    const int lastColumn = 6 - r;
    const double left = kColumnX[1][0] * 496.0 / 640.0 - 2;
    const double right = kColumnX[lastColumn][1] * 496.0 / 640.0 + 2;
    if (bx + 0.5 >= left && bx + 0.5 < right && by + 0.5 >= top && by + 0.5 < bottom) return -1;
  }
  return 0;
}

void PaintBoardBody(Picture& data) {
  // Drawn at world y 103; sheet y = world y - 14.
  constexpr int kTop = 89;
  constexpr double kWorld = 103;
  PaintOpaque(data, 0, kTop, 496, 246, kBoard, [&](cairo_t* cr) {
    cairo_translate(cr, 0, -kWorld);  // world coordinates from here on
    PanelGradient(cr, 0, kWorld, 496, 246, Rgb{24, 76, 46}, Rgb{12, 48, 28});
    GoldFrame(cr, 0, kWorld, 496, 246, 8);
    // Title plate under the page title of the text sheet.
    RoundedRect(cr, 104, 103.5, 161, 19, 5);
    SetColour(cr, kBoardDeep);
    cairo_fill_preserve(cr);
    SetColour(cr, kGoldDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Column heads: the second horse of the pair; row heads: the first.
    LeftText(cr, "2nd", 8, 147, 9, kGold);
    LeftText(cr, "1st", 8, 160, 9, kGold);
    for (int c = 1; c <= 5; ++c) {
      const double cx = (kColumnX[c][0] + kColumnX[c][1]) / 2.0 * 496.0 / 640.0;
      ClothBadge(cr, 7 - c, cx, 149, 15);
    }
    for (int r = 1; r <= 5; ++r) {
      const double cy = (kRowY[r][0] + kRowY[r][1]) / 2.0 / 1.25;
      ClothBadge(cr, r, 18, cy, 15);
    }
    // Forecast box.
    RoundedRect(cr, 236, 243, 114, 72, 6);
    SetColour(cr, kBoardDeep);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    CentredText(cr, "FORECAST", 293, 255, 10, kGold, kBoardDeep, 0);
    const char* places[] = {"1st", "2nd", "3rd"};
    const double placeY[] = {268, 282, 297};
    for (int i = 0; i < 3; ++i) RightText(cr, places[i], 312, placeY[i] + 7.5, 10, kInk);
    // Result table: five rows, newest first.
    CentredText(cr, "RESULTS", 423, 134, 11, kGold, kBoardDeep, 0);
    FillRect(cr, 362, 141, 122, 1, kGoldDark);
    const double rowTop[] = {150, 194, 238, 282, 327};
    for (int r = 0; r < 5; ++r) {
      RoundedRect(cr, 358, rowTop[r] - 5, 128, 25, 5);
      SetColour(cr, kBoardDeep);
      cairo_fill_preserve(cr);
      SetColour(cr, r == 0 ? kGold : kGoldDark);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      FillRect(cr, 422, rowTop[r] - 2, 1, 19, kGoldDark);
    }
  });
  // The cells, pixel by pixel so that they match the pointer exactly.
  for (int sy = kTop; sy < kTop + 246; ++sy) {
    const int by = sy - kTop + static_cast<int>(kWorld);
    for (int bx = 0; bx < 496; ++bx) {
      const int cell = CellAt(bx, by);
      if (cell > 0) data.At(bx, sy) = kCell;
      if (cell < 0) data.At(bx, sy) = kCellEdge;
    }
  }
}

void PaintHeader(Picture& data) {
  PaintOpaque(data, 0, 0, 496, 88, kBoard, [](cairo_t* cr) {
    PanelGradient(cr, 0, 0, 496, 88, Rgb{30, 92, 56}, Rgb{12, 46, 28});
    GoldFrame(cr, 0, 0, 496, 88, 8);
    // Horseshoes either side of the name.
    for (double cx : {70.0, 426.0}) {
      cairo_save(cr);
      cairo_translate(cr, cx, 40);
      SetColour(cr, kGoldDark);
      cairo_set_line_width(cr, 7);
      cairo_arc(cr, 0, 0, 16, M_PI * 0.8, M_PI * 2.2);
      cairo_stroke(cr);
      SetColour(cr, kGold);
      cairo_set_line_width(cr, 4);
      cairo_arc(cr, 0, 0, 16, M_PI * 0.8, M_PI * 2.2);
      cairo_stroke(cr);
      SetColour(cr, kBoardDeep);
      for (int i = 0; i < 5; ++i) {
        const double a = M_PI * (0.95 + 0.25 * i);
        cairo_arc(cr, 16 * std::cos(a), 16 * std::sin(a), 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      cairo_restore(cr);
    }
    CentredText(cr, "TAVLO", 249, 38, 46, Rgb{20, 30, 20}, Rgb{20, 30, 20}, 2);
    CentredText(cr, "TAVLO", 248, 36, 46, kGold, Rgb{110, 76, 20}, 1.5);
    CentredText(cr, "PICK THE FIRST TWO HOME", 248, 69, 11, Rgb{236, 226, 190}, kBoardDeep, 0);
  });
}

}  // namespace

Picture MakeBackSheet() {
  Picture back(496, 385);
  // The track surface behind the horses: one flat turf colour, because it
  // does not move with the camera while every strip drawn over it does.
  PaintOpaque(back, 0, 0, 496, 348, kTrackTurf, [](cairo_t*) {});
  PaintOpaque(back, 0, 348, 496, 1, kBoardDeep, [](cairo_t*) {});
  // Status bar: the win at the left (label at 66, digits ending at 112),
  // the credits at the right (label at 386, digits ending at 464).
  PaintOpaque(back, 0, 349, 496, 36, kBoard, [](cairo_t* cr) {
    PanelGradient(cr, 0, 0, 496, 36, Rgb{28, 84, 50}, Rgb{10, 40, 24});
    FillRect(cr, 0, 0, 496, 2, kGold);
    FillRect(cr, 0, 2, 496, 1, kGoldDark);
    for (double x : {56.0, 372.0}) {
      const double w = x < 100 ? 66 : 100;
      RoundedRect(cr, x, 4, w, 30, 5);
      SetColour(cr, kBoardDeep);
      cairo_fill_preserve(cr);
      SetColour(cr, kGoldDark);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    CentredText(cr, "TAVLO", 248, 19, 16, kGoldDark, kBoardDeep, 0);
  });
  return back;
}

Picture MakeDataSheet() {
  Picture data(512, 2374);
  PaintHeader(data);
  PaintBoardBody(data);
  PaintTrack(data);
  return data;
}

namespace {

// Digits and labels are drawn over the dark board, so that is what their
// soft edges are resolved against.
constexpr Rgb kDigitFill[4] = {{250, 246, 230}, {130, 220, 250}, {255, 96, 80}, {255, 222, 40}};

void PaintDigit(Picture& pic, int x, int y, int w, int h, const std::string& text, double size,
                Rgb fill, Rgb outline, double outlineWidth) {
  PaintKeyed(pic, x, y, w, h, kBoardDeep, [&](cairo_t* cr) {
    CentredText(cr, text, w / 2.0, h / 2.0, size, fill, outline, outlineWidth);
  });
}

}  // namespace

Picture MakeTextSheet() {
  Picture text(176, 120);
  for (int s = 0; s < 4; ++s)
    for (int d = 0; d < 10; ++d)
      PaintDigit(text, 16 * d, 15 * s, 16, 15, std::to_string(d), 15, kDigitFill[s], Rgb{0, 0, 0},
                 1.2);
  PaintDigit(text, 164, 15, 10, 15, "-", 15, kDigitFill[1], Rgb{0, 0, 0}, 1.2);
  PaintDigit(text, 0, 60, 145, 15, "BETTING BOARD", 13, kGold, Rgb{40, 24, 0}, 1);
  PaintDigit(text, 0, 75, 145, 15, "LAST RACE", 13, Rgb{250, 240, 200}, Rgb{40, 24, 0}, 1);
  PaintDigit(text, 2, 105, 46, 15, "WIN", 12, kGold, Rgb{0, 0, 0}, 1);
  PaintDigit(text, 50, 105, 78, 15, "CREDITS", 12, kGold, Rgb{0, 0, 0}, 1);
  return text;
}

Picture MakeNumSheet() {
  Picture num(328, 120);
  // Odds figures: gold on the finish-area turf.
  for (int d = 0; d <= 9; ++d) {
    PaintKeyed(num, 4 + 32 * d, 0, 32, 40, kTrackTurf, [&](cairo_t* cr) {
      CentredText(cr, std::to_string(d), 16, 20, 40, Rgb{255, 214, 70}, Rgb{70, 34, 0}, 2.2);
    });
  }
  // Horse numbers on their saddle-cloth colours, and the dash.
  for (int h = 1; h <= 6; ++h) {
    PaintKeyed(num, 1 + 49 * (h - 1), 43, 48, 74, kTrackTurf, [&](cairo_t* cr) {
      RoundedRect(cr, 2, 4, 44, 66, 8);
      SetColour(cr, Rgb{40, 30, 10});
      cairo_fill(cr);
      RoundedRect(cr, 3.5, 5.5, 41, 63, 7);
      SetColour(cr, kClothColours[h]);
      cairo_fill_preserve(cr);
      SetColour(cr, Rgb{255, 214, 70});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      CentredText(cr, std::to_string(h), 24, 37, 52, kClothInk[h], Rgb{0, 0, 0}, 0);
    });
  }
  PaintKeyed(num, 295, 43, 32, 74, kTrackTurf, [](cairo_t* cr) {
    RoundedRect(cr, 3, 31, 26, 12, 4);
    SetColour(cr, Rgb{70, 34, 0});
    cairo_fill(cr);
    RoundedRect(cr, 5, 33, 22, 8, 3);
    SetColour(cr, Rgb{255, 214, 70});
    cairo_fill(cr);
  });
  return num;
}

}  // namespace assetgen
