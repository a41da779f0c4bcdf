#include "support/rail_ends.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace tavlo::test {

// A post stands in front of the bar and cuts it with its outline: the
// bar carries on across gaps this wide.
constexpr int kGap = 2;

std::vector<RailEnd> RailEndsInside(int width, int height, int top,
                                    const std::function<bool(int, int)>& isBar, int minPixels) {
  std::vector<RailEnd> ends;
  std::vector<char> seen(static_cast<size_t>(width) * height, 0);
  auto index = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
  std::vector<RailEnd> stack, piece;
  for (int y0 = std::max(top, 0); y0 < height; ++y0)
    for (int x0 = 0; x0 < width; ++x0) {
      if (seen[index(x0, y0)] || !isBar(x0, y0)) continue;
      piece.clear();
      stack.assign(1, {x0, y0});
      seen[index(x0, y0)] = 1;
      while (!stack.empty()) {
        const RailEnd p = stack.back();
        stack.pop_back();
        piece.push_back(p);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -kGap - 1; dx <= kGap + 1; ++dx) {
            const int x = p.x + dx, y = p.y + dy;
            if (x < 0 || x >= width || y < std::max(top, 0) || y >= height) continue;
            if (seen[index(x, y)] || !isBar(x, y)) continue;
            seen[index(x, y)] = 1;
            stack.push_back({x, y});
          }
      }
      if (static_cast<int>(piece.size()) < minPixels) continue;
      auto byX = [](const RailEnd& a, const RailEnd& b) { return a.x < b.x; };
      const int left = std::min_element(piece.begin(), piece.end(), byX)->x;
      const int right = std::max_element(piece.begin(), piece.end(), byX)->x;
      // An end leaves by the bottom when the piece reaches the bottom row
      // within a few columns of it.
      auto leavesBelow = [&](int x) {
        return std::any_of(piece.begin(), piece.end(), [&](const RailEnd& p) {
          return p.y == height - 1 && std::abs(p.x - x) <= 3;
        });
      };
      auto at = [&](int x) {
        return *std::find_if(piece.begin(), piece.end(),
                             [x](const RailEnd& p) { return p.x == x; });
      };
      // An edge as near as a gap the bar crosses counts: a post's outline
      // may stand on the picture's last columns.
      if (left > kGap && !leavesBelow(left)) ends.push_back(at(left));
      if (right < width - 1 - kGap && !leavesBelow(right)) ends.push_back(at(right));
    }
  return ends;
}

}  // namespace tavlo::test
