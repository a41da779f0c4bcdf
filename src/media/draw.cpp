// Outlined text, lines, panels and the hand on the back buffer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/media.h"
#include "platform/hand_pointer.h"

namespace tavlo {

// Draws text, lines, dark panels, frames and the hand straight into the back buffer, and does
// nothing while there is none. Text goes through the platform; the other shapes write 565 pixels
// themselves, with colours converted by BgrTo565 where the caller gives one. Each of those shapes
// is cut to the buffer before a pixel is touched, so callers may pass positions partly or wholly
// outside it.
void DrawOutlinedText(MediaState& m, VideoService& video, const std::string& text, int16_t x,
                      int16_t y, int16_t size, int32_t colour, int32_t outlineColour) {
  if (!m.hasBackBuffer) return;
  Surface& back = m.backBuffer;
  // Zero or less means no outline, so an outline of pure black (0) can't be had this way.
  if (outlineColour > 0) {
    // Four offset copies under the final one make a one-pixel border.
    static constexpr int kOffsets[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& o : kOffsets)
      video.DrawText(back, text, x + o[0], y + o[1], size, static_cast<uint32_t>(outlineColour));
  }
  video.DrawText(back, text, x, y, size, static_cast<uint32_t>(colour));
}

namespace {

// Red sits in the low byte of the input but in the top bits of the result: 0x0000FF gives 255 >> 3
// = 31, shifted to 0xF800. Green keeps six bits, the others five.
uint16_t BgrTo565(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  const uint32_t r = c & 0xFF, gr = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((gr >> 2) << 5) | (b >> 3));
}

// Liang-Barsky: cuts the segment to the box; false when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
  // The part kept runs from t0 to t1, as fractions of the segment. A negative p means the line is
  // entering past that side and can only raise t0; a positive p means it is leaving and can only
  // lower t1.
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: dividing would be by zero, and the segment is either wholly outside
    // it or not limited by it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // With a box from -3 to 643, a level line from x = -1000 to 1000 has t = -997 / -2000 = 0.4985
    // on the left, which moves its start to x = -3.
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  const double nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  return true;
}

}  // namespace

void DrawLine(MediaState& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
              int32_t width) {
  if (!m.hasBackBuffer) return;
  Surface& back = m.backBuffer;
  const uint16_t pixel = BgrTo565(colour);
  // A pen narrower than one pixel still draws one, as the Windows pen does.
  const int32_t w = std::clamp(width, 1, 64);
  // An even pen has its extra pixel to the left and above: width 3 covers -1 to 1, width 4 covers
  // -2 to 1.
  const int32_t lo = -(w / 2), hi = (w - 1) / 2;

  // Far-away end points are brought near the buffer first, so the walk
  // below never runs long; the margin keeps the pen's width inside.
  double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
  const double margin = w + 2.0;
  if (!ClipSegment(fx1, fy1, fx2, fy2, -margin, -margin, back.width + margin, back.height + margin))
    return;
  int32_t ax = static_cast<int32_t>(std::lround(fx1)), ay = static_cast<int32_t>(std::lround(fy1));
  const int32_t bx = static_cast<int32_t>(std::lround(fx2)),
                by = static_cast<int32_t>(std::lround(fy2));

  auto plot = [&](int32_t px, int32_t py) {
    for (int32_t oy = lo; oy <= hi; ++oy) {
      const int32_t ty = py + oy;
      if (ty < 0 || ty >= back.height) continue;
      for (int32_t ox = lo; ox <= hi; ++ox) {
        const int32_t tx = px + ox;
        if (tx >= 0 && tx < back.width) back.At(tx, ty) = pixel;
      }
    }
  };

  // Bresenham; like a Windows line, the last point is left out.
  const int32_t dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int32_t stepX = ax < bx ? 1 : -1, stepY = ay < by ? 1 : -1;
  int32_t err = dx + dy;
  // A line whose rounded ends coincide draws nothing. From (0,0) to (4,2) err starts at 2 and the
  // points drawn are (0,0), (1,1), (2,1) and (3,2).
  while (ax != bx || ay != by) {
    plot(ax, ay);
    // Taken once, before err changes, so that both tests judge the same value and one pass can
    // step diagonally.
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      ay += stepY;
    }
  }
}

namespace {

// The rectangle cut to the back buffer.
Rect ClipToBack(const Surface& back, const Rect& r) {
  // A rectangle wholly outside comes back with right <= left or bottom <= top, and the callers'
  // loops then don't run.
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, back.width),
          std::min(r.bottom, back.height)};
}

}  // namespace

void DarkenRect(MediaState& m, const Rect& r) {
  if (!m.hasBackBuffer) return;
  Surface& back = m.backBuffer;
  const Rect c = ClipToBack(back, r);
  for (int32_t y = c.top; y < c.bottom; ++y)
    for (int32_t x = c.left; x < c.right; ++x) {
      const uint16_t p = back.At(x, y);
      // Each channel is divided on its own, rounding down: white (31, 63, 31) becomes (5, 10, 5),
      // and a channel below 6 becomes 0.
      const uint32_t red = ((p >> 11) & 31u) / 6, green = ((p >> 5) & 63u) / 6,
                     blue = (p & 31u) / 6;
      back.At(x, y) = static_cast<uint16_t>((red << 11) | (green << 5) | blue);
    }
}

void DrawFrameRect(MediaState& m, const Rect& r, int32_t colour, int32_t width) {
  if (!m.hasBackBuffer || width <= 0) return;
  Surface& back = m.backBuffer;
  const uint16_t pixel = BgrTo565(colour);
  const Rect c = ClipToBack(back, r);
  for (int32_t y = c.top; y < c.bottom; ++y)
    for (int32_t x = c.left; x < c.right; ++x) {
      // Measured from the uncut rectangle, so a side lying beyond the buffer isn't redrawn along
      // the buffer's edge.
      const bool edge =
          x < r.left + width || x >= r.right - width || y < r.top + width || y >= r.bottom - width;
      if (edge) back.At(x, y) = pixel;
    }
}

void DrawHand(MediaState& m, int32_t x, int32_t y) {
  if (!m.hasBackBuffer) return;
  Surface& back = m.backBuffer;
  for (int32_t row = 0; row < 32; ++row) {
    const char* line = kHandCursorRows[row];
    for (int32_t col = 0; col < 32 && line[col] != '\0'; ++col) {
      if (line[col] == ' ') continue;
      // The hot spot is subtracted so that it, not the picture's corner, lands on (x, y).
      const int32_t px = x - kHandHotX + col, py = y - kHandHotY + row;
      if (px < 0 || py < 0 || px >= back.width || py >= back.height) continue;
      back.At(px, py) = line[col] == 'X' ? 0x0000 : 0xFFFF;
    }
  }
}

}  // namespace tavlo
