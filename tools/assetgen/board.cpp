// back.bmp, the board pages of data.bmp, text.bmp and num.bmp.
#include <cmath>
#include <string>
#include <tuple>

#include "content/content.h"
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
using tavlo::content::kBoardColumns;
using tavlo::content::kBoardRows;
constexpr double kBackW = tavlo::content::kBackWidth, kBackH = tavlo::content::kBackHeight;
constexpr double kScreenW = tavlo::content::kScreenWidth, kScreenH = tavlo::content::kScreenHeight;

// The odds of a row are drawn from its odds y (world) down 30 rows, odds
// then stake. Rows 1 to 4 start where their pointer rows start; row 5's
// odds start 5 rows above its pointer row, so its cell is painted from
// there: otherwise the odds would sit on the border between rows 4 and 5.
constexpr int kOddsY[6] = {0, 162, 192, 222, 251, 281};

bool InRange(double v, int32_t lo, int32_t hi) { return v >= lo && v < hi; }

// The cell at a picture pixel: row * 10 + column, 0 for none.
int CellAt(int bx, int by) {
  const double sx = (bx + 0.5) * kScreenW / kBackW;
  const double sy = (by + 0.5) * kScreenH / kBackH;
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; r + c <= 6; ++c) {
      if (!InRange(sx, kBoardColumns[c].lo, kBoardColumns[c].hi)) continue;
      if (InRange(sy, kBoardRows[r].lo, kBoardRows[r].hi) ||
          (r == 5 && by >= kOddsY[5] && sy < kBoardRows[5].lo))
        return r * 10 + c;
    }
  return 0;
}

// The staircase of cells and a two-pixel frame round it; the gaps between
// cells are the frame's colour.
bool InCellFrame(int bx, int by) {
  for (int r = 1; r <= 5; ++r) {
    const int top = kOddsY[r] - 2;
    const int bottom = r == 5 ? 310 : kOddsY[r + 1];  // exclusive
    const double left = kBoardColumns[1].lo * kBackW / kScreenW - 2;
    const double right = kBoardColumns[6 - r].hi * kBackW / kScreenW + 2;
    if (bx + 0.5 >= left && bx + 0.5 < right && by >= top && by < bottom) return true;
  }
  return false;
}

