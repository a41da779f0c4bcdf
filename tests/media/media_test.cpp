// Display, drawing primitives and input over the headless platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

// Faults, the counter and other platform values that the start itself should meet must be set
// before this call.
void StartMedia(TestGame& t) { InitGameMedia(t.g); }

// --- ColorToPixel ---

struct ColorCase {
  // The masks describe the pixel format; 565 and 555 differ in the place of red and in the place
  // and width of green.
  uint32_t red, green, blue;  // masks
  uint8_t r, g, b;
  uint32_t want;
};

// The 128 grey shows that the fields do not round alike: blue becomes 0x10, which is 16 of 31,
// while red becomes 0x7800, which is 15 of 31. A rewrite that rounds each field by itself would
// change such colours.
TEST(ColorToPixel, ScalesEachComponentIntoItsMask) {
  const ColorCase cases[] = {
      {0xF800, 0x07E0, 0x001F, 0, 255, 0, 0x07E0},  // the colour key in 565
      {0xF800, 0x07E0, 0x001F, 255, 255, 255, 0xFFFF},
      {0xF800, 0x07E0, 0x001F, 128, 128, 128, 0x7BF0},  // 0x7800 + 0x03E0 + 0x0010
      {0xF800, 0x07E0, 0x001F, 0, 0, 0, 0x0000},
      {0x7C00, 0x03E0, 0x001F, 0, 255, 0, 0x03E0},  // the colour key in 555
      {0x7C00, 0x03E0, 0x001F, 255, 255, 255, 0x7FFF},
      {0x7C00, 0x03E0, 0x001F, 255, 0, 0, 0x7C00},
  };
  for (const ColorCase& c : cases) {
    // A bare state with just the masks filled in is enough here, so no display is started.
    MediaState m;
    m.redMask = c.red;
    m.greenMask = c.green;
    m.blueMask = c.blue;
    EXPECT_EQ(ColorToPixel(m, c.r, c.g, c.b), c.want)
        << std::hex << "masks " << c.red << "/" << c.green << "/" << c.blue << " colour "
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(ColorToPixel, UsesTheMasksThatInitMediaRead) {
  TestGame t;
  StartMedia(t);
  // 0x07E0 is full green in 565; masks for 555 would give 0x03E0.
  EXPECT_EQ(ColorToPixel(t.g.media, 0, 255, 0), 0x07E0u);
}

// --- DrawSprite ---

constexpr uint16_t kBackground = 0xABCD;

// A 100 x 40 sheet whose every pixel tells where it came from.
Sheet NumberedSheet() {
  auto s = std::make_shared<Surface>();
  s->width = 100;
  s->height = 40;
  s->pixels.resize(100 * 40);
  // The values run from 1 to 4000 without a repeat, so a pixel copied from the wrong place is
  // noticed, and none can be mistaken for the background 0xABCD.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) s->At(x, y) = static_cast<uint16_t>(1 + x + y * 100);
  return {s, 100, 40};
}

struct SpriteCase {
  const char* name;
  // The place on the back buffer, the size, and the top left corner of the part of the sheet to
  // copy.
  int16_t x, y, w, h, sx, sy;
  bool drawn;
  // The visible rectangle after clipping, with the sheet position its first pixel comes from. It
  // is left at zeros when nothing is drawn.
  int dx, dy, srcLeft, srcTop, cw, ch;  // the copy that must land
};

// The back buffer is 496 by 384. A sprite 30 wide at x = -10 loses ten columns, so it lands at 0,
// starts at sheet column 10 and is 20 wide; at x = 480 just 16 columns remain. A source that
// leaves the sheet is not cut but refused whole: 101 columns exceed 100, and rows 36 to 40 pass
// the last row, 39.
TEST(DrawSprite, ClipsToTheBackBufferOrDrawsNothing) {
  const SpriteCase cases[] = {
      {"inside", 10, 20, 30, 5, 4, 2, true, 10, 20, 4, 2, 30, 5},
      {"left edge cut", -10, 0, 30, 5, 0, 0, true, 0, 0, 10, 0, 20, 5},
      {"wholly left", -30, 0, 30, 5, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"right edge cut", 480, 0, 30, 5, 0, 0, true, 480, 0, 0, 0, 16, 5},
      {"beyond the right, right < 0", 500, 0, 30, 5, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"beyond the right, inverted", 500, 0, 30, 5, 64, 0, false, 0, 0, 0, 0, 0, 0},
      {"source wider than the sheet", 10, 10, 101, 5, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"source below the sheet", 10, 10, 10, 5, 0, 36, false, 0, 0, 0, 0, 0, 0},
      {"bottom edge cut", 0, 370, 30, 30, 0, 0, true, 0, 370, 0, 0, 30, 14},
      {"top edge cut", 5, -3, 8, 10, 1, 1, true, 5, 0, 1, 4, 8, 7},
      {"wholly above", 5, -10, 8, 10, 0, 0, false, 0, 0, 0, 0, 0, 0},
  };
  const Sheet sheet = NumberedSheet();
  for (const SpriteCase& c : cases) {
    TestGame t;
    StartMedia(t);
    Surface& back = t.g.media.backBuffer;
    std::fill(back.pixels.begin(), back.pixels.end(), kBackground);
    DrawSprite(t.g.media, sheet, c.x, c.y, c.w, c.h, c.sx, c.sy);
    int wrong = 0;
    // The scan stops after five wrong pixels, so that a badly placed sprite does not flood the
    // output.
    for (int y = 0; y < back.height && wrong < 5; ++y)
      for (int x = 0; x < back.width && wrong < 5; ++x) {
        // The right and bottom edges are exclusive. When nothing should be drawn this is false
        // everywhere, and the whole buffer must still be background.
        const bool inside = c.drawn && x >= c.dx && x < c.dx + c.cw && y >= c.dy && y < c.dy + c.ch;
        const uint16_t want =
            inside ? sheet.surface->At(c.srcLeft + x - c.dx, c.srcTop + y - c.dy) : kBackground;
        if (back.At(x, y) != want) {
          ++wrong;
          ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " is " << back.At(x, y)
                        << ", want " << want;
        }
      }
  }
}

// Pixel 2 of the first row is given the key colour and must let the background show, while its
// neighbours are copied as usual.
TEST(DrawSprite, KeyedPixelsLeaveTheBackBufferAlone) {
  TestGame t;
  StartMedia(t);
  // A sheet of its own, because its pixels are changed below and copies of a Sheet share one
  // surface.
  Sheet sheet = NumberedSheet();
  sheet.surface->keyed = true;
  sheet.surface->colorKey = 0x07E0;
  sheet.surface->At(2, 0) = 0x07E0;
  Surface& back = t.g.media.backBuffer;
  std::fill(back.pixels.begin(), back.pixels.end(), kBackground);
  DrawSprite(t.g.media, sheet, 0, 0, 4, 1, 0, 0);
  EXPECT_EQ(back.At(0, 0), sheet.surface->At(0, 0));
  EXPECT_EQ(back.At(1, 0), sheet.surface->At(1, 0));
  EXPECT_EQ(back.At(2, 0), kBackground);
  EXPECT_EQ(back.At(3, 0), sheet.surface->At(3, 0));
}

// A default Sheet has no surface, as when its picture was not loaded. The call must return without
// touching the buffer, so all its pixels are counted.
TEST(DrawSprite, ASheetWithoutSurfaceDrawsNothing) {
  TestGame t;
  StartMedia(t);
  Surface& back = t.g.media.backBuffer;
  std::fill(back.pixels.begin(), back.pixels.end(), kBackground);
  DrawSprite(t.g.media, Sheet{}, 0, 0, 30, 30, 0, 0);
  EXPECT_EQ(std::count(back.pixels.begin(), back.pixels.end(), kBackground),
            static_cast<long>(back.pixels.size()));
}

// --- DrawOutlinedText ---

TEST(DrawOutlinedText, OutlineIsFourOffsetCopiesUnderTheText) {
  struct Call {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    // Signed, so that a negative value can be tried as well as black; both mean no outline.
    int32_t outline;
    std::vector<Call> want;
  };
  // The calls are compared in order. The text comes last because it has to cover the outline
  // copies, which lie one pixel below, right, above and left of it.
  const Case cases[] = {
      {0x00FFFF,
       {{20, 81, 0x00FFFF},
        {21, 80, 0x00FFFF},
        {20, 79, 0x00FFFF},
        {19, 80, 0x00FFFF},
        {20, 80, 0x0000FF}}},
      {0, {{20, 80, 0x0000FF}}},   // black draws no outline
      {-1, {{20, 80, 0x0000FF}}},  // nor does a negative value
  };
  for (const Case& c : cases) {
    TestGame t;
    StartMedia(t);
    DrawOutlinedText(t.g.media, t.g.platform.video, "Loading...", 20, 80, 18, 0x0000FF, c.outline);
    ASSERT_EQ(t.p.texts.size(), c.want.size()) << "outline " << c.outline;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(t.p.texts[i].x, c.want[i].x) << i;
      EXPECT_EQ(t.p.texts[i].y, c.want[i].y) << i;
      EXPECT_EQ(t.p.texts[i].colour, c.want[i].colour) << i;
      EXPECT_EQ(t.p.texts[i].pointSize, 18);
      EXPECT_EQ(t.p.texts[i].text, "Loading...");
    }
  }
}

// Colours passed to the text calls keep red in the lowest byte, so the outline 0x0000FF arrives as
// 0xF800 in 565. A blended edge pixel would count as "other", so glyphs must be drawn without
// smoothing.
TEST(DrawOutlinedText, RasterisedTextChangesOnlyGlyphPixels) {
  TestGame t;
  t.p.renderText = true;
  StartMedia(t);
  Surface& back = t.g.media.backBuffer;
  std::fill(back.pixels.begin(), back.pixels.end(), kBackground);
  DrawOutlinedText(t.g.media, t.g.platform.video, "Loading...", 0, 340, 16, 0xFFFFFF, 0x0000FF);
  long white = 0, red = 0, other = 0;
  for (uint16_t px : back.pixels) {
    if (px == 0xFFFF)
      ++white;
    else if (px == 0xF800)
      ++red;
    else if (px != kBackground)
      ++other;
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(red, 20);  // the border shows round the white glyphs
  EXPECT_EQ(other, 0);
  // The text starts at row 340 and its upper outline copy one row higher, so rows 0 to 338 must
  // stay untouched.
  for (int y = 0; y < 339; ++y)
    for (int x = 0; x < back.width; ++x) ASSERT_EQ(back.At(x, y), kBackground) << x << "," << y;
}

// --- DrawLine ---

TEST(DrawLine, DrawsTheColourAtTheWidthClippedToTheBuffer) {
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2, width;
    std::vector<std::pair<int, int>> painted;  // every pixel that must change
  };
  std::vector<Case> cases;
  {
    // A line of width 2 along y = 370 covers rows 369 and 370, and its columns end at 495, where
    // the buffer does.
    Case bar{"loading bar past the right edge", 0, 370, 600, 370, 2, {}};
    for (int x = 0; x < 496; ++x) {
      bar.painted.push_back({x, 369});
      bar.painted.push_back({x, 370});
    }
    cases.push_back(bar);
  }
  cases.push_back(
      {"the end point is not drawn", 10, 10, 14, 10, 1, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}});
  cases.push_back({"vertical", 5, 3, 5, 6, 1, {{5, 3}, {5, 4}, {5, 5}}});
  {
    // The distance of 2000000000 still fits in 32 bits, but a product with it does not, so the
    // clipping needs wider arithmetic. Of the whole line only the 384 pixels that cross the buffer
    // remain.
    Case diag{"far-away diagonal", -1000000000, -1000000000, 1000000000, 1000000000, 1, {}};
    for (int i = 0; i < 384; ++i) diag.painted.push_back({i, i});
    cases.push_back(diag);
  }
  // Starts at x = 600, past the last column, so nothing may be painted.
  cases.push_back({"wholly outside", 600, 10, 900, 10, 3, {}});

  for (const Case& c : cases) {
    TestGame t;
    StartMedia(t);
    Surface& back = t.g.media.backBuffer;
    std::fill(back.pixels.begin(), back.pixels.end(), kBackground);
    DrawLine(t.g.media, c.x1, c.y1, c.x2, c.y2, 0x00FF00, c.width);
    // Copied for its size alone; the fill removes what the line has just drawn before the expected
    // pixels are set.
    Surface want = back;
    std::fill(want.pixels.begin(), want.pixels.end(), kBackground);
    for (auto [x, y] : c.painted) want.At(x, y) = 0x07E0;
    // Counts the wrong pixels but reports just the first three of each case.
    int wrong = 0;
    for (int y = 0; y < back.height; ++y)
      for (int x = 0; x < back.width; ++x)
        if (back.At(x, y) != want.At(x, y) && ++wrong <= 3)
          ADD_FAILURE() << c.name << ": pixel " << x << "," << y;
  }
}

