// The history page, drawn over a dimmed game picture with the game's own
// outlined text.
#include "view/history.h"

#include <algorithm>
#include <cstdio>

#include "view/view.h"

namespace tavlo {

namespace {

// Draws a page of past rounds onto the frame already in the back buffer, and a replay sign. The
// page darkens that frame first, then puts headings, rows, two totals lines and the chart at fixed
// positions, so nothing moves to make room for longer content.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0x00FFFF;  // 0x00BBGGRR
constexpr int32_t kOutline = 0x000000;
// Laid out on the 496 x 384 back buffer.
constexpr int32_t kChartX = 40, kChartY = 296, kChartW = 400, kChartH = 56;
// The totals begin at y 246, so ten rows fit: the tenth is at 64 + 9 x 18 = 226, and an eleventh
// at 244 would run into them.
constexpr int32_t kRowTop = 64, kRowStep = 18;

// The back buffer darkened, so that the text reads over any picture.
void Dim(Surface& s) {
  // Shifting a 5-6-5 pixel right by 3 divides each channel by 8, and the mask drops the bits that
  // slid in from the channel above. White 0xFFFF becomes 0x18E3.
  for (uint16_t& px : s.pixels) px = static_cast<uint16_t>((px >> 3) & 0x18E3);
}

void Text(Canvas& c, const std::string& text, int32_t x, int32_t y, int32_t size,
          int32_t colour = kWhite) {
  DrawOutlinedText(c.media, c.video, text, static_cast<int16_t>(x), static_cast<int16_t>(y),
                   static_cast<int16_t>(size), colour, kOutline);
}

std::string TotalsLine(const char* name, const HistoryTotals& t) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s: %lld rounds, staked %lld, won %lld, return %.1f%%", name,
                static_cast<long long>(t.rounds), static_cast<long long>(t.staked),
                static_cast<long long>(t.won), t.ReturnPercent());
  return buf;
}

void DrawChart(Canvas& c, const std::vector<int32_t>& balance) {
  const int32_t frame = 0x808080;
  DrawLine(c.media, kChartX, kChartY, kChartX + kChartW, kChartY, frame, 1);
  DrawLine(c.media, kChartX, kChartY + kChartH, kChartX + kChartW, kChartY + kChartH, frame, 1);
  DrawLine(c.media, kChartX, kChartY, kChartX, kChartY + kChartH, frame, 1);
  DrawLine(c.media, kChartX + kChartW, kChartY, kChartX + kChartW, kChartY + kChartH, frame, 1);
  Text(c, "balance this session", kChartX, kChartY - 16, 11);
  // One point makes no line, and the code below would divide by size - 1 = 0; an empty list has no
  // lowest or highest to read.
  if (balance.size() < 2) return;
  const auto [lo, hi] = std::minmax_element(balance.begin(), balance.end());
  // At least 1, so a flat balance does not divide by zero; its line then runs along the bottom
  // edge.
  const double span = std::max<double>(1.0, static_cast<double>(*hi) - *lo);
  // Spreads the points evenly across and scales lowest to highest over the height. Balances 100,
  // 80, 120 give (40, 324), (240, 352), (440, 296).
  auto point = [&](size_t i) {
    const int32_t x =
        kChartX + static_cast<int32_t>(static_cast<double>(i) * kChartW / (balance.size() - 1));
    const int32_t y =
        kChartY + kChartH -
        static_cast<int32_t>((static_cast<double>(balance[i]) - *lo) * kChartH / span);
    return std::pair<int32_t, int32_t>{x, y};
  };
  for (size_t i = 1; i < balance.size(); ++i) {
    const auto [x0, y0] = point(i - 1);
    const auto [x1, y1] = point(i);
    DrawLine(c.media, x0, y0, x1, y1, 0x00FF00, 2);
  }
  Text(c, std::to_string(*hi), kChartX + kChartW + 4, kChartY - 6, 10);
  Text(c, std::to_string(*lo), kChartX + kChartW + 4, kChartY + kChartH - 6, 10);
}

}  // namespace

void DrawHistoryPage(Canvas& c, const HistoryPicture& p) {
  if (!c.media.hasBackBuffer) return;
  Dim(c.media.backBuffer);
  Text(c, "HISTORY", 10, 6, 18, kYellow);
  Text(c, "F2 or Esc: back   Up/Down: a round   Enter: watch it again", 10, 30, 10);
  const struct {
    const char* name;
    int32_t x;
  } columns[] = {{"round", 10}, {"stakes", 50}, {"pair", 250},
                 {"odds", 290}, {"win", 335},   {"balance", 410}};
  for (const auto& col : columns) Text(c, col.name, col.x, 46, 11, kYellow);
  // The note takes the first row's place, so it would overlap the rows if both were given.
  if (!p.note.empty()) Text(c, p.note, 10, kRowTop, 12);
  for (size_t i = 0; i < p.rows.size(); ++i) {
    const HistoryRow& r = p.rows[i];
    const int32_t y = kRowTop + static_cast<int32_t>(i) * kRowStep;
    const bool picked = static_cast<int32_t>(i) == p.selected;
    const int32_t colour = picked ? kYellow : kWhite;
    if (picked) Text(c, ">", 1, y, 12, kYellow);
    Text(c, std::to_string(r.round), 10, y, 12, colour);
    // Cut to 30 characters plus two dots, so the text never exceeds 32 and keeps clear of the pair
    // column.
    Text(c, r.stakes.size() > 32 ? r.stakes.substr(0, 30) + ".." : r.stakes, 50, y + 1, 10, colour);
    Text(c, r.pair ? std::to_string(r.pair) : "-", 250, y, 12, colour);
    Text(c, r.pair ? std::to_string(r.odds) : "-", 290, y, 12, colour);
    Text(c, std::to_string(r.win), 335, y, 12, colour);
    Text(c, std::to_string(r.balanceAfter), 410, y, 12, colour);
  }
  Text(c, TotalsLine("All time", p.allTime), 10, 246, 11);
  Text(c, TotalsLine("This session", p.session), 10, 262, 11);
  DrawChart(c, p.balance);
}

void DrawReplayMark(Canvas& c) { Text(c, "REPLAY", 20, 20, 24, 0x0000FF); }

}  // namespace tavlo
