// The button latch: presses between two reads still count.
#include "platform/click_latch.h"

namespace tavlo {

void LatchPress(ButtonLatch& b) { ++b.unread; }

void ClearLatch(ButtonLatch& b) { b.unread = 0; }

bool ReadLatched(ButtonLatch& b, bool heldNow) {
  bool show = heldNow;
  if (b.unread > 0) {
    if (b.shownHeld) {
      show = false;
    } else {
      show = true;
      --b.unread;
    }
  }
  b.shownHeld = show;
  return show;
}

}  // namespace tavlo