// --- display lifecycle and presentation ---

TEST(Display, PresentsTheWholeBackBufferIntoTheCurrentWindowRect) {
  // The window is moved after the clipper was set up, so the frame must be presented with the
  // rectangle read at that moment and not with one remembered from the start.
  TestGame t;
  StartMedia(t);
  InitClipper(t.g.media, t.g.platform.video);
  // The last pixel of the last row, which would be lost if the copy were one row or column short.
  t.g.media.backBuffer.At(495, 383) = 0x1234;
  t.p.windowRect = {100, 50, 900, 650};  // the window moved and grew
  PresentFrame(t.g.media, t.g.platform.video);
  EXPECT_EQ(t.p.presentCount, 1u);
  EXPECT_EQ(t.p.lastPresented.width, 496);
  EXPECT_EQ(t.p.lastPresented.height, 384);
  EXPECT_EQ(t.p.lastPresented.At(495, 383), 0x1234);
  EXPECT_EQ(t.g.media.windowRect.left, 100);
  EXPECT_EQ(t.g.media.windowRect.bottom, 650);
}

TEST(Display, FailedPresentationIsSkippedAndTheNextOneWorks) {
  TestGame t;
  StartMedia(t);
  // The fault stays on until it is lifted below with false. The failed call is not counted, so the
  // total afterwards is 1.
  t.faults.FailCall(Call::Present);
  PresentFrame(t.g.media, t.g.platform.video);
  EXPECT_EQ(t.p.presentCount, 0u);
  t.faults.FailCall(Call::Present, false);
  PresentFrame(t.g.media, t.g.platform.video);
  EXPECT_EQ(t.p.presentCount, 1u);
}

