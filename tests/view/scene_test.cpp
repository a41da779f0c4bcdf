// The race scene on the pixels: horses and riders, gate and doors, and the
// track pieces under their camera conditions.
#include <gtest/gtest.h>

#include <string>

#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

using test::Box;
using test::Extent;
using test::RegionAt;

// "<sheet> <x>,<y>", built step by step (a one-line concatenation trips a
// false overlap warning in GCC 12).
std::string Region(const std::string& sheet, int x, int y) {
  std::string s = sheet;
  s += ' ';
  s += std::to_string(x);
  s += ',';
  s += std::to_string(y);
  return s;
}

struct SceneTest : ::testing::Test {
  test::TestGame t;
  SceneTest() { test::UseSyntheticSheets(t.g); }
  void Camera(int32_t x, int32_t y) {
    t.g.rules.cycle.cameraX = x;
    t.g.rules.cycle.cameraY = y;
  }
};

TEST_F(SceneTest, DrivingOverlayFollowsTheGaitColumn) {
  struct Case {
    int16_t column;
    int32_t leg;
    int16_t target;
    std::string overlay;  // "" for none
    int dx, dy, w, h;
  };
  const Case cases[] = {
      {0, 8, 22, "hand 0,42", 36, -15, 30, 15},
      {128, 8, 22, "hand 31,42", 80, 8, 16, 7},
      {256, 8, 30, "hand 47,42", 56, -6, 38, 8},
      {384, 8, 22, "hand 86,42", 48, -21, 14, 21},
      {384, 8, 21, "", 0, 0, 0, 0},  // not driven
      {0, 7, 25, "", 0, 0, 0, 0},    // still in the turn
  };
  RaceState& r = t.g.rules.race;
  Camera(1000, 800);
  r.horseX[3] = 1200;
  r.horseY[3] = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << " leg " << c.leg << " target " << c.target);
    test::ClearBackBuffer(t.g);
    r.horseColumnX[3] = c.column;
    r.horseFrameY[3] = 616;
    r.horseLeg[3] = c.leg;
    r.horseTargetPace[3] = c.target;
    DrawHorse(t.g, 3);
    const std::string cell = Region("m3", c.column, 616);
    EXPECT_EQ(RegionAt(t.g, 200, 100), cell);
    EXPECT_EQ(RegionAt(t.g, 327, 187), cell);
    if (c.overlay.empty()) {
      EXPECT_EQ(Extent(t.g, cell), Box(200, 100, 128, 88));
    } else {
      EXPECT_EQ(Extent(t.g, c.overlay), Box(200 + c.dx, 100 + c.dy, c.w, c.h));
    }
  }
}

// Gate phase: the horses stand at their start points, screen y, drawn 6 to
// 1 so that each lower stall covers the one above it.
TEST_F(SceneTest, GateDrawsSixToOne) {
  RaceState& r = t.g.rules.race;
  for (size_t h = 1; h <= 6; ++h) {
    r.horseColumnX[h] = 256;
    r.horseFrameY[h] = 0;
    r.horseX[h] = 9999;  // not where the gate puts them
  }
  Camera(400, 0);
  DrawGate(t.g);
  for (int h = 1; h <= 6; ++h) {
    SCOPED_TRACE(h);
    const std::string cell = Region(std::string("m") + static_cast<char>('0' + h), 256, 0);
    const content::GatePoint at = content::kGate[static_cast<size_t>(h)];
    EXPECT_EQ(RegionAt(t.g, at.x - 400, at.y), cell);
    EXPECT_EQ(RegionAt(t.g, at.x - 400 + 127, at.y + 87), cell);
  }
  EXPECT_EQ(RegionAt(t.g, 150, 240), "m1 256,0");  // over horse 2
  EXPECT_EQ(RegionAt(t.g, 150, 235), "m2 256,0");
}

