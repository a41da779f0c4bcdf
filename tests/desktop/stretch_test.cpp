// The presentation's stretch against the plain per-pixel version, for
// pictures of several sizes, and with only some rows changed.
#include "platform/stretch.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace tavlo {
namespace {

// Rows are packed with no padding, so the pitch passed along with bytes() is w * 4. Pixels start
// at zero, as the plain buffers do, so whole windows can be compared, bars included.
struct Window {
  int32_t w, h;
  std::vector<uint32_t> pixels;
  Window(int32_t ww, int32_t hh) : w(ww), h(hh), pixels(static_cast<size_t>(ww) * hh, 0) {}
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
};

TEST(Stretch, MatchesThePlainVersionOnEveryOutput) {
  const std::pair<int32_t, int32_t> outputs[] = {{640, 480},   {1920, 1080}, {1024, 768},
                                                 {1280, 1024}, {333, 250},   {2560, 1440}};
  for (const auto& [w, h] : outputs) {
    for (bool integer : {false, true}) {
      const PictureRect pic = LetterboxRect(w, h, integer);
      // The seed changes with the size, so each output gets its own noise, while both integer
      // settings of one size stretch the same picture.
      const Surface back = test::NoisePicture(static_cast<uint32_t>(w * 7 + h));
      Window fast(w, h);
      StretchState st;
      // A fresh state has nothing to compare with, so the first call must draw the whole picture.
      // The span counts from the top of the picture, not of the window: it is 0 to pic.h whatever
      // pic.y is.
      const RowSpan rows =
          StretchChangedRows(st, back, pic, fast.bytes(), w * 4, PixelKind::Xrgb8888, nullptr);
      EXPECT_EQ(rows.first, 0);
      EXPECT_EQ(rows.last, pic.h);
      std::vector<uint32_t> plain(static_cast<size_t>(w) * h, 0);
      StretchReference(back, pic, w, plain);
      EXPECT_EQ(fast.pixels, plain) << w << "x" << h << (integer ? " integer" : "");
    }
  }
}

// One state and one window pass through all the calls here, so each expected span depends on what
// the calls before it have drawn.
TEST(Stretch, OnlyChangedRowsAreDrawnAgain) {
  const PictureRect pic = LetterboxRect(1920, 1080, false);
  Surface back = test::NoisePicture(1);
  Window win(1920, 1080);
  StretchState st;
  StretchChangedRows(st, back, pic, win.bytes(), 1920 * 4, PixelKind::Xrgb8888, nullptr);

  // Nothing changed: nothing drawn.
  const RowSpan none =
      StretchChangedRows(st, back, pic, win.bytes(), 1920 * 4, PixelKind::Xrgb8888, nullptr);
  // Any span whose first is not below its last is empty, so the exact values are left open.
  EXPECT_GE(none.first, none.last);

  // Back-buffer rows 100 and 101 change: picture rows 282 to 286 (1080 / 384
  // rows each, rounded down).
  for (int x = 0; x < back.width; ++x) {
    // XOR with a non-zero value changes the pixel whatever the noise put there.
    back.At(x, 100) ^= 0x1234;
    back.At(x, 101) ^= 0x4321;
  }
  // A marker outside those rows that a full redraw would overwrite.
  win.pixels[static_cast<size_t>(10) * 1920 + 300] = 0xDEADBEEF;
  const RowSpan some =
      StretchChangedRows(st, back, pic, win.bytes(), 1920 * 4, PixelKind::Xrgb8888, nullptr);
  // 282 * 384 / 1080 is 100.3 but 281 gives 99.9; 286 gives 101.7 and 287 gives 102.04, so the
  // span is 282 up to but not including 287.
  EXPECT_EQ(some.first, 282);  // the first y with y * 384 / 1080 == 100
  EXPECT_EQ(some.last, 287);   // past the last with 101
  EXPECT_EQ(win.pixels[static_cast<size_t>(10) * 1920 + 300], 0xDEADBEEFu);
  // The marker destroyed the right colour here, so the loop skips this pixel. It stays wrong until
  // the full redraw at the end, where the whole-window comparison covers it too.
  win.pixels[static_cast<size_t>(10) * 1920 + 300] = 0;
  std::vector<uint32_t> plain(static_cast<size_t>(1920) * 1080, 0);
  StretchReference(back, pic, 1920, plain);
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i == static_cast<size_t>(10) * 1920 + 300) continue;
    ASSERT_EQ(win.pixels[i], plain[i]) << "pixel " << i % 1920 << "," << i / 1920;
  }

  // One pixel of one row is enough.
  back.At(495, 200) ^= 1;
  const RowSpan one =
      StretchChangedRows(st, back, pic, win.bytes(), 1920 * 4, PixelKind::Xrgb8888, nullptr);
  // 563 * 384 / 1080 is 200.2 and 565 gives 200.9, while 562 and 566 fall in rows 199 and 201.
  EXPECT_EQ(one.first, 563);  // the picture rows of back-buffer row 200
  EXPECT_EQ(one.last, 566);
  StretchReference(back, pic, 1920, plain);

  // An invalidated state (a restore, a new surface) draws everything.
  st.valid = false;
  const RowSpan all =
      StretchChangedRows(st, back, pic, win.bytes(), 1920 * 4, PixelKind::Xrgb8888, nullptr);
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.last, 1080);
  EXPECT_EQ(win.pixels, plain);
}

TEST(Stretch, TableAndSixteenBitKindsGiveTheSamePicture) {
  const PictureRect pic = LetterboxRect(800, 600, false);
  const Surface back = test::NoisePicture(5);
  std::vector<uint32_t> table(65536);
  // The table holds the same conversion the plain version's result is compared in, one entry for
  // each 16-bit value.
  for (uint32_t c = 0; c < 65536; ++c) table[c] = XrgbOf565(c);
  Window viaTable(800, 600);
  StretchState a;
  StretchChangedRows(a, back, pic, viaTable.bytes(), 800 * 4, PixelKind::Table32, table.data());
  std::vector<uint32_t> plain(static_cast<size_t>(800) * 600, 0);
  StretchReference(back, pic, 800, plain);
  EXPECT_EQ(viaTable.pixels, plain);

  std::vector<uint16_t> out16(static_cast<size_t>(800) * 600, 0);
  // A new state, since this buffer has had nothing drawn into it and needs every row.
  StretchState b;
  StretchChangedRows(b, back, pic, reinterpret_cast<uint8_t*>(out16.data()), 800 * 2,
                     PixelKind::Rgb565, nullptr);
  for (int32_t y = pic.y; y < pic.y + pic.h; ++y)
    for (int32_t x = pic.x; x < pic.x + pic.w; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
      // The 16-bit result is widened by the same conversion, so a pixel that went through
      // unchanged compares equal.
      ASSERT_EQ(XrgbOf565(out16[i]), plain[i]) << x << "," << y;
    }
}

}  // namespace
}  // namespace tavlo
