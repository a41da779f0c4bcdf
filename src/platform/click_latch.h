// Mouse buttons as the game reads them once a frame. A press and release
// that both fall between two reads still shows as held for one read, and
// two clicks between two reads show as two separate holds, so every click
// makes its stake. Each press keeps the pointer position it was made at:
// while it is shown, that is where the pointer is, so a press played back a
// few frames later still lands on the cell that was clicked. Only a few
// presses are kept, and none for long: a storm of clicks is not replayed
// over seconds on whatever the pointer rests on then.
#pragma once

#include <array>
#include <cstdint>

namespace tavlo {

struct LatchedPress {
  int32_t x = 0, y = 0;  // screen coordinates
  uint32_t timeMs = 0;
};

struct ButtonLatch {
  // Five clicks in a burst still make five stakes; more are dropped.
  static constexpr int32_t kMaxPresses = 6;
  // A press not shown by then is no longer meant for what is on screen.
  static constexpr uint32_t kMaxAgeMs = 1000;
  std::array<LatchedPress, kMaxPresses> presses{};  // oldest first
  int32_t unread = 0;                               // presses not yet shown as the start of a hold
  bool shownHeld = false;                           // what the last read showed
  bool shownLatched = false;  // the last read showed presses[-1], kept in shown
  LatchedPress shown;
};

// A press arrived (from the event queue), at a screen position.
void LatchPress(ButtonLatch& b, int32_t x = 0, int32_t y = 0, uint32_t timeMs = 0);
// Forget presses made while they could not be meant for us (focus lost).
void ClearLatch(ButtonLatch& b);
// What this read shows, given whether the button is held right now. A
// pending press right after a held read first shows one release, so the
// game sees a fresh press rather than one long hold. Presses older than
// kMaxAgeMs at nowMs are dropped first.
bool ReadLatched(ButtonLatch& b, bool heldNow, uint32_t nowMs = 0);
// Where the pointer is to be reported: the press the next read shows, or
// the one the last read showed; false when the real pointer counts.
bool LatchedPosition(const ButtonLatch& b, int32_t& x, int32_t& y);

}  // namespace tavlo
