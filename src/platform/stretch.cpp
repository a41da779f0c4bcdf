// The plain per-pixel stretch of the back buffer, and the faster one beside it.
#include "platform/stretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // One pixel more at the end, so that every tap can blend without a
  // branch (a weight of 0 gives the pixel itself, exactly).
  // The channels spread 16 bits apart, so that one multiply weighs all
  // three.
  const auto sw = static_cast<size_t>(back.width);
  st.wide.resize(sw + 1);
  uint64_t* wide = st.wide.data();
  for (size_t sx = 0; sx < sw; ++sx) {
    const uint64_t c = XrgbOf565(src[sx]);
    wide[sx] = (c & 0xFF0000u) << 16 | (c & 0xFF00u) << 8 | (c & 0xFFu);
  }
  wide[sw] = wide[sw - 1];
  const Tap* taps = st.xTaps.data();
  size_t x = 0;
#if defined(__SSE2__)
  // Two pixels at a time, a channel per 16-bit lane: every product stays
  // below 65536.
  const __m128i round = _mm_set1_epi16(128), whole = _mm_set1_epi16(256);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto lanes = [wide](int32_t i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(wide + i));
  };
  for (; x + 2 <= w; x += 2) {
    const Tap t0 = taps[x], t1 = taps[x + 1];
    const __m128i a = _mm_unpacklo_epi64(lanes(t0.a), lanes(t1.a));
    const __m128i b = _mm_unpacklo_epi64(lanes(t0.a + 1), lanes(t1.a + 1));
    const __m128i wb = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(t0.w)),
                                          _mm_set1_epi16(static_cast<int16_t>(t1.w)));
    const __m128i wa = _mm_sub_epi16(whole, wb);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
    v = _mm_srli_epi16(_mm_add_epi16(v, round), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_packus_epi16(v, v), opaque));
  }
#endif
  for (; x < w; ++x) {
    const Tap t = taps[x];
    const uint64_t v = (wide[t.a] * (256 - t.w) + wide[t.a + 1] * t.w + 0x0000008000800080u) >> 8;
    out[x] = 0xFF000000u |
             static_cast<uint32_t>((v >> 16 & 0xFF0000u) | (v >> 8 & 0xFF00u) | (v & 0xFFu));
  }
  return out;
}

int BytesPerPixel(PixelKind kind) {
  return kind == PixelKind::Xrgb8888 || kind == PixelKind::Table32 ? 4 : 2;
}

// The back-buffer row picture row y shows (nearest), or its first tap.
int32_t SourceRow(const StretchState& st, int32_t y) {
  return st.mode == ScaleMode::Nearest ? static_cast<int32_t>(int64_t{y} * st.srcH / st.pic.h)
                                       : st.yTaps[static_cast<size_t>(y)].a;
}

// One picture row of the nearest picture.
void DrawNearestRow(StretchState& st, const Surface& back, int32_t y, uint8_t* out, PixelKind kind,
                    const uint32_t* table) {
  const int32_t sw = back.width;
  const uint16_t* src = &back.pixels[static_cast<size_t>(SourceRow(st, y)) * sw];
  const int32_t* columns = st.columns.data();
  if (BytesPerPixel(kind) == 4) {
    // Convert the source row once, then spread it over the picture row.
    st.row.resize(static_cast<size_t>(sw));
    if (kind == PixelKind::Xrgb8888) {
      for (int32_t sx = 0; sx < sw; ++sx) st.row[static_cast<size_t>(sx)] = XrgbOf565(src[sx]);
    } else {
      for (int32_t sx = 0; sx < sw; ++sx) st.row[static_cast<size_t>(sx)] = table[src[sx]];
    }
    auto* o = reinterpret_cast<uint32_t*>(out);
    for (int32_t x = 0; x < st.pic.w; ++x) o[x] = st.row[static_cast<size_t>(columns[x])];
  } else if (kind == PixelKind::Rgb565) {
    auto* o = reinterpret_cast<uint16_t*>(out);
    for (int32_t x = 0; x < st.pic.w; ++x) o[x] = src[columns[x]];
  } else {
    auto* o = reinterpret_cast<uint16_t*>(out);
    for (int32_t x = 0; x < st.pic.w; ++x) o[x] = static_cast<uint16_t>(table[src[columns[x]]]);
  }
}