TEST_F(SceneTest, DoorsClosedUntilTheCameraPassesTheGate) {
  struct Case {
    int32_t cameraX;
    int offset;  // 0 closed, 204 open
  };
  const Case cases[] = {{400, 0}, {496, 0}, {497, 204}, {700, 204}};
  const int doorY[] = {15, 44, 74, 103, 133, 162};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraX);
    Camera(c.cameraX, 0);
    test::ClearBackBuffer(t.g);
    DrawTrackFront(t.g);
    for (int i = 0; i < 6; ++i) {  // horse 6 first
      const int x = 783 - 32 * i + 17 - c.cameraX;
      if (x < 0) continue;
      EXPECT_EQ(RegionAt(t.g, x, doorY[i] + 20), Region("door", c.offset + 34 * i, 0))
          << "door " << 6 - i;
    }
  }
}

TEST_F(SceneTest, TrackPiecesLandUnderTheirCameraConditions) {
  struct Case {
    int32_t cameraX, cameraY;
    bool front;
    int x, y;
    std::string region;
  };
  const Case cases[] = {
      // At the gate.
      {480, 0, false, 20, 10, "data 0,335"},
      {480, 0, false, 310, 20, "door 408,0"},
      {480, 0, true, 150, 200, "door 408,0"},
      {480, 0, true, 20, 240, "data 0,438"},
      // Where one out-straight strip meets the next.
      {3000, 0, false, 55, 50, "data 0,569"},
      {3000, 0, false, 56, 50, "data 0,823"},
      {3000, 0, true, 55, 230, "data 0,672"},
      {3000, 0, true, 56, 230, "data 0,927"},
      // The turn.
      {4600, 400, false, 10, 200, "data 0,1554"},
      {4600, 200, true, 10, 100, "data 0,1413"},
      {4600, 200, true, 10, 250, "data 187,1413"},
      // The home straight with a distance marker on its strip.
      {1000, 740, false, 40, 10, "data 0,1859"},
      {1000, 740, false, 60, 30, "data 388,1413"},
      {1000, 740, true, 100, 300, "data 0,1961"},
      // The outer rail at the start of the straight: left of 4616 the plain
      // rail before the end post's columns fills in, from 4616 the strip
      // that ends in the post, and beyond it the bend, on its own sheet.
      {4400, 740, true, 205, 310, "data 486,1797"},
      {4400, 740, true, 215, 310, "data 486,1797"},
      {4400, 740, true, 216, 310, "data 220,1797"},
      {4600, 740, true, 308, 280, "bend 0,0"},
      // The finish area.
      {0, 740, false, 0, 0, "data 500,1859"},
      {0, 740, false, 50, 0, "data 0,2022"},
      {0, 740, false, 119, 10, "data 500,0"},
      {0, 740, true, 0, 293, "data 500,2124"},
      {0, 740, true, 50, 293, "data 0,2124"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.cameraX << "," << c.cameraY << (c.front ? " front" : " back"));
    Camera(c.cameraX, c.cameraY);
    test::ClearBackBuffer(t.g);
    if (c.front)
      DrawTrackFront(t.g);
    else
      DrawTrackBack(t.g);
    EXPECT_EQ(RegionAt(t.g, c.x, c.y), c.region);
  }
}

// The first home-straight strip is left out at camera x 4593..4615 although
// its right end would show; the turn piece over that corner is cleared here
// so that the sliver would be seen if it were drawn.
TEST_F(SceneTest, FirstHomeStripLeftOutAtTheTurnCamera) {
  test::MakeTransparent(t.g, "data 199,1554");
  struct Case {
    int32_t cameraX, cameraY;
    std::string extent;
  };
  const Case cases[] = {
      {4592, 400, Box(0, 340, 24, 44)},
      {4593, 400, "none"},
      {4600, 400, "none"},
      {4615, 400, "none"},
      {4592, 391, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraX);
    Camera(c.cameraX, c.cameraY);
    test::ClearBackBuffer(t.g);
    DrawTrackBack(t.g);
    EXPECT_EQ(Extent(t.g, "data 0,1695"), c.extent);
  }
}

}  // namespace
}  // namespace tavlo
