// Frames drawn by the game itself with the default pack: nothing on screen
// is left over from an earlier frame, and every number the game can draw
// stays inside its box, on that box's own flat colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/file_codec.h"
#include "media/media.h"
#include "pack/pack.h"
#include "shell/game.h"
#include "support/rail_ends.h"
#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

constexpr uint16_t kKey = 0x07E0;

// The twelve sheets and our own pack's extra one, read once through the
// game's own loader.
const Sheets& DefaultSheets() {
  static const Sheets sheets = [] {
    test::TestGame t;
    const PackAccess pack{t.p, std::string(TAVLO_BINARY_DIR) + "/game/" + kPackFileName, {}};
    Sheets s;
    for (size_t i = 0; i < content::kSheetCount; ++i)
      SheetSlot(s, static_cast<content::SheetId>(i)) =
          LoadSheet(pack, t.p, std::string(content::kSheetEntries[i]), kKey);
    s.bendSheet = LoadSheet(pack, t.p, std::string(content::kBendEntry), kKey);
    return s;
  }();
  return sheets;
}

struct DefaultGame : ::testing::Test {
  test::TestGame t;
  Game& g = t.g;
  DefaultGame() {
    g.sheets = DefaultSheets();
    test::MakeBackBuffer(g);
    g.rules.settings = DefaultSettings(1252);
  }
  void SetUp() override {
    ASSERT_TRUE(g.sheets.backSheet.surface && g.sheets.textSheet.surface &&
                g.sheets.dataSheet.surface)
        << "default pack missing: build the tavlo-assets target";
  }
  uint16_t At(int x, int y) const { return g.media.backBuffer.At(x, y); }

  // A fresh session on the board, seeded.
  void StartSession(uint32_t seed) {
    SeedRandomWith(g.rules.rng, seed);
    g.rules.accounts.credits = 10000;
    g.rules.controller.takeBase = 10000;
    InitInput(g.input, g.platform.input);
    MakeNewOdds(g);
    ResetRound(g);
  }
  // One stake, the pointer over cell 1 and a click, then the start key; run
  // is one game frame.
  void StakeAndStart(const std::function<void()>& run) {
    for (int32_t y = 0; y < 480 && t.p.cursorX == 0; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (CellAtPoint(g, x, y) == 1) {
          t.p.cursorX = x;
          t.p.cursorY = y;
          break;
        }
    t.p.buttons[0] = 1;
    run();
    t.p.buttons[0] = 0;
    t.p.cursorX = t.p.cursorY = 0;
    run();
    t.p.PressKey(kKeyEnter);
    run();
    t.p.PressKey(kKeyEnter, false);
  }
  void Frame() {
    PollBoardPointer(g);
    HandleKeys(g);
    RunGameFrame(g);
  }
};

// A whole round, from the board through the race and the result to the
// recap page. Before every pass the back buffer is filled with the colour
// key, which no picture can leave behind (keyed pixels are never copied):
// a key pixel in the finished frame is one this frame did not draw, and
// would have shown an earlier frame's pixel. Row 348, just above the
// status bar, is the one the view background once left out.
TEST_F(DefaultGame, EveryPixelOfEveryFrameIsDrawnByThatFrame) {
  StartSession(7);
  int pass = 0;
  int undrawnFrames = 0;
  bool raced = false;
  auto run = [&] {
    ++pass;
    test::ClearBackBuffer(g, kKey);
    Frame();
    raced = raced || g.rules.cycle.roundState == RoundState::Racing;
    int undrawn = 0, row348 = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < 384; ++y)
      for (int x = 0; x < 496; ++x)
        if (At(x, y) == kKey) {
          if (firstX < 0) firstX = x, firstY = y;
          ++undrawn;
          row348 += y == 348;
        }
    if (undrawn > 0 && ++undrawnFrames <= 5) {
      ADD_FAILURE() << "pass " << pass << " (state " << static_cast<int>(g.rules.cycle.roundState)
                    << ", camera " << g.rules.cycle.cameraX << "," << g.rules.cycle.cameraY
                    << "): " << undrawn << " pixels not drawn, " << row348
                    << " of them in row 348; first at " << firstX << "," << firstY;
    }
  };
  auto tap = [&](int key) {
    t.p.PressKey(key);
    run();
    t.p.PressKey(key, false);
  };
  for (int i = 0; i < 3; ++i) run();
  ASSERT_EQ(g.rules.cycle.roundState, RoundState::Betting);
  StakeAndStart(run);
  while (pass < 3000 && g.rules.cycle.roundState == RoundState::Racing) run();
  ASSERT_TRUE(raced);
  ASSERT_EQ(g.rules.cycle.roundState, RoundState::Finished);
  for (int i = 0; i < 12; ++i) run();
  tap(kKeyEnter);
  while (pass < 4000 && g.rules.cycle.roundState != RoundState::Recap) run();
  ASSERT_EQ(g.rules.cycle.roundState, RoundState::Recap);
  run();
  EXPECT_EQ(undrawnFrames, 0) << "frames with pixels left from an earlier frame";
}