void DrawSmoothRow(StretchState& st, const Surface& back, int32_t y, uint8_t* out, PixelKind kind,
                   const uint32_t* table) {
  const Tap t = st.yTaps[static_cast<size_t>(y)];
  const auto w = static_cast<size_t>(st.pic.w);
  const uint32_t* row = FilteredRow(st, back, t.a);
  // Most picture rows lie inside one prescaled row: a copy, no blend.
  if (t.w) {
    const uint32_t* below = FilteredRow(st, back, t.a + 1);
    st.blended.resize(w);
    uint32_t* blend = st.blended.data();
    for (size_t x = 0; x < w; ++x) blend[x] = Lerp(row[x], below[x], t.w);
    row = blend;
  }
  switch (kind) {
    case PixelKind::Xrgb8888:
      std::memcpy(out, row, w * sizeof(uint32_t));
      break;
    case PixelKind::Table32:
      for (size_t x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(out)[x] = table[Rgb565Of(row[x])];
      break;
    case PixelKind::Rgb565:
      for (size_t x = 0; x < w; ++x)
        reinterpret_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(Rgb565Of(row[x]));
      break;
    case PixelKind::Table16:
      for (size_t x = 0; x < w; ++x)
        reinterpret_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(table[Rgb565Of(row[x])]);
      break;
  }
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

RowSpan MarkChangedRows(StretchState& st, const Surface& back, const PictureRect& pic,
                        ScaleMode mode) {
  RowSpan span;
  const int32_t sw = back.width, sh = back.height;
  st.dirty.clear();
  if (pic.w <= 0 || pic.h <= 0 || sw <= 0 || sh <= 0) return span;
  mode = EffectiveScale(mode, pic, sw, sh);
  if (!st.valid || !(st.pic == pic) || st.srcW != sw || st.srcH != sh || st.mode != mode) {
    st.valid = false;
    st.pic = pic;
    st.srcW = sw;
    st.srcH = sh;
    st.mode = mode;
    st.columns.clear();
    st.xTaps.clear();
    st.yTaps.clear();
    if (mode == ScaleMode::Nearest) {
      st.columns.resize(static_cast<size_t>(pic.w));
      for (int32_t x = 0; x < pic.w; ++x)
        st.columns[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{x} * sw / pic.w);
    } else {
      const Prescale k = mode == ScaleMode::Sharp ? PrescaleFor(pic, sw, sh) : Prescale{};
      st.xTaps = FilterTaps(sw, k.x, pic.w);
      st.yTaps = FilterTaps(sh, k.y, pic.h);
      st.filtered.resize(static_cast<size_t>(pic.w) * 2);
    }
    st.shown.assign(static_cast<size_t>(sh), 0);
  }
  st.changed.resize(static_cast<size_t>(sh));
  for (int32_t sy = 0; sy < sh; ++sy) {
    const uint64_t hash = RowHash(&back.pixels[static_cast<size_t>(sy) * sw], sw);
    uint64_t& shown = st.shown[static_cast<size_t>(sy)];
    st.changed[static_cast<size_t>(sy)] = !st.valid || hash != shown;
    shown = hash;
  }
  st.dirty.assign(static_cast<size_t>(pic.h), 0);
  bool any = false;
  for (int32_t y = 0; y < pic.h; ++y) {
    bool d = false;
    if (mode == ScaleMode::Nearest) {
      d = st.changed[static_cast<size_t>(SourceRow(st, y))] != 0;
    } else {
      const Tap t = st.yTaps[static_cast<size_t>(y)];
      d = st.changed[static_cast<size_t>(t.a)] || (t.w && st.changed[static_cast<size_t>(t.a + 1)]);
    }
    if (!d) continue;
    st.dirty[static_cast<size_t>(y)] = 1;
    if (!any) span.first = y;
    span.last = y + 1;
    any = true;
  }
  st.valid = true;
  st.filteredRow[0] = st.filteredRow[1] = -1;
  return span;
}

void DrawPictureRows(StretchState& st, const Surface& back, int32_t first, int32_t last,
                     uint8_t* out, int32_t pitch, PixelKind kind, const uint32_t* table) {
  const size_t rowBytes = static_cast<size_t>(st.pic.w) * BytesPerPixel(kind);
  for (int32_t y = first; y < last; ++y) {
    uint8_t* row = out + static_cast<size_t>(y - first) * pitch;
    if (st.mode != ScaleMode::Nearest) {
      DrawSmoothRow(st, back, y, row, kind, table);
    } else if (y > first && SourceRow(st, y) == SourceRow(st, y - 1)) {
      // A row that shows the same as the one above is copied whole.
      std::memcpy(row, row - pitch, rowBytes);
    } else {
      DrawNearestRow(st, back, y, row, kind, table);
    }
  }
}

RowSpan StretchChangedRows(StretchState& st, const Surface& back, const PictureRect& pic,
                           uint8_t* window, int32_t pitch, PixelKind kind, const uint32_t* table,
                           ScaleMode mode) {
  const RowSpan span = MarkChangedRows(st, back, pic, mode);
  uint8_t* dst = window + static_cast<size_t>(pic.y) * pitch +
                 static_cast<size_t>(pic.x) * static_cast<size_t>(BytesPerPixel(kind));
  for (int32_t y = span.first; y < span.last;) {
    if (!st.dirty[static_cast<size_t>(y)]) {
      ++y;
      continue;
    }
    int32_t end = y + 1;
    while (end < span.last && st.dirty[static_cast<size_t>(end)]) ++end;
    DrawPictureRows(st, back, y, end, dst + static_cast<size_t>(y) * pitch, pitch, kind, table);
    y = end;
  }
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
