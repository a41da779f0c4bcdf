// Keyboard, mouse and the pointer.
#include "media/media.h"

namespace tavlo {

void InitInput(InputState& in, InputService& input) { in.opened = input.OpenInput(); }

void ReadKeyState(InputState& in, InputService& input) {
  // A keyboard that can't be read counts as all keys released: nothing
  // advances on a stale state.
  if (!in.opened || !input.ReadKeyboard(in.keyState.data())) in.keyState.fill(0);
}

PointerPoll PollPointer(InputState& in, InputService& p,
                        const std::function<int32_t(int32_t x, int32_t y)>& cellAtPoint) {
  PointerPoll poll;
  int32_t x = 0, y = 0;
  poll.cell = p.GetCursorPos(x, y) ? cellAtPoint(x, y) : 0;
  const PointerImage image = poll.cell <= 0 ? PointerImage::Arrow : PointerImage::Hand;
  if (p.SetPointer(image)) in.pointer = image;
  // A failed read leaves the buttons of the last one.
  std::array<uint8_t, 4> buttons{};
  if (in.opened && p.ReadMouseButtons(buttons.data())) in.mouseButtons = buttons;
  poll.button = in.mouseButtons[0] ? 1 : in.mouseButtons[1] ? 2 : 0;
  return poll;
}

}  // namespace tavlo
