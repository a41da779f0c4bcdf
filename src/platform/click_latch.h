// Mouse buttons as the game reads them once a frame. A press and release
// that both fall between two reads still shows as held for one read, and
// two clicks between two reads show as two separate holds, so every click
// makes its stake.
#pragma once

#include <cstdint>

namespace tavlo {

struct ButtonLatch {
  int32_t unread = 0;      // presses not yet shown as the start of a hold
  bool shownHeld = false;  // what the last read showed
};

// A press arrived (from the event queue).
void LatchPress(ButtonLatch& b);
// Forget presses made while they could not be meant for us (focus lost).
void ClearLatch(ButtonLatch& b);
// What this read shows, given whether the button is held right now. A
// pending press right after a held read first shows one release, so the
// game sees a fresh press rather than one long hold.
bool ReadLatched(ButtonLatch& b, bool heldNow);

}  // namespace tavlo
