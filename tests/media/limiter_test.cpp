// The mix's limiter: quiet sound brought up by the makeup gain, a sum past
// full scale brought under the ceiling at once, and back up afterwards.
#include "platform/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavlo {
namespace {

TEST(Limiter, NoSampleLeavesPastTheCeilingAndQuietOnesAreMadeUp) {
  Limiter lim(2.0, 0.97);
  const long ceiling = std::lround(0.97 * 32767);
  std::vector<int16_t> quiet(2000, 1000);  // stereo frames
  lim.Process(quiet.data(), quiet.size(), 2);
  EXPECT_EQ(quiet.back(), 2000);
  // A loud stretch, full scale in one channel only: both channels drop together.
  std::vector<int16_t> loud(4000);
  for (size_t i = 0; i < loud.size(); i += 2) {
    loud[i] = static_cast<int16_t>(i % 4 == 0 ? 32767 : -32768);
    loud[i + 1] = 8000;
  }
  lim.Process(loud.data(), loud.size(), 2);
  for (int16_t v : loud) EXPECT_LE(std::abs(static_cast<int>(v)), ceiling);
  EXPECT_LT(loud.back(), 8000);  // the quiet channel shares the gain
  // After it, the gain comes back to the makeup over a fraction of a second.
  std::vector<int16_t> after(44100, 1000);
  lim.Process(after.data(), after.size(), 2);
  EXPECT_LT(after.front(), 2000);
  EXPECT_GE(after.back(), 1990);
}

}  // namespace
}  // namespace tavlo