// Losing the display mode is not fatal: the window and the back buffer are still made, and frames
// still reach the platform.
TEST(Display, WithoutTheDisplayModeTheGameStillDrawsAndPresents) {
  TestGame t;
  t.faults.FailCall(Call::SetDisplayMode);
  StartMedia(t);
  EXPECT_FALSE(t.g.media.displayModeSet);
  EXPECT_TRUE(t.p.windowOpen);
  EXPECT_TRUE(t.g.media.hasBackBuffer);
  PresentFrame(t.g.media, t.g.platform.video);
  EXPECT_EQ(t.p.presentCount, 1u);
}

TEST(Display, ReleaseGivesTheDisplayBackOnceAndIsHarmlessUnstarted) {
  // This game is never started, so the release has to cope with a state in which nothing was set
  // up.
  TestGame never;
  ReleaseMedia(never.g.media, never.g.sound, never.g.input, never.g.platform.video,
               never.g.platform.audio);  // a refused start
  EXPECT_FALSE(never.p.displayModeSet);
  EXPECT_FALSE(never.g.media.initialised);

  TestGame t;
  StartMedia(t);
  ASSERT_TRUE(t.p.displayModeSet);
  ReleaseMedia(t.g.media, t.g.sound, t.g.input, t.g.platform.video, t.g.platform.audio);
  EXPECT_FALSE(t.p.displayModeSet);
  EXPECT_FALSE(t.g.media.hasBackBuffer);
  // Presenting after the release must do nothing, since the back buffer is gone.
  PresentFrame(t.g.media, t.g.platform.video);  // nothing left to present
  EXPECT_EQ(t.p.presentCount, 0u);
}

