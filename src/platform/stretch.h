// The presentation's stretch: the 16-bit back buffer scaled into the
// picture rectangle of a window's pixels. Only rows that changed since the
// last presentation are converted again; a frame where only the scrolling
// message moved costs a few rows, not the whole screen.
//
// Sharp scaling is what a graphics card does with a whole-number
// nearest-neighbour prescale followed by linear filtering: strokes stay
// even and edges crisp at any ratio. Here it is done in one separable pass,
// since the prescaled picture's neighbours are mostly the same pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/letterbox.h"
#include "platform/platform.h"

namespace tavlo {

// How window pixels are made from RGB565.
enum class PixelKind {
  Xrgb8888,  // 32-bit, red in bits 16-23: a few shifts
  Table32,   // other 32-bit formats, through the table
  Rgb565,    // the back buffer's own format
  Table16,   // other 16-bit formats, through the table
};

// The whole-number prescale of sharp scaling, per axis (at least 1).
struct Prescale {
  int32_t x = 1, y = 1;
};
Prescale PrescaleFor(const PictureRect& pic, int32_t srcW, int32_t srcH);

// The mode actually drawn: sharp scaling of a picture less than twice the
// back buffer's height would be plain linear filtering, a blur; such
// pictures (640 x 480 among them) are drawn nearest.
ScaleMode EffectiveScale(ScaleMode mode, const PictureRect& pic, int32_t srcW, int32_t srcH);

// One output column's (or row's) source: pixel `a`, blended with a + 1 by
// weight w / 256.
struct Tap {
  int32_t a = 0;
  uint32_t w = 0;
};
// The taps of linear filtering from `prescaled` (a whole-number multiple
// `k` of a source `src` long) onto `out` pixels, sampling at pixel centres
// as a graphics card does, the edges clamped.
std::vector<Tap> FilterTaps(int32_t src, int32_t k, int32_t out);

struct StretchState {
  // A hash of each back-buffer row as last presented: a few kilobytes where
  // a copy of the buffer would take as much again as the buffer.
  std::vector<uint64_t> shown;
  bool valid = false;  // false: everything is drawn again
  PictureRect pic;
  int32_t srcW = 0, srcH = 0;
  std::vector<int32_t> columns;  // picture x -> back-buffer x
  std::vector<uint32_t> row;     // one back-buffer row in the window's format
  // The smooth modes.
  ScaleMode mode = ScaleMode::Nearest;
  std::vector<Tap> xTaps, yTaps;
  std::vector<uint8_t> changed;    // per back-buffer row, this frame
  std::vector<uint8_t> dirty;      // per picture row, this frame
  std::vector<uint32_t> filtered;  // two back-buffer rows filtered across
  std::vector<uint32_t> blended;   // a picture row between two of them
  std::vector<uint64_t> wide;      // one back-buffer row, a channel per 16 bits
  int32_t filteredRow[2] = {-1, -1};
};

// Rows [first, last) of the picture that were written; empty when nothing
// changed.
struct RowSpan {
  int32_t first = 0, last = 0;
};

// `window` points at the window's top-left pixel, `pitch` bytes a row. The
// table maps RGB565 to window pixels for the Table kinds (65536 entries).
RowSpan StretchChangedRows(StretchState& state, const Surface& back, const PictureRect& pic,
                           uint8_t* window, int32_t pitch, PixelKind kind, const uint32_t* table,
                           ScaleMode mode = ScaleMode::Nearest);

// The two halves of StretchChangedRows, for a window drawn a strip at a
// time: which picture rows must be drawn again (state.dirty, per picture
// row; every row after a reset), then rows [first, last) drawn into `out`,
// whose first row is picture row `first`.
RowSpan MarkChangedRows(StretchState& state, const Surface& back, const PictureRect& pic,
                        ScaleMode mode);
void DrawPictureRows(StretchState& state, const Surface& back, int32_t first, int32_t last,
                     uint8_t* out, int32_t pitch, PixelKind kind, const uint32_t* table);

// The plain version: every picture pixel from its back-buffer pixel, as
// XRGB8888, into a buffer of outW x outH.
void StretchReference(const Surface& back, const PictureRect& pic, int32_t outW,
                      std::vector<uint32_t>& out);

// RGB565 to XRGB8888 with the bits spread as the display does.
inline uint32_t XrgbOf565(uint32_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

}  // namespace tavlo