void PaintBoardBody(Picture& data) {
  // Drawn at world y 103; sheet y = world y - 14. The top rows are left to
  // the scrolling message, drawn from y 80 at 18 points: with an Arial-sized
  // face its outlined capitals start at 84 and its descenders end at 107. No
  // gold line may cross rows 82 to 108.
  constexpr int kTop = 89;
  constexpr double kWorld = 103;
  constexpr double kFrameTop = 110;
  PaintOpaque(data, 0, kTop, 496, 246, kTrackTurf, [&](cairo_t* cr) {
    cairo_translate(cr, 0, -kWorld);  // world coordinates from here on
    PanelGradient(cr, 0, kFrameTop, 496, 349 - kFrameTop, Rgb{24, 76, 46}, Rgb{12, 48, 28});
    GoldFrame(cr, 0, kFrameTop, 496, 349 - kFrameTop, 8);
    // Title tab under the page title of the text sheet (world 112, 105).
    RoundedRect(cr, 104.5, 109.5, 160, 14, 4);
    SetColour(cr, kBoardDeep);
    cairo_fill_preserve(cr);
    SetColour(cr, kGoldDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // What a cell is: the pair of its row horse and its column horse.
    CentredText(cr, "STAKE ON A PAIR: ROW HORSE WITH COLUMN HORSE", 176, 133, 7.5, kInk, kBoardDeep,
                0);
    // The corner: horses across (the column heads) and down (the row heads).
    CentredText(cr, "HORSE", 16, 147, 7, kGold, kBoardDeep, 0);
    SetColour(cr, kGold);
    cairo_move_to(cr, 29, 144);
    cairo_line_to(cr, 33, 147);
    cairo_line_to(cr, 29, 150);
    cairo_close_path(cr);
    cairo_move_to(cr, 13, 153);
    cairo_line_to(cr, 19, 153);
    cairo_line_to(cr, 16, 157);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int c = 1; c <= 5; ++c) {
      const double cx = (kBoardColumns[c].lo + kBoardColumns[c].hi) / 2.0 * kBackW / kScreenW;
      ClothBadge(cr, 7 - c, cx, 148, 15);
    }
    for (int r = 1; r <= 5; ++r) {
      const double bottom = r == 5 ? 307 : kOddsY[r + 1] - 3;
      ClothBadge(cr, r, 18, (kOddsY[r] + bottom) / 2.0, 15);
    }
    // Forecast box: the places of the three horses tipped.
    RoundedRect(cr, 236.5, 243.5, 114, 72, 6);
    SetColour(cr, kBoardDeep);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    CentredText(cr, "FORECAST", 293, 255, 10, kGold, kBoardDeep, 0);
    const char* places[] = {"1st", "2nd", "3rd"};
    const double digitMiddle[] = {274, 287.5, 303};  // where each horse's digit is inked
    for (int i = 0; i < 3; ++i) RightText(cr, places[i], 312, digitMiddle[i], 10, kInk);
    // Result table: five rows, newest first; the digits are inked from one
    // row below each row's top for eleven rows.
    CentredText(cr, "RESULTS", 423, 133, 11, kGold, kBoardDeep, 0);
    FillRect(cr, 362, 141, 122, 1, kGoldDark);
    const double rowTop[] = {150, 194, 238, 282, 327};
    for (int r = 0; r < 5; ++r) {
      RoundedRect(cr, 358.5, rowTop[r] - 4.5, 127, 21, 5);
      SetColour(cr, kBoardDeep);
      cairo_fill_preserve(cr);
      SetColour(cr, r == 0 ? kGold : kGoldDark);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      FillRect(cr, 422, rowTop[r] - 1, 1, 15, kGoldDark);
    }
  });
  // The cells, pixel by pixel so that they match the pointer exactly.
  for (int sy = kTop; sy < kTop + 246; ++sy) {
    const int by = sy - kTop + static_cast<int>(kWorld);
    for (int bx = 0; bx < 496; ++bx) {
      if (CellAt(bx, by) > 0)
        data.At(bx, sy) = kCell;
      else if (InCellFrame(bx, by))
        data.At(bx, sy) = kCellEdge;
    }
  }
}

