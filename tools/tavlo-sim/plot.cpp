/*
 * Draws a finished run as one picture of three stacked charts and saves it as PNG or SVG.
 * WritePlot repeats the checks of CheckPlotPath, draws into a cairo surface through DrawAll and
 * moves the finished file into place. DrawAll gives each chart a Box; the chart works out its
 * value range, joins the two in an Axes that maps values to positions, and hands that to the
 * shared helpers for bands, series and frame. The helpers share one cairo context, so colour and
 * line width stay set until the next change, and later drawing covers earlier drawing.
 */
#include "plot.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tavlo::sim {

namespace {

// The picture's size, in pixels for PNG and in points for SVG. DrawAll places its boxes by fixed
// heights that fit this one, so the two must change together.
constexpr double kWidth = 1200;
constexpr double kHeight = 960;
constexpr double kLeft = 90;  // room for the y labels
constexpr double kRight = 30;

struct Box {
  double x, y, w, h;
};

struct Rgb {
  double r, g, b;
};

constexpr Rgb kInk{0.15, 0.15, 0.15};
constexpr Rgb kGrid{0.85, 0.85, 0.85};
// Pale, because the series and the grid are drawn over them. DrawBands also blends between the
// two.
constexpr Rgb kGiveBand{0.80, 0.93, 0.80};
constexpr Rgb kTakeBand{0.97, 0.85, 0.83};
constexpr Rgb kCredits{0.10, 0.30, 0.70};
constexpr Rgb kReturn{0.55, 0.20, 0.55};
constexpr Rgb kTarget{0.85, 0.35, 0.05};
constexpr Rgb kBars{0.20, 0.50, 0.45};

void Colour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first: without it the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
  // can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A round step of 1, 2 or 5 times a power of ten giving about `ticks` ticks.
double NiceStep(double span, int ticks) {
  // An empty range has no logarithm; any positive step keeps the callers' tick loops going
  // forward.
  if (span <= 0) return 1;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The first multiple that reaches the raw step wins. A span of 1050 in 5 ticks gives raw 210 and
  // power 100; 100 and 200 are too small, so the step is 500.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // Reached only when rounding in log10 and pow leaves raw slightly above ten times the power.
  return 10 * power;
}

std::string Label(double v) {
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  // Shortens only where no digit that matters is lost: 1500000 becomes "1.5M", 1250000 fails this
  // test and becomes "1250k" below, and 12500 stays "12500".
  if (std::fabs(v) >= 1e6 && std::fmod(v, 1e5) == 0) {
    std::snprintf(buf, sizeof buf, "%gM", v / 1e6);
  } else if (std::fabs(v) >= 1e4 && std::fmod(v, 1e3) == 0) {
    std::snprintf(buf, sizeof buf, "%gk", v / 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

// Places the text by its inked box rather than its baseline. An alignment of 0 puts the left or
// top edge at the point, 0.5 the middle and 1 the right or bottom edge.
void Text(cairo_t* cr, const std::string& s, double x, double y, double size, double alignX,
          double alignY, bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The bearings are the offsets from the text's origin to the corner of its ink; taking them off
  // makes the ink, not the origin, land on the wanted spot.
  cairo_move_to(cr, x - e.width * alignX - e.x_bearing, y - e.height * alignY - e.y_bearing);
  cairo_show_text(cr, s.c_str());
}

void VerticalText(cairo_t* cr, const std::string& s, double x, double y, double size) {
  // Moves the origin to the point and turns a quarter anticlockwise, so the text reads upwards.
  // The saved state keeps the turn from reaching later drawing.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -M_PI / 2);
  Text(cr, s, 0, 0, size, 0.5, 0.5);
  cairo_restore(cr);
}

// Linear axes over a box.
struct Axes {
  Box box;
  // The values at the box's edges. Each pair must differ, as X and Y divide by the difference; the
  // charts pad their ranges to ensure it.
  double x0, x1, y0, y1;
  double X(double v) const { return box.x + (v - x0) / (x1 - x0) * box.w; }
  // Cairo's y grows downwards, so the value is taken from the bottom edge: in a box at 80 with
  // height 230, y0 lands on 310 and y1 on 80.
  double Y(double v) const { return box.y + box.h - (v - y0) / (y1 - y0) * box.h; }
};

void DrawFrame(cairo_t* cr, const Axes& a, const std::string& title, const std::string& xLabel,
               const std::string& yLabel, bool xTicks) {
  cairo_set_line_width(cr, 1);
  const double yStep = NiceStep(a.y1 - a.y0, 5);
  // Starts at the first multiple of the step inside the range. The small tolerance keeps a tick
  // that falls on the upper edge but is pushed just past it by rounding.
  for (double k = std::ceil(a.y0 / yStep); k * yStep <= a.y1 + 1e-9; k += 1) {
    const double v = k * yStep;  // a multiple of the step: no "-0" from summing
    Colour(cr, kGrid);
    cairo_move_to(cr, a.box.x, a.Y(v));
    cairo_line_to(cr, a.box.x + a.box.w, a.Y(v));
    cairo_stroke(cr);
    Colour(cr, kInk);
    Text(cr, Label(v), a.box.x - 8, a.Y(v), 12, 1, 0.5);
  }
  if (xTicks) {
    const double xStep = NiceStep(a.x1 - a.x0, 8);
    for (double k = std::ceil(a.x0 / xStep); k * xStep <= a.x1 + 1e-9; k += 1) {
      const double v = k * xStep;
      Colour(cr, kInk);
      cairo_move_to(cr, a.X(v), a.box.y + a.box.h);
      cairo_line_to(cr, a.X(v), a.box.y + a.box.h + 5);
      cairo_stroke(cr);
      Text(cr, Label(v), a.X(v), a.box.y + a.box.h + 8, 12, 0.5, 0);
    }
  }
  // The outline goes over the grid lines, which would otherwise cover its left and right edges
  // where they meet.
  Colour(cr, kInk);
  cairo_rectangle(cr, a.box.x, a.box.y, a.box.w, a.box.h);
  cairo_stroke(cr);
  Text(cr, title, a.box.x, a.box.y - 10, 15, 0, 1, true);
  Text(cr, xLabel, a.box.x + a.box.w / 2, a.box.y + a.box.h + 28, 13, 0.5, 0);
  VerticalText(cr, yLabel, a.box.x - 68, a.box.y + a.box.h / 2, 13);
}

void LegendEntry(cairo_t* cr, double x, double y, const Rgb& c, const std::string& text,
                 bool swatch) {
  Colour(cr, c);
  if (swatch) {
    cairo_rectangle(cr, x, y - 6, 18, 12);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 18, y);
    cairo_stroke(cr);
  }
  Colour(cr, kInk);
  Text(cr, text, x + 24, y, 12, 0, 0.5);
}

// The controller's phases behind a chart: one band per run of rounds, or,
// where runs are thinner than a pixel, each column tinted by the share of
// its rounds in the give phase.
void DrawBands(cairo_t* cr, const Axes& a, const std::vector<uint8_t>& giving) {
  // One column per pixel of the box's width, 1080 with the present margins.
  const size_t columns = static_cast<size_t>(a.box.w);
  const size_t n = giving.size();
  if (n <= columns) {
    size_t start = 0;
    // Runs one step past the end so that the last run is closed like the others. With no rounds
    // the loop does not start and nothing is drawn.
    for (size_t i = 1; i <= n; ++i) {
      if (i < n && giving[i] == giving[start]) continue;
      Colour(cr, giving[start] != 0 ? kGiveBand : kTakeBand);
      // Index i stands for round i + 1, and a band reaches half a round to either side, so
      // neighbouring bands meet without a gap.
      const double x0 = a.X(static_cast<double>(start) + 0.5);
      const double x1 = a.X(static_cast<double>(i) + 0.5);
      cairo_rectangle(cr, x0, a.box.y, x1 - x0, a.box.h);
      cairo_fill(cr);
      start = i;
    }
    return;
  }
  for (size_t col = 0; col < columns; ++col) {
    // Splits the rounds evenly by integer arithmetic: with 2700 rounds and 1080 columns, column 0
    // takes rounds 0 and 1 and column 1 takes 2 to 4, counted from 0.
    const size_t lo = n * col / columns;
    const size_t hi = std::max(lo + 1, n * (col + 1) / columns);
    size_t give = 0;
    // Summing counts the give rounds because the simulation stores just 0 or 1 here.
    for (size_t i = lo; i < hi; ++i) give += giving[i];
    const double f = static_cast<double>(give) / static_cast<double>(hi - lo);
    // A straight blend: f is 0 for a column all in the take phase, 1 for one all in the give
    // phase.
    cairo_set_source_rgb(cr, kTakeBand.r + f * (kGiveBand.r - kTakeBand.r),
                         kTakeBand.g + f * (kGiveBand.g - kTakeBand.g),
                         kTakeBand.b + f * (kGiveBand.b - kTakeBand.b));
    cairo_rectangle(cr, a.box.x + static_cast<double>(col), a.box.y, 1, a.box.h);
    cairo_fill(cr);
  }
}

// A series of one value per round, at most one column of pixels per
// stretch of rounds: each column spans the stretch's lowest to highest
// (`envelope`), or shows its last value.
template <typename T>
void DrawSeries(cairo_t* cr, const Axes& a, const std::vector<T>& v, size_t from, const Rgb& c,
                bool envelope) {
  if (v.size() <= from) return;
  Colour(cr, c);
  cairo_set_line_width(cr, 1.5);
  const size_t columns = static_cast<size_t>(a.box.w);
  const size_t n = v.size() - from;
  bool first = true;
  if (n <= columns) {
    for (size_t i = from; i < v.size(); ++i) {
      // Index 0 is round 1, in the middle of its band as DrawBands draws it.
      const double x = a.X(static_cast<double>(i + 1));
      const double y = a.Y(static_cast<double>(v[i]));
      if (first) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
      first = false;
    }
  } else {
    for (size_t col = 0; col < columns; ++col) {
      const size_t lo = from + n * col / columns;
      const size_t hi = std::max(lo + 1, from + n * (col + 1) / columns);
      auto [mn, mx] = std::minmax_element(v.begin() + static_cast<ptrdiff_t>(lo),
                                          v.begin() + static_cast<ptrdiff_t>(hi));
      // Both ends become the stretch's last value, so the column shrinks to a point and the line
      // joins the points.
      if (!envelope) mn = mx = v.begin() + static_cast<ptrdiff_t>(hi - 1);
      const double x = a.box.x + static_cast<double>(col) + 0.5;
      if (first) {
        cairo_move_to(cr, x, a.Y(static_cast<double>(*mn)));
      } else {
        cairo_line_to(cr, x, a.Y(static_cast<double>(*mn)));
      }
      // The stroke up to the highest value keeps short peaks visible that a single sample per
      // column would drop.
      cairo_line_to(cr, x, a.Y(static_cast<double>(*mx)));
      first = false;
    }
  }
  cairo_stroke(cr);
}

void DrawCredits(cairo_t* cr, const Box& box, const Report& r) {
  const std::vector<int32_t>& credits = r.series.credits;
  // For an empty series these are end iterators; the two lines below test for that before reading
  // through them.
  const auto [mn, mx] = std::minmax_element(credits.begin(), credits.end());
  double lo = credits.empty() ? 0 : *mn;
  double hi = credits.empty() ? 1 : *mx;
  // At least 10 credits on each side, so a flat series still has a range to divide by. Credits
  // from 200 to 1200 get a pad of 50 and an axis from 150 to 1250.
  const double pad = std::max((hi - lo) * 0.05, 10.0);
  Axes a{box, 0.5, static_cast<double>(std::max<size_t>(credits.size(), 1)) + 0.5, lo - pad,
         hi + pad};
  // Bands first, then the line, then the frame, so that the bands hide neither the credits nor the
  // grid.
  DrawBands(cr, a, r.series.giving);
  DrawSeries(cr, a, credits, 0, kCredits, true);
  DrawFrame(cr, a, "Credits over the rounds", "round", "credits at betting", true);
  LegendEntry(cr, box.x + box.w - 330, box.y - 16, kTakeBand, "take phase", true);
  LegendEntry(cr, box.x + box.w - 220, box.y - 16, kGiveBand, "give phase", true);
  LegendEntry(cr, box.x + box.w - 110, box.y - 16, kCredits, "credits", false);
}

void DrawReturn(cairo_t* cr, const Box& box, const Report& r) {
  std::vector<float> pct(r.series.runningReturn.size());
  for (size_t i = 0; i < pct.size(); ++i) pct[i] = 100.0f * r.series.runningReturn[i];
  // The first rounds swing widely; the scale follows the rest.
  const size_t settled = pct.size() / 50;
  // Starting from the target keeps its dashed line inside the scale even if the return stays far
  // from it.
  double lo = r.payoutPercent;
  double hi = r.payoutPercent;
  for (size_t i = settled; i < pct.size(); ++i) {
    lo = std::min<double>(lo, pct[i]);
    hi = std::max<double>(hi, pct[i]);
  }
  const double pad = std::max((hi - lo) * 0.1, 2.0);
  Axes a{box, 0.5, static_cast<double>(std::max<size_t>(pct.size(), 1)) + 0.5,
         std::max(0.0, lo - pad), hi + pad};
  DrawBands(cr, a, r.series.giving);
  // Early values may lie outside the scale, so the lines are cut at the box. The clip has to be
  // gone again before DrawFrame, whose labels stand outside it.
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_clip(cr);
  DrawSeries(cr, a, pct, 0, kReturn, false);
  Colour(cr, kTarget);
  cairo_set_line_width(cr, 2);
  const double dash[] = {8, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, box.x, a.Y(r.payoutPercent));
  cairo_line_to(cr, box.x + box.w, a.Y(r.payoutPercent));
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_restore(cr);
  DrawFrame(cr, a, "Return to the player so far", "round", "won / staked (%)", true);
  LegendEntry(cr, box.x + box.w - 330, box.y - 16, kReturn, "running return", false);
  LegendEntry(cr, box.x + box.w - 180, box.y - 16, kTarget,
              "payoutPercent " + std::to_string(r.payoutPercent), false);
}

void DrawWinsByOdds(cairo_t* cr, const Box& box, const Report& r) {
  // Starts at 1 so that the axis has a height even without a single win.
  int64_t most = 1;
  for (const auto& [odds, t] : r.byOdds) most = std::max(most, t.races);
  const size_t n = std::max<size_t>(r.byOdds.size(), 1);
  // The extra 12 % leaves room for the count over the tallest bar: in a box 210 high that bar
  // takes 187.5, leaving 22.5 above it.
  Axes a{box, 0, static_cast<double>(n), 0, static_cast<double>(most) * 1.12};
  // Without x ticks, as each bar gets its own odds label at the same height below the box.
  DrawFrame(cr, a, "Wins by odds value", "odds of the winning pair", "races won", false);
  const double slot = box.w / static_cast<double>(n);
  size_t i = 0;
  for (const auto& [odds, t] : r.byOdds) {
    // Bars stand in equal slots in the order of byOdds, not at distances that match the odds. Each
    // fills the middle 70 % of its slot.
    const double x = box.x + slot * static_cast<double>(i);
    const double top = a.Y(static_cast<double>(t.races));
    Colour(cr, kBars);
    cairo_rectangle(cr, x + slot * 0.15, top, slot * 0.7, box.y + box.h - top);
    cairo_fill(cr);
    Colour(cr, kInk);
    Text(cr, std::to_string(t.races), x + slot / 2, top - 4, 11, 0.5, 1);
    Text(cr, std::to_string(odds), x + slot / 2, box.y + box.h + 8, 12, 0.5, 0);
    ++i;
  }
}

void DrawAll(cairo_t* cr, const Options& opt, const Report& r) {
  // A new image surface is black and an SVG has no background, so white is painted first.
  Colour(cr, {1, 1, 1});
  cairo_paint(cr);
  Colour(cr, kInk);
  char head[256];
  std::snprintf(
      head, sizeof head,
      "tavlo-sim: %lld rounds, strategy %s, seed %llu, return %.2f %% (payoutPercent %d)",
      static_cast<long long>(r.rounds), StrategyName(opt.strategy),
      static_cast<unsigned long long>(opt.seed),
      r.staked > 0 ? 100.0 * static_cast<double>(r.won) / static_cast<double>(r.staked) : 0.0,
      r.payoutPercent);
  Text(cr, head, kWidth / 2, 14, 16, 0.5, 0, true);
  const double w = kWidth - kLeft - kRight;
  DrawCredits(cr, {kLeft, 80, w, 230}, r);
  DrawReturn(cr, {kLeft, 390, w, 210}, r);
  DrawWinsByOdds(cr, {kLeft, 680, w, 210}, r);
}

// Looks at the permission bits themselves because access() lets a privileged user through even
// when no write bit is set. An error counts as not writable.
bool HasWriteBits(const fs::path& p) {
  std::error_code ec;
  const fs::perms perms = fs::status(p, ec).permissions();
  if (ec) return false;
  return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
         fs::perms::none;
}

fs::path FolderOf(const std::string& path) {
  const fs::path p(path);
  // A bare name such as "run.png" has an empty parent, which means the current folder.
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

}  // namespace

bool CheckPlotPath(const std::string& path, std::string& error) {
  std::error_code ec;
  const fs::path p(path);
  // A path that ends in a slash, such as "out/", has no file name and is refused here.
  if (path.empty() || !p.has_filename()) {
    error = "--plot needs a file name, not '" + path + "'";
    return false;
  }
  const fs::path folder = FolderOf(path);
  if (!fs::exists(folder, ec)) {
    error = "cannot write the plot " + path + ": the folder " + folder.string() + " does not exist";
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    error = "cannot write the plot " + path + ": " + folder.string() + " is not a folder";
    return false;
  }
  if (fs::exists(p, ec)) {
    if (!fs::is_regular_file(p, ec)) {
      error = "cannot write the plot " + path + ": it exists and is not a regular file";
      return false;
    }
    // Renaming needs write permission on the folder alone, so without this test a read-only plot
    // would be replaced.
    if (!HasWriteBits(p) || access(path.c_str(), W_OK) != 0) {
      error = "cannot write the plot " + path + ": the file is read-only";
      return false;
    }
  }
  // The folder must be writable even for an existing target, because the temporary file is made in
  // it.
  if (!HasWriteBits(folder) || access(folder.c_str(), W_OK) != 0) {
    error = "cannot write the plot " + path + ": the folder " + folder.string() + " is read-only";
    return false;
  }
  return true;
}

bool WritePlot(const std::string& path, const Options& opt, const Report& r, std::string& error) {
  // Checked again, since the folder or target may have changed since an earlier check.
  if (!CheckPlotPath(path, error)) return false;
  // A temporary beside the target, renamed over it once complete.
  std::string temp = path + ".tmp-XXXXXX";
  // Fills in the X's within temp itself and creates the file, so the name is taken from here on.
  // Each failure below has to remove it.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write the plot " + path + ": no temporary file can be made beside it";
    return false;
  }
  // Only the name is needed; cairo opens the file again by itself.
  close(fd);
  // Judged from the wanted path, as the temporary name ends differently. Lower makes ".SVG" count
  // too.
  const bool svg = EndsWith(Lower(path), ".svg");
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create(temp.c_str(), kWidth, kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                       static_cast<int>(kHeight));
  cairo_t* cr = cairo_create(surface);
  DrawAll(cr, opt, r);
  // Cairo keeps the first error in the context and ignores later drawing, so one check covers the
  // surface's creation and all of DrawAll. It must be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS) {
    if (svg) {
      // An SVG is completed only on finishing, so write errors show up in the status read after
      // it. A PNG stays in memory until the call below.
      cairo_surface_finish(surface);
      status = cairo_surface_status(surface);
    } else {
      status = cairo_surface_write_to_png(surface, temp.c_str());
    }
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(temp.c_str());
    error = "cannot write the plot " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  // The replacement is a single step because both names are in the same folder, so a reader sees
  // the old plot or the whole new one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot write the plot " + path + ": it cannot be put in place";
    return false;
  }
  return true;
}

}  // namespace tavlo::sim
