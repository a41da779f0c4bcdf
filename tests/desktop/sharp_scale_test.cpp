// Sharp and linear scaling against a plain reference: the picture
// prescaled by whole numbers, pixel for pixel, then sampled bilinearly at
// each output pixel's centre in floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/letterbox.h"
#include "platform/stretch.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

// Output pixels, XRGB8888, outW x outH.
std::vector<uint32_t> Reference(const Surface& back, const PictureRect& pic, int32_t outW,
                                int32_t outH, Prescale k) {
  // Size of the enlarged picture. With k.x = 2, enlarged columns 0 and 1 both copy source column
  // 0, so blending can only happen where two source pixels meet.
  const int32_t pw = back.width * k.x, ph = back.height * k.y;
  std::vector<uint32_t> prescaled(static_cast<size_t>(pw) * ph);
  for (int32_t j = 0; j < ph; ++j)
    for (int32_t i = 0; i < pw; ++i)
      prescaled[static_cast<size_t>(j) * pw + i] = XrgbOf565(back.At(i / k.x, j / k.y));
  // The bars keep the value 0 in all four bytes, while picture pixels get 0xFF in the top byte.
  // The comparison looks at that byte too, so a pixel drawn outside the picture shows up.
  std::vector<uint32_t> out(static_cast<size_t>(outW) * outH, 0);
  for (int32_t y = 0; y < pic.h; ++y) {
    // Maps the centre of an output row to a position between enlarged row centres. With 768 rows
    // shown on 1080, y = 0 gives 0.356 - 0.5 = -0.144, which is clamped to row 0, and y = 1 gives
    // 0.567, a blend of rows 0 and 1.
    const double v = std::clamp((y + 0.5) * ph / pic.h - 0.5, 0.0, ph - 1.0);
    // On the last row v is ph - 1, so j0 + 1 would lie outside the picture. The min makes both
    // samples the same row.
    const int32_t j0 = static_cast<int32_t>(v), j1 = std::min(j0 + 1, ph - 1);
    const double fv = v - j0;
    for (int32_t x = 0; x < pic.w; ++x) {
      const double u = std::clamp((x + 0.5) * pw / pic.w - 0.5, 0.0, pw - 1.0);
      const int32_t i0 = static_cast<int32_t>(u), i1 = std::min(i0 + 1, pw - 1);
      const double fu = u - i0;
      uint32_t px = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        auto c = [&](int32_t i, int32_t j) {
          return static_cast<double>(prescaled[static_cast<size_t>(j) * pw + i] >> shift & 255);
        };
        const double top = c(i0, j0) * (1 - fu) + c(i1, j0) * fu;
        const double bottom = c(i0, j1) * (1 - fu) + c(i1, j1) * fu;
        // A weighted mean of values in 0..255 stays in that range, so the rounded result cannot
        // spill into the next channel.
        px |= static_cast<uint32_t>(std::lround(top * (1 - fv) + bottom * fv)) << shift;
      }
      out[static_cast<size_t>(pic.y + y) * outW + static_cast<size_t>(pic.x + x)] = px;
    }
  }
  return out;
}

// Largest difference in any byte of any pixel. The bytes are cast to int before subtracting
// because unsigned values would wrap; b must be at least as long as a.
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16, 24})
      most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 255) -
                                     static_cast<int>(b[i] >> shift & 255)));
  return most;
}

// Draws into a new zeroed buffer on every call, while st remembers the picture from earlier calls.
// With a used st, rows that did not change are therefore left at zero in the result; a complete
// image needs a fresh StretchState.
std::vector<uint32_t> Scaled(StretchState& st, const Surface& back, const PictureRect& pic,
                             int32_t w, int32_t h, ScaleMode mode, RowSpan* rows = nullptr) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
  const RowSpan r = StretchChangedRows(st, back, pic, reinterpret_cast<uint8_t*>(out.data()), w * 4,
                                       PixelKind::Xrgb8888, nullptr, mode);
  if (rows) *rows = r;
  return out;
}

