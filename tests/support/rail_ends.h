// Where a rail's bar stops inside a picture rather than running out of it.
#pragma once

#include <functional>
#include <vector>

namespace tavlo::test {

struct RailEnd {
  int x, y;
};

// The bar pixels (isBar) of rows top..height-1, joined into pieces (8-way,
// and across the narrow gaps that posts in front of the bar leave). A
// piece of at least minPixels must leave the picture at both ends: its
// leftmost column on the left edge and its rightmost on the right edge, or
// that end on the bottom row (the rail entering from below). Returns the
// ends that stop inside instead.
std::vector<RailEnd> RailEndsInside(int width, int height, int top,
                                    const std::function<bool(int, int)>& isBar, int minPixels = 40);

}  // namespace tavlo::test
