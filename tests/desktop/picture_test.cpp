// The picture's place on screens and windows of any size, the pointer
// mapped back through it, and mouse clicks as the game reads them.
#include <gtest/gtest.h>

#include "platform/click_latch.h"
#include "platform/letterbox.h"

namespace tavlo {

void PrintTo(const PictureRect& r, std::ostream* os) {
  *os << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

namespace {

TEST(Letterbox, LargestCentredFourByThreeRectangle) {
  struct Case {
    int32_t w, h;
    bool integer;
    PictureRect want;
  };
  const Case cases[] = {
      {640, 480, false, {0, 0, 640, 480}},        // as it always was
      {1920, 1080, false, {240, 0, 1440, 1080}},  // bars left and right
      {1024, 768, false, {0, 0, 1024, 768}},
      {1280, 1024, false, {0, 32, 1280, 960}},  // bars above and below
      {1366, 768, false, {171, 0, 1024, 768}},
      {641, 480, false, {0, 0, 640, 480}},     // the odd pixel stays black
      {101, 1000, false, {0, 462, 101, 76}},   // 75.75 rounds to 76
      {102, 1000, false, {0, 462, 102, 76}},   // 76.5: the even neighbour
      {106, 1000, false, {0, 460, 106, 80}},   // 79.5: the even neighbour
      {1000, 100, false, {433, 0, 133, 100}},  // 133.33 rounds down
      {1000, 101, false, {432, 0, 135, 101}},  // 134.67 rounds up
      {1920, 1080, true, {320, 60, 1280, 960}},
      {2560, 1440, true, {320, 0, 1920, 1440}},
      {1280, 960, true, {0, 0, 1280, 960}},
      {1279, 960, true, {319, 240, 640, 480}},
      {500, 300, true, {50, 0, 400, 300}},  // smaller than one 640x480: plain 4:3
      {0, 480, false, {}},
      {640, -1, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LetterboxRect(c.w, c.h, c.integer), c.want)
        << c.w << "x" << c.h << (c.integer ? " integer" : "");
}

// The board cells of the 640 x 480 screen, half-open.
struct Span {
  int32_t lo, hi;
};
constexpr Span kColumns[5] = {{45, 126}, {128, 209}, {210, 291}, {293, 374}, {375, 456}};
constexpr Span kRows[5] = {{202, 237}, {240, 275}, {277, 311}, {314, 349}, {357, 385}};

TEST(PointerMapping, CellCentresOnAnyOutputMapBackIntoTheirCells) {
  const PictureRect pictures[] = {
      LetterboxRect(1920, 1080, false), LetterboxRect(1024, 768, false),
      LetterboxRect(1280, 1024, false), LetterboxRect(1366, 768, false),
      LetterboxRect(800, 600, false),   LetterboxRect(1920, 1080, true),
      LetterboxRect(500, 300, false),
  };
  for (const PictureRect& p : pictures) {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; r + c < 5; ++c) {
        // The output pixel that shows the cell's centre.
        const double cx = (kColumns[c].lo + kColumns[c].hi) / 2.0;
        const double cy = (kRows[r].lo + kRows[r].hi) / 2.0;
        const auto px = static_cast<int32_t>(p.x + cx * p.w / 640.0);
        const auto py = static_cast<int32_t>(p.y + cy * p.h / 480.0);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(MapPointer(p, px, py, x, y));
        EXPECT_TRUE(x >= kColumns[c].lo && x < kColumns[c].hi && y >= kRows[r].lo &&
                    y < kRows[r].hi)
            << "row " << r + 1 << " column " << c + 1 << " on " << p.w << "x" << p.h << " maps to "
            << x << "," << y;
      }
    }
  }
}

TEST(PointerMapping, IdentityAtSixFortyByFourEighty) {
  const PictureRect p = LetterboxRect(640, 480, false);
  for (int32_t py = 0; py < 480; ++py) {
    for (int32_t px = 0; px < 640; ++px) {
      int32_t x = 0, y = 0;
      ASSERT_TRUE(MapPointer(p, px, py, x, y));
      ASSERT_EQ(x, px);
      ASSERT_EQ(y, py);
    }
  }
}

TEST(PointerMapping, EdgesOfThePictureAndTheBars) {
  const PictureRect p = LetterboxRect(1920, 1080, false);  // 240, 0, 1440 x 1080
  struct Case {
    int32_t px, py;
    bool inside;
    int32_t x, y;
  };
  const Case cases[] = {
      {240, 0, true, 0, 0},       {1679, 1079, true, 639, 479}, {239, 500, false, -1, -1},
      {1680, 500, false, -1, -1}, {0, 0, false, -1, -1},        {1919, 1079, false, -1, -1},
      {240, -1, false, -1, -1},   {240, 1080, false, -1, -1},   {960, 540, true, 320, 240},
  };
  for (const Case& c : cases) {
    int32_t x = 7, y = 7;
    EXPECT_EQ(MapPointer(p, c.px, c.py, x, y), c.inside) << c.px << "," << c.py;
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
  int32_t x = 0, y = 0;
  EXPECT_FALSE(MapPointer(PictureRect{}, 0, 0, x, y));
}

// Each step: presses that arrived, whether the button is held at the read,
// and what the read must show.
struct Step {
  int presses;
  bool heldNow;
  bool shown;
};

TEST(ClickLatch, EveryClickShowsAsItsOwnHold) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a long hold", {{1, true, true}, {0, true, true}, {0, true, true}, {0, false, false}}},
      {"a click between two reads", {{1, false, true}, {0, false, false}}},
      {"two clicks between two reads",
       {{2, false, true}, {0, false, false}, {0, false, true}, {0, false, false}}},
      {"release and press again between two reads",
       {{1, true, true}, {1, true, false}, {0, true, true}, {0, false, false}}},
      {"five quick clicks, one a frame",
       {{1, false, true},
        {0, false, false},
        {1, false, true},
        {0, false, false},
        {1, false, true},
        {0, false, false},
        {1, false, true},
        {0, false, false},
        {1, false, true},
        {0, false, false}}},
      {"nothing", {{0, false, false}, {0, false, false}}},
  };
  for (const Case& c : cases) {
    ButtonLatch b;
    int i = 0;
    for (const Step& s : c.steps) {
      for (int k = 0; k < s.presses; ++k) LatchPress(b);
      EXPECT_EQ(ReadLatched(b, s.heldNow), s.shown) << c.what << ", read " << i;
      ++i;
    }
  }
}

TEST(ClickLatch, HoldsCountedAsTheGameCountsStakes) {
  // Stakes start where a read shows held after one that did not: five
  // clicks arriving in one burst before a read still make five.
  ButtonLatch b;
  for (int k = 0; k < 5; ++k) LatchPress(b);
  int starts = 0;
  bool last = false;
  for (int read = 0; read < 20; ++read) {
    const bool now = ReadLatched(b, false);
    if (now && !last) ++starts;
    last = now;
  }
  EXPECT_EQ(starts, 5);
}

// 200 clicks on one point, then the pointer resting elsewhere: every read
// that shows the button held reports the clicked point, only a few presses
// are played back, and none once they are a second old.
TEST(ClickLatch, PressesCountWhereTheyWereMadeAndOnlyAFew) {
  ButtonLatch b;
  for (int k = 0; k < 200; ++k) LatchPress(b, 85, 219, 1000 + static_cast<uint32_t>(k));
  int starts = 0;
  bool last = false;
  for (int read = 0; read < 100; ++read) {
    int32_t x = 400, y = 371;  // where the pointer rests
    LatchedPosition(b, x, y);
    const bool now = ReadLatched(b, false, 1300 + static_cast<uint32_t>(read) * 33);
    if (now) {
      EXPECT_EQ(x, 85) << "read " << read;
      EXPECT_EQ(y, 219) << "read " << read;
    }
    if (now && !last) ++starts;
    last = now;
  }
  EXPECT_GE(starts, 5);  // a burst of five still makes five
  EXPECT_LE(starts, ButtonLatch::kMaxPresses);
  int32_t x = 0, y = 0;
  EXPECT_FALSE(LatchedPosition(b, x, y)) << "the real pointer counts again";

  // Presses that waited longer than a second are dropped unshown.
  ButtonLatch old;
  LatchPress(old, 85, 219, 1000);
  LatchPress(old, 85, 219, 1010);
  EXPECT_FALSE(ReadLatched(old, false, 1000 + ButtonLatch::kMaxAgeMs + 11));
  EXPECT_FALSE(LatchedPosition(old, x, y));
}

TEST(ClickLatch, ClearedPressesAreNotShown) {
  ButtonLatch b;
  LatchPress(b);
  LatchPress(b);
  ClearLatch(b);
  EXPECT_FALSE(ReadLatched(b, false));
  EXPECT_TRUE(ReadLatched(b, true));  // a button really held still shows
}

}  // namespace
}  // namespace tavlo