TEST(SharpScale, MatchesTheReferenceWithinRounding) {
  struct Case {
    int32_t w, h;
    bool integer;
    ScaleMode mode;
    Prescale k;
  };
  // The prescale is the whole number of times the 496 x 384 picture fits into the output picture:
  // 1080 / 384 = 2.8 gives 2, and 2160 / 384 = 5.6 gives 5. Linear works on the picture as it is,
  // hence {1, 1}.
  const Case cases[] = {
      {1920, 1080, false, ScaleMode::Sharp, {2, 2}}, {3840, 2160, false, ScaleMode::Sharp, {5, 5}},
      {1920, 1080, true, ScaleMode::Sharp, {2, 2}},  {3840, 2160, true, ScaleMode::Sharp, {5, 5}},
      {1024, 768, false, ScaleMode::Sharp, {2, 2}},  {1920, 1080, false, ScaleMode::Linear, {1, 1}},
      {640, 480, false, ScaleMode::Linear, {1, 1}},
  };
  for (const Case& c : cases) {
    const PictureRect pic = LetterboxRect(c.w, c.h, c.integer);
    const Surface back = test::NoisePicture(static_cast<uint32_t>(c.w + c.h));
    if (c.mode == ScaleMode::Sharp) {
      EXPECT_EQ(PrescaleFor(pic, back.width, back.height).x, c.k.x);
      EXPECT_EQ(PrescaleFor(pic, back.width, back.height).y, c.k.y);
    }
    StretchState st;
    RowSpan rows;
    const std::vector<uint32_t> got = Scaled(st, back, pic, c.w, c.h, c.mode, &rows);
    // A fresh state has to draw everything. Rows are counted from the top of the picture, not of
    // the window: with integer scaling at 1920x1080 the picture starts at y 60, yet the span is
    // still 0 to 960.
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.last, pic.h);
    const std::vector<uint32_t> want = Reference(back, pic, c.w, c.h, c.k);
    EXPECT_LE(MaxChannelDifference(got, want), 2) << c.w << "x" << c.h;
    // Within rounding, and without a bias one way in any channel.
    for (int shift : {0, 8, 16}) {
      // The signed differences are summed, so errors up and down cancel. Cutting off fractions
      // instead of rounding would pass the limit of 2 but pull the mean well below zero.
      double sum = 0;
      for (size_t i = 0; i < got.size(); ++i)
        sum += static_cast<int>(got[i] >> shift & 255) - static_cast<int>(want[i] >> shift & 255);
      EXPECT_LT(std::abs(sum / static_cast<double>(got.size())), 0.1)
          << c.w << "x" << c.h << " channel at bit " << shift;
    }
  }
}

TEST(SharpScale, PicturesUnderTwiceTheHeightStayNearestAsBefore) {
  struct Case {
    int32_t w, h;
    ScaleMode want;
  };
  // Twice the height of 384 is 768: a 720 row picture stays Nearest and a 768 row one is the first
  // to become Sharp.
  const Case cases[] = {{640, 480, ScaleMode::Nearest},  {800, 600, ScaleMode::Nearest},
                        {1280, 720, ScaleMode::Nearest}, {1024, 768, ScaleMode::Sharp},
                        {1920, 1080, ScaleMode::Sharp},  {3840, 2160, ScaleMode::Sharp}};
  for (const Case& c : cases) {
    const PictureRect pic = LetterboxRect(c.w, c.h, false);
    EXPECT_EQ(EffectiveScale(ScaleMode::Sharp, pic, 496, 384), c.want) << c.w << "x" << c.h;
    EXPECT_EQ(EffectiveScale(ScaleMode::Linear, pic, 496, 384), ScaleMode::Linear);
    if (c.want != ScaleMode::Nearest) continue;
    const Surface back = test::NoisePicture(9);
    StretchState st;
    std::vector<uint32_t> plain(static_cast<size_t>(c.w) * c.h, 0);
    StretchReference(back, pic, c.w, plain);
    // Nearest copies pixels without blending, so this comparison is exact and has no tolerance.
    EXPECT_EQ(Scaled(st, back, pic, c.w, c.h, ScaleMode::Sharp), plain) << c.w << "x" << c.h;
  }
}

