// What a frame shows, noted by the rules as the frame runs, at the moments
// the picture is made of: the pages as the frame began, the horses as each
// was placed while the others moved, the balance before the stakes of the
// frame. The view draws from this and the state after the step.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"
#include "rules/accounts.h"

namespace tavlo {

struct Camera {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Camera&) const = default;
};

// A horse's picture as it was placed: its world point, picture cell and
// whether its rider's driving arm shows.
struct HorseSprite {
  int16_t horse = 0;  // 1..6; anything else draws nothing
  int16_t x = 0;
  int16_t y = 0;  // world y; at the gate, a screen row
  int16_t columnX = 0;
  int16_t frameY = 0;
  bool driven = false;
  bool operator==(const HorseSprite&) const = default;
};

struct RacePicture {
  bool gate = false;  // the field still in the gate
  int32_t count = 0;
  std::array<HorseSprite, 6> sprites{};  // in drawing order
  bool operator==(const RacePicture&) const = default;
};

struct FramePicture {
  Camera start;  // the camera as the frame began, after the keys
  // The board and recap pages were in view at the start...
  bool pages = false;
  Accounts accounts;        // ...with these accounts...
  RoundRecord record;       // ...this round record...
  bool pagesBlink = false;  // ...and the blink as it stood
  bool race = false;        // a race frame: track, horses, rails
  RacePicture horses;
  Camera front;  // the camera when the rails in front were drawn
  // The result page: drawn with the state after the step, and the blink as
  // it stood before the frame's blink step.
  bool resultPage = false;
  bool resultBlink = false;
  int32_t statusCredits = 0;  // the balance as the status bar showed it
  bool marquee = false;       // the message moved this frame, and shows
  bool operator==(const FramePicture&) const = default;
};

}  // namespace tavlo