TEST(Display, TimingIsSetUpAsTheLastStep) {
  TestGame t;
  // Set before the start, because the start reads the counter as the moment from which time is
  // measured.
  t.p.counter = 777;
  StartMedia(t);
  EXPECT_EQ(t.g.shell.lastCounter, 777);
  // At 30 frames a second a frame lasts 33.3 ms, kept here as whole milliseconds.
  EXPECT_EQ(t.g.shell.sleepMs, 33);
  EXPECT_EQ(t.g.shell.targetFps, 30);
  EXPECT_DOUBLE_EQ(t.g.shell.msPerTick, 0.001);
}

// --- input ---

TEST(CellAtPoint, FindsTheBoardCellUnderAScreenPoint) {
  struct Case {
    int32_t x, y, cell;
  };
  // Both edges of a cell belong to it: cell 1 reaches from 45 to 125 across and from 202 to 236
  // down. One pixel further on any side gives 0, as do the gaps between cells, such as x = 126 and
  // 127 before cell 7 at 128.
  const Case cases[] = {
      {45, 202, 1},  {125, 236, 1},  {126, 202, 0}, {127, 202, 0},  {128, 240, 7},  {455, 202, 5},
      {456, 202, 0}, {375, 240, 0},  {100, 237, 0}, {100, 239, 0},  {100, 384, 15}, {100, 385, 0},
      {44, 202, 0},  {45, 201, 0},   {209, 300, 0}, {290, 310, 12}, {293, 314, 0},  {210, 240, 8},
      {373, 274, 9}, {200, 348, 14}, {200, 352, 0}, {-5, -5, 0},
  };
  TestGame t;
  t.g.rules.cycle.roundState = RoundState::Betting;
  for (const Case& c : cases)
    EXPECT_EQ(CellAtPoint(t.g, c.x, c.y), c.cell) << "(" << c.x << ", " << c.y << ")";

  // The point is inside cell 1, so the 0 expected here comes from the round state alone.
  for (RoundState state :
       {RoundState::ToBoard, RoundState::Racing, RoundState::Finished, RoundState::ResultToRecap,
        RoundState::Recap, RoundState::BoardToRecap}) {
    t.g.rules.cycle.roundState = state;
    EXPECT_EQ(CellAtPoint(t.g, 45, 202), 0) << "state " << state;
  }
}