void PaintHeader(Picture& data) {
  // The gold frame ends above y 82, where the scrolling message begins.
  PaintOpaque(data, 0, 0, 496, 88, kTrackTurf, [](cairo_t* cr) {
    PanelGradient(cr, 0, 0, 496, 82, Rgb{30, 92, 56}, Rgb{12, 46, 28});
    GoldFrame(cr, 0, 0, 496, 82, 8);
    // Horseshoes either side of the name.
    for (double cx : {70.0, 426.0}) {
      cairo_save(cr);
      cairo_translate(cr, cx, 36);
      SetColour(cr, kGoldDark);
      cairo_set_line_width(cr, 7);
      cairo_arc(cr, 0, 0, 15, M_PI * 0.8, M_PI * 2.2);
      cairo_stroke(cr);
      SetColour(cr, kGold);
      cairo_set_line_width(cr, 4);
      cairo_arc(cr, 0, 0, 15, M_PI * 0.8, M_PI * 2.2);
      cairo_stroke(cr);
      SetColour(cr, kBoardDeep);
      for (int i = 0; i < 5; ++i) {
        const double a = M_PI * (0.95 + 0.25 * i);
        cairo_arc(cr, 15 * std::cos(a), 15 * std::sin(a), 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      cairo_restore(cr);
    }
    CentredText(cr, "TAVLO", 249, 33, 42, Rgb{20, 30, 20}, Rgb{20, 30, 20}, 2);
    CentredText(cr, "TAVLO", 248, 31, 42, kGold, Rgb{110, 76, 20}, 1.5);
    CentredText(cr, "A PAIR PAYS WHEN ITS TWO HORSES FINISH FIRST AND SECOND", 248, 61, 9.5,
                Rgb{236, 226, 190}, kBoardDeep, 0);
    CentredText(cr, "IN EITHER ORDER", 248, 72, 9.5, kGold, kBoardDeep, 0);
  });
}

}  // namespace

Picture MakeBackSheet() {
  Picture back(496, 385);
  // The track surface behind the horses: one flat turf colour, because it
  // does not move with the camera while every strip drawn over it does. It
  // runs down to row 348, the last row above the status bar.
  PaintOpaque(back, 0, 0, 496, 349, kTrackTurf, [](cairo_t*) {});
  // Status bar (picture rows 349 to 383). The numbers are drawn with their
  // right edges at 112 (win) and 464 (credits), 16 pixels a digit, inked in
  // rows 367 to 377; seven digits reach x 0 and x 352. So the win box runs
  // off the left edge and the credits box off the right one, each with a
  // flat inside that holds its label (inked in rows 354 to 362) too.
  PaintOpaque(back, 0, 349, 496, 36, kBoard, [](cairo_t* cr) {
    PanelGradient(cr, 0, 0, 496, 36, Rgb{28, 84, 50}, Rgb{10, 40, 24});
    FillRect(cr, 0, 0, 496, 2, kGold);
    FillRect(cr, 0, 2, 496, 1, kGoldDark);
    for (double x : {-10.5, 348.5}) {
      RoundedRect(cr, x, 3.5, x < 0 ? 127 : 160, 29, 5);
      SetColour(cr, kBoardDeep);
      cairo_fill_preserve(cr);
      SetColour(cr, kGoldDark);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    CentredText(cr, "TAVLO", 232, 19, 16, kGoldDark, kBoardDeep, 0);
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

// Small digits: hand-set pixel glyphs, 13 wide and 11 high in their 16 x 15
// cells, with three-pixel stems so that they stay bold at 1x and close
// enough to read as one number (three pixels between digits).
constexpr const char* kSmallDigits[10][11] = {
    {"..#########..", ".###########.", "####.....####", "###.......###", "###.......###",
     "###.......###", "###.......###", "###.......###", "####.....####", ".###########.",
     "..#########.."},
    {".....####....", "...######....", "..#######....", ".....####....", ".....####....",
     ".....####....", ".....####....", ".....####....", ".....####....", "..#########..",
     "..#########.."},
    {".##########..", "############.", "###.....####.", "........####.", "......#####..",
     "...######....", ".#####.......", "####.........", "###..........", "#############",
     "#############"},
    {".##########..", "############.", "###......####", ".........###.", "....#######..",
     "....########.", "..........###", "###.......###", "####.....####", ".###########.",
     "..#########.."},
    {".......####..", "......#####..", ".....######..", "....###.###..", "...###..###..",
     "..###...###..", ".###....###..", "#############", "#############", "........###..",
     "........###.."},
    {"#############", "#############", "###..........", "###..........", "###########..",
     "############.", ".........####", ".........####", "####.....####", ".###########.",
     "..#########.."},
    {"..#########..", ".###########.", "####.....###.", "###..........", "###.#######..",
     "############.", "####.....####", "###.......###", "####.....####", ".###########.",
     "..#########.."},
    {"#############", "#############", ".........####", "........####.", ".......####..",
     "......####...", ".....####....", "....####.....", "....####.....", "....####.....",
     "....####....."},
    {"..#########..", ".###########.", "###.......###", "###.......###", ".###########.",
     ".###########.", "###.......###", "###.......###", "####.....####", ".###########.",
     "..#########.."},
    {"..#########..", ".###########.", "####.....####", "###.......###", "####.....####",
     ".############", "..#######.###", "..........###", ".###.....####", ".###########.",
     "..#########.."},
};

// Fill colours by NumberStyle: odds and totals, result horses, first and
// second forecast horse (the second shares the stakes' yellow).
constexpr Rgb kDigitFill[4] = {{250, 246, 230}, {130, 220, 250}, {255, 96, 80}, {255, 222, 40}};

// A glyph's top-left ink pixel is (x + 1, y + top); the top rows are lit a
// little so the bold shapes keep some depth.
void PaintSmallDigit(Picture& pic, int x, int y, int top, int d, Rgb fill) {
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 13; ++i)
      if (kSmallDigits[d][j][i] == '#')
        pic.At(x + 1 + i, y + top + j) = j < 4 ? Mix(fill, Rgb{255, 255, 255}, 0.3) : fill;
}

// Label text over the dark boxes: bold caps, ink right-aligned at `right`
// and centred on row `middle` of the region.
void PaintLabel(Picture& pic, int x, int y, int w, int h, const std::string& text, double size,
                double right, double middle, Rgb fill) {
  PaintKeyed(pic, x, y, w, h, kBoardDeep, [&](cairo_t* cr) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    SetColour(cr, fill);
    cairo_move_to(cr, right - e.width - e.x_bearing, middle - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
  });
}

}  // namespace

Picture MakeTextSheet() {
  Picture text(176, 120);
  // Stakes (style 3) are inked in rows 0 to 10 of their cells, every other
  // style in rows 1 to 11: a cell's stake starts 15 rows below its odds and
  // must end two rows above the cell's bottom border in every board row.
  for (int s = 0; s < 4; ++s)
    for (int d = 0; d < 10; ++d)
      PaintSmallDigit(text, 16 * d, 15 * s, s == 3 ? 0 : 1, d, kDigitFill[s]);
  // The result rows' dash stands at 388, between the first horse's ink
  // (ending at 380) and the second's (from 401): inked 388 to 393.
  for (int j = 5; j <= 7; ++j)
    for (int i = 0; i <= 5; ++i) text.At(164 + i, 15 + j) = kDigitFill[1];
  // Page titles, inked in rows 6 to 13 so that they stay below the
  // scrolling message; they sit on the title tab of the page body.
  // Centred on the tab, whose middle is 72.5 columns into the region.
  for (const auto& [y, title, fill] :
       {std::tuple{60, "BETTING BOARD", kGold}, std::tuple{75, "LAST RACE", Rgb{250, 240, 200}}}) {
    PaintKeyed(text, 0, y, 145, 15, kBoardDeep,
               [&](cairo_t* cr) { CentredText(cr, title, 72.5, 10, 11, fill, kBoardDeep, 0); });
  }
  // Status labels, right-aligned over their numbers, inked in rows 3 to 11.
  PaintLabel(text, 2, 105, 46, 15, "WIN", 11, 45, 7.5, kGold);
  PaintLabel(text, 50, 105, 78, 15, "CREDITS", 11, 76, 7.5, kGold);
  return text;
}

Picture MakeNumSheet() {
  Picture num(328, 120);
  // Odds figures: gold on the finish-area turf, stretched to fill 26 of the
  // 32 columns and 35 of the 40 rows, so the figures read as one number.
  for (int d = 0; d <= 9; ++d) {
    PaintKeyed(num, 4 + 32 * d, 0, 32, 40, kTrackTurf, [&](cairo_t* cr) {
      FittedText(cr, std::to_string(d), 3, 2.5, 26, 35, Rgb{255, 214, 70}, Rgb{70, 34, 0}, 2);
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
      const Rgb edge = h == 1 || h == 5 ? Rgb{150, 150, 140} : Rgb{0, 0, 0};
      FittedText(cr, std::to_string(h), 10, 14, 28, 46, kClothInk[h], edge, 1);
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
