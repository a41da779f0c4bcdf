// Where the 4:3 picture goes in a window or screen of any size, and how a
// pointer position there maps back into the 640 x 480 screen space that the
// board cells are given in.
#pragma once

#include <cstdint>

namespace tavlo {

// The screen space the picture is made for (and the cells are given in).
constexpr int32_t kPictureSpaceWidth = 640;
constexpr int32_t kPictureSpaceHeight = 480;

// How the picture is scaled into its rectangle.
enum class ScaleMode {
  Sharp,    // whole-number nearest prescale, then linear
  Nearest,  // nearest neighbour all the way
  Linear,   // linear from the back buffer itself
};

// A rectangle of output pixels: top-left and size.
struct PictureRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 rectangle inside an output of outW x outH, centred (black
// bars fill the rest). With integerScale the picture is a whole multiple of
// 640 x 480, unless the output is smaller than that, where the plain 4:3
// rectangle is the best there is. Empty for an empty output.
PictureRect LetterboxRect(int32_t outW, int32_t outH, bool integerScale);

// An output pixel in 640 x 480 screen space; false (and -1, -1) when the
// point lies outside the picture, on a bar, where there is no cell.
bool MapPointer(const PictureRect& picture, int32_t px, int32_t py, int32_t& x, int32_t& y);

}  // namespace tavlo
