// Game pads through SDL's game-controller API, with SDL's virtual joystick
// standing for a pad plugged in and out while the game runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_platform.h"

namespace tavlo {
namespace {

// ReadPads answers whether a pad is there, not whether something is pressed: it returns true even
// for "nothing held".
TEST(SdlPads, APadPluggedInIsReadAndOnePulledOutIsGone) {
  SdlPlatform sdl;
  PadButtons b;
  // A button is set beforehand so that the next check proves ReadPads clears b when there is no
  // pad, rather than leaving it as it was.
  b.a = true;
  EXPECT_FALSE(sdl.ReadPads(b));  // none yet
  EXPECT_EQ(b, PadButtons{});
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr) << SDL_GetError();
  // A button or axis of -1 is left untouched in that case. Axis values are SDL's signed 16-bit
  // positions, with up and left negative: -30000 is nearly full tilt, while 8000, about a quarter
  // of the way, has to read as nothing.
  const struct {
    const char* what;
    int button, axis, value;
    PadButtons want;
  } cases[] = {
      {"nothing held", -1, -1, 0, {}},
      {"A", SDL_CONTROLLER_BUTTON_A, -1, 0, {.a = true}},
      {"B", SDL_CONTROLLER_BUTTON_B, -1, 0, {.b = true}},
      {"Start", SDL_CONTROLLER_BUTTON_START, -1, 0, {.start = true}},
      {"Back", SDL_CONTROLLER_BUTTON_BACK, -1, 0, {.back = true}},
      {"Y", SDL_CONTROLLER_BUTTON_Y, -1, 0, {.y = true}},
      {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, {.up = true}},
      {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, {.right = true}},
      {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -30000, {.up = true}},
      {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -30000, {.left = true}},
      {"stick a little down: dead zone", -1, SDL_CONTROLLER_AXIS_LEFTY, 8000, {}},
  };
  for (const auto& c : cases) {
    if (c.button >= 0) SDL_JoystickSetVirtualButton(joy, c.button, 1);
    if (c.axis >= 0) SDL_JoystickSetVirtualAxis(joy, c.axis, static_cast<Sint16>(c.value));
    EXPECT_TRUE(sdl.ReadPads(b)) << c.what;
    EXPECT_EQ(b, c.want) << c.what;
    // The virtual joystick holds what it was last given, so the input is let go here; otherwise A
    // would still be down when B is expected alone.
    if (c.button >= 0) SDL_JoystickSetVirtualButton(joy, c.button, 0);
    if (c.axis >= 0) SDL_JoystickSetVirtualAxis(joy, c.axis, 0);
  }
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  EXPECT_FALSE(sdl.ReadPads(b));  // pulled out
  // And plugged in again while the game runs.
  const int again = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(again, 0);
  EXPECT_TRUE(sdl.ReadPads(b));
  SDL_JoystickDetachVirtual(again);
}

}  // namespace
}  // namespace tavlo
