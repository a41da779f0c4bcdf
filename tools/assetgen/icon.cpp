#include "icon.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace assetgen {

namespace {

constexpr double kUnits = 256;  // the drawing's own coordinates

void Rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Turf with the oval of the track, a gold horseshoe over it, and two saddle
// cloths for the pair that pays. Small sizes keep only what still reads.
void DrawIcon(cairo_t* cr, int size) {
  cairo_scale(cr, size / kUnits, size / kUnits);
  Rounded(cr, 8, 8, 240, 240, 40);
  cairo_set_source_rgb(cr, 0.13, 0.45, 0.18);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.22, 0.08);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);

  // The track: a brown oval ring with white rails.
  cairo_save(cr);
  cairo_translate(cr, 128, 128);
  cairo_scale(cr, 1.0, 0.62);
  cairo_arc(cr, 0, 0, 96, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.62, 0.45, 0.27);
  cairo_set_line_width(cr, 30);
  cairo_stroke(cr);
  if (size >= 32) {
    for (double r : {81.0, 111.0}) {
      cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.96, 0.96, 0.93);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);

  // The horseshoe, open end down, with its nail holes.
  cairo_save(cr);
  cairo_translate(cr, 128, 124);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 54, M_PI * 0.80, M_PI * 2.20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.35, 0.25, 0.05);
  cairo_set_line_width(cr, 36);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.98, 0.78, 0.22);
  cairo_set_line_width(cr, 28);
  cairo_stroke(cr);
  if (size >= 48) {
    for (int k = 0; k < 7; ++k) {
      const double a = M_PI * (0.95 + k * 1.1 / 6);
      cairo_arc(cr, 54 * std::cos(a), 54 * std::sin(a), 4.5, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.35, 0.25, 0.05);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);

  // The paying pair: two cloths, red and blue, below the shoe.
  if (size >= 22) {
    const double cloth[2][3] = {{0.85, 0.12, 0.12}, {0.12, 0.30, 0.85}};
    for (int i = 0; i < 2; ++i) {
      Rounded(cr, 84 + i * 52, 176, 36, 44, 6);
      cairo_set_source_rgb(cr, cloth[i][0], cloth[i][1], cloth[i][2]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
  }
}

// The window's icon as a 32-bit bitmap with its alpha: the one picture file
// the game itself can read without an image library.
bool WriteBitmapIcon(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* px = cairo_image_surface_get_data(s);
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t header = 14 + 108, image = static_cast<uint32_t>(w * h * 4);
  put(0x4D42, 2);  // "BM"
  put(header + image, 4);
  put(0, 4);
  put(header, 4);
  put(108, 4);  // BITMAPV4HEADER: the masks, alpha among them
  put(static_cast<uint32_t>(w), 4);
  put(static_cast<uint32_t>(h), 4);  // bottom-up
  put(1, 2);
  put(32, 2);
  put(3, 4);  // BI_BITFIELDS
  put(image, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  put(0x00FF0000, 4);
  put(0x0000FF00, 4);
  put(0x000000FF, 4);
  put(0xFF000000, 4);
  put(0x73524742, 4);                             // "sRGB"
  for (int i = 0; i < 48; ++i) out.push_back(0);  // end points and gamma, unused
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, px + y * stride + x * 4, 4);
      // Cairo's pixels are premultiplied; the bitmap's are not.
      const uint32_t a = v >> 24;
      auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, c * 255 / a); };
      put((a << 24) | (channel((v >> 16) & 255) << 16) | (channel((v >> 8) & 255) << 8) |
              channel(v & 255),
          4);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteIcons(const std::string& dir) {
  for (int size : kIconSizes) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    DrawIcon(cr, size);
    cairo_destroy(cr);
    const std::string path = dir + "tavlo-" + std::to_string(size) + ".png";
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (ok && size == kWindowIconSize) ok = WriteBitmapIcon(s, dir + "tavlo.bmp");
    cairo_surface_destroy(s);
    if (!ok) {
      std::fprintf(stderr, "tavlo-assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  const std::string svg = dir + "tavlo.svg";
  cairo_surface_t* s = cairo_svg_surface_create(svg.c_str(), kUnits, kUnits);
  cairo_t* cr = cairo_create(s);
  DrawIcon(cr, static_cast<int>(kUnits));
  cairo_destroy(cr);
  cairo_surface_finish(s);
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "tavlo-assetgen: cannot write %s\n", svg.c_str());
  return ok;
}

}  // namespace assetgen
