#include "platform/stretch.h"

#include <algorithm>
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

// XRGB8888 blended a -> b by w / 256, rounded.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8 & 0xFF00FFu;
  const uint32_t g = ((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8 & 0xFF00u;
  return 0xFF000000u | rb | g;
}

inline uint32_t Rgb565Of(uint32_t xrgb) {
  return (xrgb >> 8 & 0xF800u) | (xrgb >> 5 & 0x07E0u) | (xrgb >> 3 & 0x001Fu);
}

// Back-buffer row sy filtered across into the picture's width, kept in one
// of two slots (a picture row blends rows sy and sy + 1, which never share
// a slot).
const uint32_t* FilteredRow(StretchState& st, const Surface& back, int32_t sy) {
  const auto slot = static_cast<size_t>(sy & 1);
  const auto w = static_cast<size_t>(st.pic.w);
  uint32_t* out = st.filtered.data() + slot * w;
  if (st.filteredRow[slot] == sy) return out;
  st.filteredRow[slot] = sy;
  const uint16_t* src = &back.pixels[static_cast<size_t>(sy) * static_cast<size_t>(back.width)];
  st.row.resize(static_cast<size_t>(back.width));
  for (int32_t sx = 0; sx < back.width; ++sx) st.row[static_cast<size_t>(sx)] = XrgbOf565(src[sx]);
  const uint32_t* row = st.row.data();
  for (size_t x = 0; x < w; ++x) {
    const Tap t = st.xTaps[x];
    out[x] = t.w ? Lerp(row[t.a], row[t.a + 1], t.w) : row[t.a];
  }
  return out;
}

RowSpan SmoothChangedRows(StretchState& st, const Surface& back, const PictureRect& pic,
                          uint8_t* window, int32_t pitch, PixelKind kind, const uint32_t* table,
                          ScaleMode mode) {
  RowSpan span;
  const int32_t sw = back.width, sh = back.height;
  if (!st.valid || !(st.pic == pic) || st.srcW != sw || st.srcH != sh || st.mode != mode) {
    st.valid = false;
    st.pic = pic;
    st.srcW = sw;
    st.srcH = sh;
    st.mode = mode;
    const Prescale k = mode == ScaleMode::Sharp ? PrescaleFor(pic, sw, sh) : Prescale{};
    st.xTaps = FilterTaps(sw, k.x, pic.w);
    st.yTaps = FilterTaps(sh, k.y, pic.h);
    st.shown.assign(static_cast<size_t>(sh), 0);
    st.filtered.resize(static_cast<size_t>(pic.w) * 2);
  }
  st.changed.resize(static_cast<size_t>(sh));
  for (int32_t sy = 0; sy < sh; ++sy) {
    const uint64_t hash = RowHash(&back.pixels[static_cast<size_t>(sy) * sw], sw);
    auto& shown = st.shown[static_cast<size_t>(sy)];
    st.changed[static_cast<size_t>(sy)] = !st.valid || hash != shown;
    shown = hash;
  }
  st.filteredRow[0] = st.filteredRow[1] = -1;
  const int bpp = kind == PixelKind::Xrgb8888 || kind == PixelKind::Table32 ? 4 : 2;
  uint8_t* dst = window + static_cast<size_t>(pic.y) * pitch + static_cast<size_t>(pic.x) * bpp;
  bool any = false;
  for (int32_t y = 0; y < pic.h; ++y) {
    const Tap t = st.yTaps[static_cast<size_t>(y)];
    if (!st.changed[static_cast<size_t>(t.a)] &&
        !(t.w && st.changed[static_cast<size_t>(t.a + 1)]))
      continue;
    const uint32_t* a = FilteredRow(st, back, t.a);
    const uint32_t* b = t.w ? FilteredRow(st, back, t.a + 1) : a;
    uint8_t* out = dst + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < pic.w; ++x) {
      const uint32_t v = t.w ? Lerp(a[x], b[x], t.w) : a[x];
      switch (kind) {
        case PixelKind::Xrgb8888:
          reinterpret_cast<uint32_t*>(out)[x] = v;
          break;
        case PixelKind::Table32:
          reinterpret_cast<uint32_t*>(out)[x] = table[Rgb565Of(v)];
          break;
        case PixelKind::Rgb565:
          reinterpret_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(Rgb565Of(v));
          break;
        case PixelKind::Table16:
          reinterpret_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(table[Rgb565Of(v)]);
          break;
      }
    }
    if (!any) span.first = y;
    span.last = y + 1;
    any = true;
  }
  st.valid = true;
  return span;
}

}  // namespace

Prescale PrescaleFor(const PictureRect& pic, int32_t srcW, int32_t srcH) {
  if (srcW <= 0 || srcH <= 0) return {};
  return {std::max<int32_t>(1, pic.w / srcW), std::max<int32_t>(1, pic.h / srcH)};
}

ScaleMode EffectiveScale(ScaleMode mode, const PictureRect& pic, int32_t srcW, int32_t srcH) {
  if (mode == ScaleMode::Sharp && PrescaleFor(pic, srcW, srcH).y < 2) return ScaleMode::Nearest;
  return mode;
}

std::vector<Tap> FilterTaps(int32_t src, int32_t k, int32_t out) {
  std::vector<Tap> taps(static_cast<size_t>(std::max<int32_t>(out, 0)));
  if (src <= 0 || k <= 0 || out <= 0) return taps;
  const int64_t p = int64_t{src} * k, den = 2 * int64_t{out};
  for (int32_t x = 0; x < out; ++x) {
    // The centre of output pixel x in prescaled pixels, less half a pixel:
    // u = ((2x + 1) p - out) / 2 out.
    const int64_t u = (2 * int64_t{x} + 1) * p - out;
    Tap& t = taps[static_cast<size_t>(x)];
    if (u <= 0) continue;  // clamped at the first pixel
    const int64_t i = u / den, rem = u % den;
    if (i >= p - 1) {
      t.a = src - 1;  // clamped at the last
      continue;
    }
    t.a = static_cast<int32_t>(i / k);
    // Neighbours inside one prescaled block are the same pixel.
    if ((i + 1) / k == t.a) continue;
    t.w = static_cast<uint32_t>((rem * 256 + den / 2) / den);
    if (t.w == 256) {
      ++t.a;
      t.w = 0;
    }
  }
  return taps;
}

RowSpan StretchChangedRows(StretchState& st, const Surface& back, const PictureRect& pic,
                           uint8_t* window, int32_t pitch, PixelKind kind, const uint32_t* table,
                           ScaleMode mode) {
  RowSpan span;
  const int32_t sw = back.width, sh = back.height;
  if (pic.w <= 0 || pic.h <= 0 || sw <= 0 || sh <= 0) return span;
  mode = EffectiveScale(mode, pic, sw, sh);
  if (mode != ScaleMode::Nearest)
    return SmoothChangedRows(st, back, pic, window, pitch, kind, table, mode);
  if (!st.valid || !(st.pic == pic) || st.srcW != sw || st.srcH != sh ||
      st.mode != ScaleMode::Nearest) {
    st.valid = false;
    st.mode = ScaleMode::Nearest;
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