// Over every frame of a race, wherever the outer rail of the home straight
// is in view (first as the camera comes down off the turn, where it bends
// away into it), its bar runs out of the picture at both ends.
class RaceFrames : public DefaultGame, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RaceFrames, OuterRailHasNoEndInsideThePicture) {
  const Surface& data = *g.sheets.dataSheet.surface;
  ASSERT_TRUE(g.sheets.bendSheet.surface) << "no bend in the default pack";
  const Surface& bend = *g.sheets.bendSheet.surface;
  const uint16_t white = data.At(100, 1797 + 31);  // the bar's top, on the first rail piece
  StartSession(GetParam());
  for (int i = 0; i < 3; ++i) Frame();
  StakeAndStart([this] { Frame(); });
  ASSERT_EQ(g.rules.cycle.roundState, RoundState::Racing);
  int frames = 0, railFrames = 0, ends = 0;
  while (++frames < 3000) {
    // The frame is drawn from the camera it starts with; the race camera
    // steps after the drawing.
    const int32_t cx = g.rules.cycle.cameraX, cy = g.rules.cycle.cameraY;
    Frame();
    if (g.rules.cycle.roundState != RoundState::Racing) break;  // the result page covers it
    // The bar's white where a rail piece in front of the horses put it (a
    // horse's white sock shows between the posts, and the horses run just
    // above the bar), from where the bar bends highest down to the status bar.
    const int top = std::max(0, 1020 - static_cast<int>(cy));
    if (top >= 349) continue;
    auto fromRail = [&](int wx, int wy) {
      for (const content::TrackPiece& p : content::kTrackFront) {
        const Surface* sheet = p.sheet == content::PieceSheet::Data   ? &data
                               : p.sheet == content::PieceSheet::Bend ? &bend
                                                                      : nullptr;
        if (sheet && !p.screenY && p.y >= 1000 && p.when.Holds(cx, cy) && wx >= p.x &&
            wx < p.x + p.w && wy >= p.y && wy < p.y + p.h)
          return sheet->At(p.sx + wx - p.x, p.sy + wy - p.y) == white;
      }
      return false;
    };
    auto isBar = [&](int x, int y) { return At(x, y) == white && fromRail(x + cx, y + cy); };
    bool any = false;
    for (int y = top; y < 349 && !any; ++y)
      for (int x = 0; x < 496 && !any; ++x) any = isBar(x, y);
    railFrames += any;
    for (const test::RailEnd& e : test::RailEndsInside(496, 349, top, isBar))
      if (++ends <= 5)
        ADD_FAILURE() << "the rail stops at picture " << e.x << "," << e.y << ", camera " << cx
                      << "," << cy;
  }
  EXPECT_EQ(ends, 0);
  EXPECT_GT(railFrames, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RaceFrames, ::testing::Values(7u, 11u, 23u));

// The outer rail's end post stands once, where the straight rail ends and
// the bend takes over. The strip it is painted on is shown twice along the
// start of the home straight, so only one of the two copies may carry it.
TEST_F(DefaultGame, OuterRailEndPostShowsOnceAtTheRailsEnd) {
  const Surface& data = *g.sheets.dataSheet.surface;
  // A column through the post and its world rows, from its top above the bar.
  constexpr int kPostX = 502, kPostTop = 1822, kRows = 23, kWorldTop = 1058;
  ASSERT_NE(data.At(kPostX, kPostTop), kKey) << "no post on the sheet";
  std::set<int> postAt;  // world x of every column that shows the post
  for (int32_t cx = 4592; cx >= 4100; cx -= 2) {
    g.rules.cycle.cameraX = cx;
    g.rules.cycle.cameraY = 740;
    test::ClearBackBuffer(g, 0);
    DrawTrackFront(g);
    for (int x = 0; x < 496; ++x) {
      bool post = true;
      for (int j = 0; j < kRows && post; ++j) {
        const uint16_t want = data.At(kPostX, kPostTop + j);
        post = want == kKey || At(x, kWorldTop - 740 + j) == want;
      }
      if (post) postAt.insert(cx + x);
    }
  }
  // Columns a few pixels apart belong to one post.
  std::vector<int> posts;
  for (int x : postAt)
    if (posts.empty() || x > posts.back() + 8) posts.push_back(x);
  ASSERT_FALSE(posts.empty()) << "the post never shows";
  EXPECT_EQ(posts.size(), 1u) << "posts at world x " << posts.front() << " ... " << posts.back();
  // The straight rail's last copy ends at 4908, where the bend begins.
  EXPECT_GE(posts.back(), 4908 - 16);
  EXPECT_LT(*postAt.rbegin(), 4908);
}

// For looking at: a frame as a plain PPM under asset-views/ beside the tests.
void WriteView(const Surface& s, const std::string& name) {
  const std::string dir = std::string(TAVLO_BINARY_DIR) + "/asset-views";
  std::filesystem::create_directories(dir);
  test::WritePpm(s, dir + "/" + name + ".ppm");
}

// --- numbers and their boxes ---

int Digits(int32_t v) {
  int n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// A number as DrawNumber puts it down: right edge x, top y, style.
struct Placed {
  std::string what;
  int32_t value;
  int x, y, style;
  // A pixel of the cell or box it belongs in (picture coordinates), clear
  // of every number; -1 where only a flat background is asked for.
  int refX = -1, refY = -1;
};

// The numbers' inked pixels, from the glyphs of the text sheet.
std::vector<std::array<int, 2>> InkOf(const Surface& text, const Placed& p) {
  std::vector<std::array<int, 2>> ink;
  int32_t rest = p.value;
  for (int i = 1; i <= Digits(p.value); ++i, rest /= 10) {
    const int d = rest % 10;
    for (int v = 0; v < 15; ++v)
      for (int u = 0; u < 16; ++u)
        if (text.At(16 * d + u, 15 * p.style + v) != kKey)
          ink.push_back({p.x - 16 * i + u, p.y + v});
  }
  return ink;
}

// The pixels round the digits (their inked box grown by one) that are not
// ink: how many differ from the box's colour (the reference pixel's, or
// else the first one met). A border, a band or the edge of a box anywhere
// near the digits shows as a second colour. -1 when ink falls off the
// picture.
int StrayPixels(const Game& g, const Placed& p, std::string& where) {
  const Surface& b = g.media.backBuffer;
  const auto ink = InkOf(*g.sheets.textSheet.surface, p);
  if (ink.empty()) return -1;
  int left = 9999, top = 9999, right = -9999, bottom = -9999;
  std::vector<bool> isInk(496 * 384, false);
  for (const auto& [x, y] : ink) {
    if (x < 0 || x >= 496 || y < 0 || y >= 384) return -1;
    isInk[static_cast<size_t>(y) * 496 + x] = true;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  int64_t flat = p.refX >= 0 ? b.At(p.refX, p.refY) : -1;
  int stray = 0;
  for (int y = std::max(0, top - 1); y <= std::min(383, bottom + 1); ++y)
    for (int x = std::max(0, left - 1); x <= std::min(495, right + 1); ++x) {
      if (isInk[static_cast<size_t>(y) * 496 + x]) continue;
      const uint16_t c = b.At(x, y);
      if (flat < 0) flat = c;
      if (c != flat && stray++ == 0) where = std::to_string(x) + "," + std::to_string(y);
    }
  return stray;
}

void ExpectFlatUnder(const Game& g, const Placed& p) {
  std::string where;
  EXPECT_EQ(StrayPixels(g, p, where), 0)
      << p.what << " " << p.value << ": background round the digits not flat (-1: off the "
      << "picture), first stray pixel at " << where;
}

// Screen rectangles of the pointer's cells (640 x 480), by column and row.
constexpr int kColumnX[6] = {0, 45, 128, 210, 293, 375};
constexpr int kRowY[6] = {0, 202, 240, 277, 314, 357};
struct CellPoint {
  int x, y;
};
constexpr std::array<CellPoint, 16> kCellPoints{{{0, 0},
                                                 {96, 162},
                                                 {161, 162},
                                                 {224, 162},
                                                 {288, 162},
                                                 {352, 162},
                                                 {96, 192},
                                                 {161, 192},
                                                 {224, 192},
                                                 {288, 192},
                                                 {96, 222},
                                                 {161, 222},
                                                 {224, 222},
                                                 {96, 251},
                                                 {161, 251},
                                                 {96, 281}}};

// Every repdigit as wide as the widest value: each digit's own shape must
// fit, not only the one that happens to be drawn most.
std::vector<int32_t> Widest(int32_t largest) {
  std::vector<int32_t> v;
  const int n = Digits(largest);
  for (int d = 1; d <= 9; ++d) {
    int32_t x = 0;
    for (int i = 0; i < n; ++i) x = x * 10 + d;
    v.push_back(x);
  }
  return v;
}

TEST_F(DefaultGame, WidestNumbersFitTheirBoxesOnTheirBoxesOwnColour) {
  const Settings& s = g.rules.settings;
  int32_t widestOdds = 0;
  for (size_t k = 1; k <= 15; ++k) widestOdds = std::max(widestOdds, s.oddsSet[k].oddsValue);
  const int32_t widestStake = s.pairBetLimit;
  ASSERT_GT(widestOdds, 0);
  ASSERT_GT(widestStake, 0);
  int checked = 0;
  for (int32_t odds : Widest(widestOdds))
    for (int32_t stake : Widest(widestStake)) {
      if (odds % 10 != stake % 10 && stake % 10 != 1) continue;  // a spread of pairings is enough
      Accounts& a = g.rules.accounts;
      for (size_t k = 1; k <= 15; ++k) a.odds[k] = odds, a.bets[k] = stake;
      a.forecast = {0, 6, 5, 4};
      for (size_t r = 1; r <= 5; ++r) {
        g.rules.record.resultHistory[r] = 5;
        g.rules.record.resultHistory[r + 5] = 6;
        g.rules.record.resultHistory[r + 10] = odds;
      }
      a.credits = 9999999;
      g.rules.accounts.roundWin = 9999999;
      g.rules.cycle.cameraX = g.rules.cycle.cameraY = 0;
      g.rules.cycle.roundState = RoundState::ToBoard;  // no message
      DrawViewBackground(g);
      DrawBoardPage(g);
      DrawStatusBar(g);
      for (int k = 1; k <= 15; ++k) {
        // Row and column of pair k, and a point just inside its pointer
        // rectangle's top-left corner, left of where any number reaches.
        const int row = k <= 5 ? 1 : k <= 9 ? 2 : k <= 12 ? 3 : k <= 14 ? 4 : 5;
        const int first = k - (row == 1 ? 1 : row == 2 ? 6 : row == 3 ? 10 : row == 4 ? 13 : 15);
        const int col = first + 1;
        const int rx = (kColumnX[col] + 2) * 496 / 640, ry = (kRowY[row] + 2) * 4 / 5;
        const CellPoint c = kCellPoints[static_cast<size_t>(k)];
        std::string cell = "cell ";
        cell += std::to_string(k);
        ExpectFlatUnder(g, {"odds of " + cell, odds, c.x, c.y, 0, rx, ry});
        ExpectFlatUnder(g, {"stake of " + cell, stake, c.x, c.y + 15, 3, rx, ry});
      }
      ExpectFlatUnder(g, {"first forecast horse", 6, 335, 268, 2});
      ExpectFlatUnder(g, {"second forecast horse", 5, 335, 282, 3});
      ExpectFlatUnder(g, {"third forecast horse", 4, 335, 297, 0});
      const int rowTop[] = {150, 194, 238, 282, 327};
      for (int r : rowTop) {
        ExpectFlatUnder(g, {"result first horse", 5, 383, r, 1});
        ExpectFlatUnder(g, {"result second horse", 6, 416, r, 1});
        ExpectFlatUnder(g, {"result odds", odds, 480, r, 0});
      }
      ++checked;
    }
  EXPECT_GT(checked, 9);
  WriteView(g.media.backBuffer, "widest-numbers");
  // Seven digits in the status bar, every digit shape.
  for (int32_t v : Widest(9999999)) {
    g.rules.accounts.credits = v;
    g.rules.accounts.roundWin = v;
    DrawStatusBar(g);
    ExpectFlatUnder(g, {"win", v, 112, 366, 0});
    ExpectFlatUnder(g, {"credits", v, 464, 366, 0});
  }
}

// The scrolling message is drawn at y 80 in 18 points (Arial or a face of
// its size: outlined capitals from y 84, descenders to 107). On both pages
// the rows it crosses hold nothing but one flat colour, so no gold rule of
// the header or the body runs through the text.
TEST_F(DefaultGame, MessageBandHoldsNoRuleOnEitherPage) {
  g.rules.cycle.roundState = RoundState::ToBoard;
  for (int32_t cameraY : {0, 390}) {
    SCOPED_TRACE(cameraY);
    g.rules.cycle.cameraX = 0;
    g.rules.cycle.cameraY = cameraY;
    DrawViewBackground(g);
    DrawBoardPage(g);
    DrawRecapPage(g);
    const uint16_t band = At(0, 82);
    int stray = 0;
    for (int y = 82; y <= 108; ++y)
      for (int x = 0; x < 496; ++x) stray += At(x, y) != band;
    EXPECT_EQ(stray, 0);
    EXPECT_NE(At(248, 80), band) << "the header should reach down to the band";
    EXPECT_NE(At(248, 110), band) << "the body should start right below the band";
  }
}

// The check itself must see a number on a band: the stake of the last
// board row drawn four rows lower runs onto the frame below the cell, and
// an eighth digit of credits onto the box's border.
TEST_F(DefaultGame, FlatBackgroundCheckSeesABorderUnderTheDigits) {
  g.rules.cycle.cameraX = g.rules.cycle.cameraY = 0;
  g.rules.cycle.roundState = RoundState::ToBoard;
  DrawViewBackground(g);
  DrawBoardPage(g);
  std::string where;
  DrawNumber(g, 500, 96, 300, 3);
  EXPECT_GT(StrayPixels(g, {"lowered stake", 500, 96, 300, 3, 40, 290}, where), 0);
  DrawStatusBar(g);
  DrawNumber(g, 99999999, 464, 366, 0);
  EXPECT_GT(StrayPixels(g, {"eight digits", 99999999, 464, 366, 0}, where), 0);
}

}  // namespace
}  // namespace tavlo
