// The plain per-pixel stretch of the back buffer, and the faster one beside it.
#include "platform/stretch.h"

#include <cstring>

namespace tavlo {

namespace {

// Each step is a bijection of the running value, so a row that differs in
// one 64-bit word always hashes differently; rows that differ in several
// collide once in 2^64.
uint64_t RowHash(const uint16_t* row, int32_t count) {
  uint64_t h = 0xCBF29CE484222325u;
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t w = 0;
    std::memcpy(&w, row + i, sizeof w);
    h = (h ^ w) * 0x100000001B3u;
  }
  for (; i < count; ++i) h = (h ^ row[i]) * 0x100000001B3u;
  return h;
}

}  // namespace

RowSpan StretchChangedRows(StretchState& st, const Surface& back, const PictureRect& pic,
                           uint8_t* window, int32_t pitch, PixelKind kind, const uint32_t* table) {
  RowSpan span;
  const int32_t sw = back.width, sh = back.height;
  if (pic.w <= 0 || pic.h <= 0 || sw <= 0 || sh <= 0) return span;
  if (!st.valid || !(st.pic == pic) || st.srcW != sw || st.srcH != sh) {
    st.valid = false;
    st.pic = pic;
    st.srcW = sw;
    st.srcH = sh;
    st.columns.resize(static_cast<size_t>(pic.w));
    for (int32_t x = 0; x < pic.w; ++x)
      st.columns[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{x} * sw / pic.w);
    st.shown.assign(static_cast<size_t>(sh), 0);
  }
  const int bpp = kind == PixelKind::Xrgb8888 || kind == PixelKind::Table32 ? 4 : 2;
  uint8_t* dst = window + static_cast<size_t>(pic.y) * pitch + static_cast<size_t>(pic.x) * bpp;
  int32_t lastSource = -1;  // the back-buffer row the previous picture row showed
  bool lastDrawn = false;
  bool any = false;
  for (int32_t y = 0; y < pic.h; ++y) {
    const auto sy = static_cast<int32_t>(int64_t{y} * sh / pic.h);
    const uint16_t* src = &back.pixels[static_cast<size_t>(sy) * sw];
    uint8_t* out = dst + static_cast<size_t>(y) * pitch;
    if (sy == lastSource) {
      // Rows that repeat are copied whole.
      if (lastDrawn) std::memcpy(out, out - pitch, static_cast<size_t>(pic.w) * bpp);
    } else {
      lastSource = sy;
      const uint64_t hash = RowHash(src, sw);
      lastDrawn = !st.valid || hash != st.shown[static_cast<size_t>(sy)];
      if (lastDrawn) {
        st.shown[static_cast<size_t>(sy)] = hash;
        if (bpp == 4) {
          // Convert the source row once, then spread it over the picture row.
          st.row.resize(static_cast<size_t>(sw));
          if (kind == PixelKind::Xrgb8888) {
            for (int32_t sx = 0; sx < sw; ++sx)
              st.row[static_cast<size_t>(sx)] = XrgbOf565(src[sx]);
          } else {
            for (int32_t sx = 0; sx < sw; ++sx) st.row[static_cast<size_t>(sx)] = table[src[sx]];
          }
          auto* o = reinterpret_cast<uint32_t*>(out);
          for (int32_t x = 0; x < pic.w; ++x)
            o[x] = st.row[static_cast<size_t>(st.columns[static_cast<size_t>(x)])];
        } else if (kind == PixelKind::Rgb565) {
          auto* o = reinterpret_cast<uint16_t*>(out);
          for (int32_t x = 0; x < pic.w; ++x) o[x] = src[st.columns[static_cast<size_t>(x)]];
        } else {
          auto* o = reinterpret_cast<uint16_t*>(out);
          for (int32_t x = 0; x < pic.w; ++x)
            o[x] = static_cast<uint16_t>(table[src[st.columns[static_cast<size_t>(x)]]]);
        }
      }
    }
    if (lastDrawn) {
      if (!any) span.first = y;
      span.last = y + 1;
      any = true;
    }
  }
  st.valid = true;
  return span;
}

void StretchReference(const Surface& back, const PictureRect& pic, int32_t outW,
                      std::vector<uint32_t>& out) {
  for (int32_t y = 0; y < pic.h; ++y) {
    for (int32_t x = 0; x < pic.w; ++x) {
      const int64_t bx = int64_t{x} * back.width / pic.w;
      const int64_t by = int64_t{y} * back.height / pic.h;
      out[static_cast<size_t>(pic.y + y) * outW + static_cast<size_t>(pic.x + x)] =
          XrgbOf565(back.pixels[static_cast<size_t>(by * back.width + bx)]);
    }
  }
}

}  // namespace tavlo
