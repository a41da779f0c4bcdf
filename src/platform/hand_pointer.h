// The pointing hand over a board cell: the mouse pointer's image, and the
// picture the keyboard's highlight is drawn with, so both look the same.
#pragma once

namespace tavlo {

// 32 x 32: rows of ' ' (clear), 'X' (black) and '.' (white). The hot spot
// is the fingertip.
extern const char* const kHandCursorRows[32];
constexpr int kHandHotX = 7;
constexpr int kHandHotY = 1;

}  // namespace tavlo