TEST(SharpScale, OnlyRowsThatShowAChangedRowAreDrawnAgain) {
  const int32_t w = 1920, h = 1080;
  const PictureRect pic = LetterboxRect(w, h, false);
  Surface back = test::NoisePicture(3);
  StretchState st;
  std::vector<uint32_t> win = Scaled(st, back, pic, w, h, ScaleMode::Sharp);
  // The second call sees the same picture and the same state, so nothing is due and the span comes
  // back empty, with first not below last.
  RowSpan none;
  Scaled(st, back, pic, w, h, ScaleMode::Sharp, &none);
  EXPECT_GE(none.first, none.last);

  for (int x = 0; x < back.width; ++x) back.At(x, 100) ^= 0x5A5A;
  RowSpan some;
  // Draws over the earlier image in win rather than into a zeroed buffer. Any row wrongly skipped
  // keeps its old colours and differs from the full drawing made with a fresh state.
  StretchChangedRows(st, back, pic, reinterpret_cast<uint8_t*>(win.data()), w * 4,
                     PixelKind::Xrgb8888, nullptr, ScaleMode::Sharp);
  StretchState fresh;
  const std::vector<uint32_t> whole = Scaled(fresh, back, pic, w, h, ScaleMode::Sharp);
  EXPECT_EQ(win, whole);
  Scaled(st, back, pic, w, h, ScaleMode::Sharp, &some);
  EXPECT_GE(some.first, some.last);
  // The rows drawn are those whose taps touch row 100, and no others.
  for (int x = 0; x < back.width; ++x) back.At(x, 100) ^= 0x0101;
  Scaled(st, back, pic, w, h, ScaleMode::Sharp, &some);
  const std::vector<Tap> taps = FilterTaps(384, 2, pic.h);
  int32_t first = -1, last = -1;
  for (int32_t y = 0; y < pic.h; ++y) {
    const Tap t = taps[static_cast<size_t>(y)];
    // Output row y mixes source row t.a with the row after it, weighted by t.w. At weight 0 the
    // second row adds nothing, so a change there must not cause a redraw.
    if (t.a == 100 || (t.w && t.a + 1 == 100)) {
      if (first < 0) first = y;
      // One past the row, to match the exclusive end of RowSpan.
      last = y + 1;
    }
  }
  EXPECT_EQ(some.first, first);
  EXPECT_EQ(some.last, last);
  EXPECT_GT(last - first, 2);
}

// Every back-buffer pixel of a block of 8 x 8 has the block's colour: where
// the picture shows a block's own colour, the pointer there maps into that
// block (or onto its edge, as before), so a click hits the cell it is seen
// on.
TEST(SharpScale, ThePointerMapsToTheCellShownUnderIt) {
  Surface back;
  back.width = 496;
  back.height = 384;
  back.pixels.resize(static_cast<size_t>(496) * 384);
  // Takes pixel coordinates and gives all 64 pixels of a block the same colour, scattered so that
  // neighbouring blocks differ. The OR sets the lowest bit of red, green and blue in the 565
  // value, so no channel is zero.
  auto block = [](int32_t bx, int32_t by) {
    return static_cast<uint16_t>(((bx / 8) * 2654435761u + (by / 8) * 40503u) | 0x0821);
  };
  for (int32_t y = 0; y < 384; ++y)
    for (int32_t x = 0; x < 496; ++x) back.At(x, y) = block(x, y);
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    const PictureRect pic = LetterboxRect(w, h, false);
    StretchState st;
    const std::vector<uint32_t> shown = Scaled(st, back, pic, w, h, ScaleMode::Sharp);
    int checked = 0;
    for (int32_t py = pic.y; py < pic.y + pic.h; py += 7) {
      for (int32_t px = pic.x; px < pic.x + pic.w; px += 5) {
        const uint32_t c = shown[static_cast<size_t>(py) * w + px];
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(MapPointer(pic, px, py, sx, sy));
        // MapPointer answers in 640 x 480 screen units; this converts to picture pixels, for
        // example 320,240 to 248,192.
        const int32_t bx = sx * 496 / 640, by = sy * 384 / 480;
        // A colour seen belongs to exactly one block: compare blocks.
        bool ownColour = false;
        // Looks through the block under the pointer and its eight neighbours for the colour shown.
        // A blended pixel on a block edge normally matches none of them and is left out of the
        // count.
        for (int32_t dy = -1; dy <= 1 && !ownColour; ++dy)
          for (int32_t dx = -1; dx <= 1 && !ownColour; ++dx) {
            const int32_t nx = std::clamp(bx + dx * 8, 0, 495),
                          ny = std::clamp(by + dy * 8, 0, 383);
            if (XrgbOf565(block(nx, ny)) == c) {
              ownColour = true;
              // Screen space is coarser than the picture: the pointer's
              // pixel may be the block's neighbour across its edge.
              EXPECT_LE(std::abs(bx - std::clamp(bx, nx / 8 * 8, nx / 8 * 8 + 7)), 1)
                  << w << "x" << h << " at " << px << "," << py;
              EXPECT_LE(std::abs(by - std::clamp(by, ny / 8 * 8, ny / 8 * 8 + 7)), 1)
                  << w << "x" << h << " at " << px << "," << py;
            }
          }
        checked += ownColour;
      }
    }
    // Most of the picture shows blocks' own colours.
    EXPECT_GT(checked, (pic.w / 5) * (pic.h / 7) * 3 / 4);
  }
}

}  // namespace
}  // namespace tavlo
