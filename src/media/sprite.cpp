// DrawSprite, the workhorse: a clipped, colour-keyed copy of a rectangle of
// a sheet into the back buffer; and ColorToPixel, which makes the key.
#include <cmath>

#include "data/random.h"
#include "media/media.h"

namespace tavlo {

namespace {

bool Fits16(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace

uint32_t ColorToPixel(const MediaState& m, uint8_t red, uint8_t green, uint8_t blue) {
  auto part = [](uint8_t c, uint32_t mask) -> uint32_t {
    double scaled = RoundHalfEven(static_cast<double>(c) / 255.0 * static_cast<double>(mask));
    return static_cast<uint32_t>(scaled) & mask;
  };
  return part(red, m.redMask) + part(green, m.greenMask) + part(blue, m.blueMask);
}

void DrawSprite(MediaState& m, const Sheet& sheet, int16_t x, int16_t y, int16_t w, int16_t h,
                int16_t sx, int16_t sy) {
  const Surface* src = sheet.surface.get();
  Surface& dst = m.backBuffer;
  if (!src || !m.hasBackBuffer) return;
  const int32_t backW = m.backWidth;
  const int32_t backH = m.backHeight;

  // The clipping steps work in 16-bit values; a step whose result leaves
  // that range is skipped.
  int32_t dx = x, dy = y;
  int32_t left = sx, top = sy;
  int32_t right = sx + w, bottom = sy + h;
  if (!Fits16(right) || !Fits16(bottom)) return;
  if (x < 0) {
    dx = 0;
    int32_t v = sx + -static_cast<int32_t>(x);
    if (Fits16(v)) left = v;
    if (left >= right) return;
  }
  if (y < 0) {
    dy = 0;
    int32_t v = sy + -static_cast<int32_t>(y);
    if (Fits16(v)) top = v;
    if (top >= bottom) return;
  }
  if (x + w > backW) {
    int32_t v = sx + (backW - x);
    if (Fits16(v)) right = v;
  }
  if (y + h > backH) {
    int32_t v = sy + (backH - y);
    if (Fits16(v)) bottom = v;
  }
  if (right <= 0 || bottom <= 0) return;

  // The copy itself is refused whole when the source rectangle is empty,
  // inverted or not inside the sheet, or the destination leaves the buffer.
  if (right <= left || bottom <= top) return;
  if (left < 0 || top < 0 || right > src->width || bottom > src->height) return;
  const int32_t cw = right - left, ch = bottom - top;
  if (dx < 0 || dy < 0 || dx + cw > dst.width || dy + ch > dst.height) return;

  m.spriteBytes += static_cast<uint64_t>(cw) * static_cast<uint64_t>(ch) * sizeof(uint16_t);
  const bool keyed = src->keyed;
  const uint16_t key = src->colorKey;
  for (int32_t row = 0; row < ch; ++row) {
    const uint16_t* s = &src->pixels[static_cast<size_t>(top + row) * src->width + left];
    uint16_t* d = &dst.pixels[static_cast<size_t>(dy + row) * dst.width + dx];
    if (!keyed) {
      std::copy(s, s + cw, d);
      continue;
    }
    // A select rather than a branch, so the loop runs eight or more pixels
    // at a time; a keyed pixel writes back what was there.
    for (int32_t col = 0; col < cw; ++col) d[col] = s[col] != key ? s[col] : d[col];
  }
}

}  // namespace tavlo
