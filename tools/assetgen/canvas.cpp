/*
 * Painters draw on a temporary cairo surface, and its pixels are then copied into a region of a
 * Picture, either opaque over a base colour or reduced to solid pixels and the colour key. Both
 * routes pass visible colours through the same key check, so a hole appears only where coverage is
 * low. The finished Picture is serialised in memory and written as one bitmap. The drawing helpers
 * work on any cairo context and are meant to be called from inside a painter.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Shared between the two paint modes: runs the painter on an ARGB surface.
cairo_surface_t* Render(int w, int h, const Painter& paint, const Rgb* base) {
  // The caller owns the returned surface and must destroy it. Without a base it starts fully
  // transparent, which is what gives PaintKeyed its coverage.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  if (base) {
    SetColour(cr, *base);
    cairo_paint(cr);
  }
  // Transforms, clips and colours set by the painter are undone here.
  cairo_save(cr);
  paint(cr);
  cairo_restore(cr);
  cairo_destroy(cr);
  // Pending drawing has to reach memory before the callers read the raw pixels.
  cairo_surface_flush(s);
  return s;
}

// A colour that is meant to be seen must never decode to the key.
Rgb AvoidKey(Rgb c) {
  // 8 is the smallest red that survives the 5-bit cut: (3, 254, 5) would become the key, (8, 254,
  // 5) does not.
  if (MapsToKey(c)) c.r = 8;
  return c;
}

}  // namespace

// The region must lie inside the picture, since At does no bounds check.
void PaintOpaque(Picture& pic, int x, int y, int w, int h, Rgb base, const Painter& paint) {
  cairo_surface_t* s = Render(w, h, paint, &base);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < h; ++j) {
    // Stride counts bytes, so the row is found before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(j) * stride);
    for (int i = 0; i < w; ++i) {
      const uint32_t p = row[i];
      // Over an opaque base every pixel stays opaque, so no unpremultiply.
      Rgb c{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
      pic.At(x + i, y + j) = AvoidKey(c);
    }
  }
  cairo_surface_destroy(s);
}

void PaintKeyed(Picture& pic, int x, int y, int w, int h, Rgb neutral, const Painter& paint) {
  cairo_surface_t* s = Render(w, h, paint, nullptr);
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < h; ++j) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(j) * stride);
    for (int i = 0; i < w; ++i) {
      const uint32_t p = row[i];
      const int a = static_cast<int>(p >> 24);
      // Alpha 127 becomes a hole, 128 a solid pixel.
      if (a < 128) {
        pic.At(x + i, y + j) = kKey;
        continue;
      }
      // Cairo's channels are already multiplied by alpha, so only the neutral is weighted.
      // Half-covered white (a 128, channel 128) over neutral 100 gives 128 + 127 * 100 / 255 =
      // 177.
      auto over = [&](int premul, int n) {
        return static_cast<uint8_t>(std::min(255, premul + (255 - a) * n / 255));
      };
      Rgb c{over(static_cast<int>((p >> 16) & 0xFF), neutral.r),
            over(static_cast<int>((p >> 8) & 0xFF), neutral.g),
            over(static_cast<int>(p & 0xFF), neutral.b)};
      pic.At(x + i, y + j) = AvoidKey(c);
    }
  }
  cairo_surface_destroy(s);
}

bool WriteBmp(const Picture& pic, const std::string& path) {
  // Rows are padded to a multiple of four bytes: width 453 needs 1359 and takes 1360. The padding
  // stays zero from the vector's fill.
  const int rowBytes = (pic.width * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(pic.height);
  std::vector<uint8_t> out(54 + imageSize, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // Writing byte by byte keeps the header little-endian on any host.
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(pic.width));
  put32(22, static_cast<uint32_t>(pic.height));  // positive: bottom-up
  put16(26, 1);
  put16(28, 24);
  put32(30, 0);  // BI_RGB
  put32(34, imageSize);
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < pic.height; ++y) {
    // Picture row 0 goes last in the file.
    uint8_t* row = out.data() + 54 + static_cast<size_t>(pic.height - 1 - y) * rowBytes;
    for (int x = 0; x < pic.width; ++x) {
      const Rgb c = pic.pixels[static_cast<size_t>(y) * pic.width + x];
      row[x * 3] = c.b;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.r;
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first so the file is closed even after a short write; its own failure counts too,
  // as buffered data may be flushed only then.
  return std::fclose(f) == 0 && ok;
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  SetColour(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Only adds the path; the caller fills or strokes it. Cairo joins the four corner arcs with the
// straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps a line from being drawn from an earlier current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                 Rgb outline, double outlineWidth) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The bearing is the gap from the pen to the ink. With width 10, bearing 1 and cx 50 the pen
  // goes to 44 and the ink spans 45 to 55.
  const double x = cx - e.width / 2 - e.x_bearing;
  const double y = cy - e.height / 2 - e.y_bearing;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (outlineWidth > 0) {
    SetColour(cr, outline);
    // The stroke straddles the outline and the fill covers its inner half, so twice the width
    // leaves outlineWidth showing.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, fill);
  cairo_fill(cr);
}

void FittedText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                Rgb fill, Rgb outline, double outlineWidth) {
  cairo_save(cr);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // The size cancels out in the scale below: ink 200 wide in a box of 50 is scaled by 0.25.
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / e.width, h / e.height);
  cairo_new_path(cr);
  cairo_move_to(cr, -e.x_bearing, -e.y_bearing);
  cairo_text_path(cr, text.c_str());
  // Restoring before the stroke keeps the outline equally thick in both directions, however much
  // the letters are stretched.
  cairo_restore(cr);  // the path stays, in device space
  if (outlineWidth > 0) {
    SetColour(cr, outline);
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, fill);
  cairo_fill(cr);
}

// t runs from 0 (all a) to 1 (all b); beyond that a channel can leave the byte range. From 200 to
// 100 at 0.25 gives 175.
Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](uint8_t u, uint8_t v) { return static_cast<uint8_t>(std::lround(u + (v - u) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

}  // namespace assetgen
