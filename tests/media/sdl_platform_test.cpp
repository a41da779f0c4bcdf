// The parts of the SDL platform that need no display: the key map and the
// pointing-hand image.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "../pack/pack_fixture.h"
#include "media/media.h"

namespace tavlo {
namespace {

TEST(SdlKeyMap, GivesThePcScanCodesTheGameReads) {
  struct Case {
    SDL_Scancode sdl;
    int pc;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, kKeyEsc},
      {SDL_SCANCODE_RETURN, kKeyEnter},
      {SDL_SCANCODE_SPACE, kKeySpace},
      {SDL_SCANCODE_KP_ENTER, kKeyPadEnter},
      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_F13, 0},  // no such key on a PC keyboard
  };
  for (const Case& c : cases) EXPECT_EQ(ScanCodeForSdl(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
}

TEST(SdlKeyMap, NoTwoKeysShareAScanCode) {
  std::set<int> seen;
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int pc = ScanCodeForSdl(sdl);
    if (pc == 0) continue;
    EXPECT_LT(pc, 256);
    EXPECT_TRUE(seen.insert(pc).second) << "scan code " << pc << " twice";
  }
  EXPECT_GT(seen.size(), 90u);  // the main keys of a PC keyboard
}

TEST(HandCursor, IsAnOutlinedHandWithTheHotSpotOnTheFingertip) {
  int black = 0, white = 0;
  for (int y = 0; y < 32; ++y) {
    const char* row = kHandCursorRows[y];
    ASSERT_LE(std::strlen(row), 32u) << "row " << y;
    for (const char* c = row; *c; ++c) {
      ASSERT_TRUE(*c == ' ' || *c == 'X' || *c == '.') << "row " << y;
      black += *c == 'X';
      white += *c == '.';
    }
  }
  EXPECT_GT(black, 40);
  EXPECT_GT(white, 100);
  auto at = [](int x, int y) {
    const char* row = kHandCursorRows[y];
    return x < static_cast<int>(std::strlen(row)) ? row[x] : ' ';
  };
  // The hot spot is white fill, with the outline just above the fingertip
  // and nothing above that.
  EXPECT_EQ(at(kHandHotX, kHandHotY), '.');
  EXPECT_EQ(at(kHandHotX, kHandHotY - 1), 'X');
  for (int x = 0; x < 32; ++x) EXPECT_NE(at(x, 0), '.');
}

// A storm of clicks on one point, then the pointer resting on another:
// the game, reading the pointer and then the buttons once a frame, never
// sees the button held with the pointer on the resting point.
TEST(SdlClicks, AClickStormCountsOnlyWhereItWasMade) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlDisplayOptions o;
  o.window = true;
  SdlPlatform p(o);
  if (!p.OpenWindow("clicks", 640, 480)) GTEST_SKIP() << "no dummy video driver";
  p.PumpEvents();
  for (int k = 0; k < 200; ++k)
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = 85;
      e.button.y = 219;
      e.button.timestamp = SDL_GetTicks();
      SDL_PushEvent(&e);
    }
  // The pointer itself never went there: the dummy driver keeps it at the
  // corner.
  int heldFrames = 0;
  for (int frame = 0; frame < 60; ++frame) {
    p.PumpEvents();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(p.GetCursorPos(x, y));
    uint8_t buttons[4] = {};
    ASSERT_TRUE(p.ReadMouseButtons(buttons));
    if (buttons[0]) {
      ++heldFrames;
      EXPECT_EQ(y, 219) << "frame " << frame;
    }
  }
  EXPECT_GE(heldFrames, 5);
  // The 400 events reach the latch in two slices, each keeping a few.
  EXPECT_LE(heldFrames, 2 * ButtonLatch::kMaxPresses);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(p.GetCursorPos(x, y));
  EXPECT_NE(y, 219) << "the real pointer, once the presses are shown";
  p.CloseWindow();
}

void PushAltEnter() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
}

// An Alt+Enter storm: one pass handles a bounded slice of the queue and
// applies the mode switches' net result once.
TEST(SdlPump, AStormIsHandledInSlicesAndModeSwitchesFolded) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlDisplayOptions o;
  o.window = true;
  SdlPlatform p(o);
  if (!p.OpenWindow("storm", 640, 480)) GTEST_SKIP() << "no dummy video driver";
  p.PumpEvents();
  auto fullscreen = [] {
    return (SDL_GetWindowFlags(SDL_GetWindowFromID(1)) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  ASSERT_FALSE(fullscreen());
  for (int k = 0; k < 4; ++k) PushAltEnter();
  p.PumpEvents();
  EXPECT_FALSE(fullscreen()) << "four switches are none";
  for (int k = 0; k < 3; ++k) PushAltEnter();
  p.PumpEvents();
  EXPECT_TRUE(fullscreen()) << "three are one";
  // The next waits for its spacing, then is applied without a new key.
  PushAltEnter();
  p.PumpEvents();
  EXPECT_TRUE(fullscreen()) << "too soon after the last";
  SDL_Delay(600);
  p.PumpEvents();
  EXPECT_FALSE(fullscreen()) << "and back, once the spacing has passed";

  SDL_Delay(600);
  for (int k = 0; k < 5001; ++k) PushAltEnter();
  p.PumpEvents();
  SDL_PumpEvents();
  const int left = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_GT(left, 4000) << "one pass handles a slice, not the whole queue";
  int passes = 1;
  while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 &&
         passes < 1000) {
    p.PumpEvents();
    ++passes;
  }
  EXPECT_LT(passes, 1000);
  SDL_Delay(600);
  p.PumpEvents();
  EXPECT_TRUE(fullscreen()) << "an odd storm ends switched";
  p.CloseWindow();
}

// The mixer resamples whatever the header declares: a 1 Hz sound of 32 KB
// once asked SDL for a wrapped, negative size.
TEST(SdlSound, ASoundOutsideTheLimitsIsNotLoaded) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlPlatform p;
  if (!p.OpenAudio()) GTEST_SKIP() << "no audio driver";
  test::ScratchDir dir;
  const std::string slow = dir.File("slow.wav"), usual = dir.File("usual.wav");
  const std::string longer = dir.File("long.wav");
  test::WriteFile(slow, test::MakeWav(32000, 1));
  test::WriteFile(longer, test::MakeWav(8000 * 31, 8000));  // 31 s, which the mixer would take
  test::WriteFile(usual, test::MakeWav(8000, 22050));
  EXPECT_FALSE(p.LoadSound(1, slow));
  EXPECT_FALSE(p.LoadSound(2, longer));
  EXPECT_TRUE(p.LoadSound(3, usual));
  p.CloseAudio();
}

}  // namespace
}  // namespace tavlo
