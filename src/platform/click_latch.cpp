// The button latch: presses between two reads still count.
#include "platform/click_latch.h"

#include <cstddef>

namespace tavlo {

namespace {

// Shifts the waiting presses down one place, keeping the oldest at index 0. Needs unread to be at
// least 1.
void DropFront(ButtonLatch& b) {
  for (int32_t i = 1; i < b.unread; ++i)
    b.presses[static_cast<size_t>(i - 1)] = b.presses[static_cast<size_t>(i)];
  --b.unread;
}

}  // namespace

void LatchPress(ButtonLatch& b, int32_t x, int32_t y, uint32_t timeMs) {
  if (b.unread >= ButtonLatch::kMaxPresses) return;
  b.presses[static_cast<size_t>(b.unread++)] = {x, y, timeMs};
}

void ClearLatch(ButtonLatch& b) {
  b.unread = 0;
  b.shownLatched = false;
}

// Two presses waiting with the button up read as held, released, held, released. The age is an
// unsigned difference, so it stays right when the millisecond counter wraps.
bool ReadLatched(ButtonLatch& b, bool heldNow, uint32_t nowMs) {
  while (b.unread > 0 && nowMs - b.presses[0].timeMs > ButtonLatch::kMaxAgeMs) DropFront(b);
  bool show = heldNow;
  b.shownLatched = false;
  if (b.unread > 0) {
    // The release is shown without taking the press from the queue; the next read shows it, unless
    // it has grown too old.
    if (b.shownHeld) {
      show = false;
    } else {
      show = true;
      b.shown = b.presses[0];
      b.shownLatched = true;
      DropFront(b);
    }
  }
  b.shownHeld = show;
  return show;
}

bool LatchedPosition(const ButtonLatch& b, int32_t& x, int32_t& y) {
  const LatchedPress* p = b.unread > 0 ? &b.presses[0] : b.shownLatched ? &b.shown : nullptr;
  if (!p) return false;
  x = p->x;
  y = p->y;
  return true;
}

}  // namespace tavlo
