// Where the 4:3 picture goes on a screen of any shape, and back.
#include "platform/letterbox.h"

#include <algorithm>

namespace tavlo {

PictureRect LetterboxRect(int32_t outW, int32_t outH, bool integerScale) {
  if (outW <= 0 || outH <= 0) return {};
  int64_t w = 0, h = 0;
  const int64_t scale =
      integerScale ? std::min<int64_t>(outW / kPictureSpaceWidth, outH / kPictureSpaceHeight) : 0;
  if (scale >= 1) {
    w = scale * kPictureSpaceWidth;
    h = scale * kPictureSpaceHeight;
  } else if (int64_t{outW} * 3 >= int64_t{outH} * 4) {
    // Wider than 4:3: full height, bars left and right. h * 4 / 3 is never
    // a half, so nearest rounding needs no tie rule.
    h = outH;
    w = (h * 4 + 1) / 3;
    if (w > outW) w = outW;
  } else {
    w = outW;
    h = (w * 3 + 2) / 4;
    if (h > outH) h = outH;
    // w * 3 / 4 can end in a half: halves go to the even neighbour.
    if ((w * 3) % 4 == 2 && h % 2 == 1) --h;
  }
  return {static_cast<int32_t>((outW - w) / 2), static_cast<int32_t>((outH - h) / 2),
          static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

bool MapPointer(const PictureRect& picture, int32_t px, int32_t py, int32_t& x, int32_t& y) {
  const int64_t dx = int64_t{px} - picture.x;
  const int64_t dy = int64_t{py} - picture.y;
  if (picture.w <= 0 || picture.h <= 0 || dx < 0 || dy < 0 || dx >= picture.w || dy >= picture.h) {
    x = y = -1;
    return false;
  }
  // The same nearest-pixel rule the presentation uses to pick what to show.
  x = static_cast<int32_t>(dx * kPictureSpaceWidth / picture.w);
  y = static_cast<int32_t>(dy * kPictureSpaceHeight / picture.h);
  return true;
}

}  // namespace tavlo