TEST(PollPointer, SetsTheCellThePointerAndTheButton) {
  struct Case {
    RoundState state;
    int32_t x, y;
    uint8_t left, right;
    int32_t cell;
    PointerImage pointer;
    int32_t button;
  };
  // With both buttons down the left one wins. In Recap the same point finds no cell and shows the
  // arrow, yet the button is still reported, so the button does not depend on the cell.
  const Case cases[] = {
      {RoundState::Betting, 130, 245, 0, 0, 7, PointerImage::Hand, 0},
      {RoundState::Betting, 130, 245, 1, 0, 7, PointerImage::Hand, 1},
      {RoundState::Betting, 130, 245, 0, 1, 7, PointerImage::Hand, 2},
      {RoundState::Betting, 130, 245, 1, 1, 7, PointerImage::Hand, 1},  // both count as left
      {RoundState::Betting, 10, 10, 0, 1, 0, PointerImage::Arrow, 2},
      {RoundState::Recap, 130, 245, 1, 0, 0, PointerImage::Arrow, 1},
  };
  for (const Case& c : cases) {
    TestGame t;
    StartMedia(t);
    t.g.rules.cycle.roundState = c.state;
    t.p.cursorX = c.x;
    t.p.cursorY = c.y;
    t.p.buttons = {c.left, c.right, 0, 0};
    PollBoardPointer(t.g);
    EXPECT_EQ(t.g.rules.betting.pointer.cell, c.cell);
    EXPECT_EQ(t.p.pointer, c.pointer);
    EXPECT_EQ(t.g.rules.betting.pointer.button, c.button);
  }
}

// The buttons are let go before the failing read, so a value of 2 can only be the one kept from
// the first poll.
TEST(PollPointer, AFailedMouseReadKeepsTheLastButtons) {
  TestGame t;
  StartMedia(t);
  t.g.rules.cycle.roundState = RoundState::Betting;
  t.p.buttons = {0, 1, 0, 0};
  PollBoardPointer(t.g);
  ASSERT_EQ(t.g.rules.betting.pointer.button, 2);
  t.p.buttons = {0, 0, 0, 0};
  t.faults.FailCall(Call::ReadMouse);
  PollBoardPointer(t.g);
  EXPECT_EQ(t.g.rules.betting.pointer.button, 2);
}

// Unlike the mouse, the keyboard does not keep its last state. The key is never let go in this
// test, so the zero must come from the failed read clearing the array.
TEST(ReadKeyState, AFailedReadCountsAsAllKeysReleased) {
  TestGame t;
  StartMedia(t);
  t.p.PressKey(kKeyEnter);
  ReadKeyState(t.g.input, t.g.platform.input);
  ASSERT_NE(t.g.input.keyState[kKeyEnter], 0);
  t.faults.FailCall(Call::ReadKeyboard);
  ReadKeyState(t.g.input, t.g.platform.input);
  EXPECT_EQ(t.g.input.keyState[kKeyEnter], 0);
}

}  // namespace
}  // namespace tavlo::test
