// Pictures are painted with cairo and written as 24-bit Windows bitmaps.
// Pure green (0, 255, 0) is the colour key of every sheet, so it appears only
// where a sprite must be transparent.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

constexpr Rgb kKey{0, 255, 0};

// A whole sheet: every pixel starts as the colour key.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kKey) {}
  Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

using Painter = std::function<void(cairo_t*)>;

// Paints a region fully opaque over `base`. The painter draws in region
// coordinates, or in world coordinates if it translates itself.
void PaintOpaque(Picture& pic, int x, int y, int w, int h, Rgb base, const Painter& paint);

// Paints a colour-keyed sprite: drawn with alpha, then every pixel that is at
// least half covered becomes opaque (composited over `neutral`, the colour
// it will mostly be seen on) and the rest becomes the key. No anti-aliased
// fringe can blend into the key colour.
void PaintKeyed(Picture& pic, int x, int y, int w, int h, Rgb neutral, const Painter& paint);

// 24-bit BI_RGB, bottom-up. False when the file can't be written.
bool WriteBmp(const Picture& pic, const std::string& path);

// True for colours the 16-bit display turns into the key (RGB565 0x07E0).
inline bool MapsToKey(Rgb c) { return (c.r >> 3) == 0 && (c.g >> 2) == 63 && (c.b >> 3) == 0; }

// --- small cairo helpers ---
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Bold Liberation Sans text whose ink is centred on (cx, cy).
void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                 Rgb outline, double outlineWidth);
// Bold Liberation Sans text stretched so that its ink fills the box (x, y,
// w, h) exactly, the outline reaching outlineWidth beyond it.
void FittedText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                Rgb fill, Rgb outline, double outlineWidth);
Rgb Mix(Rgb a, Rgb b, double t);

}  // namespace assetgen
