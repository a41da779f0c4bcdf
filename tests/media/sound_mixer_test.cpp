// The platform's mixer: voices summed with headroom and levelled without
// clipping, one-shots ending, loops wrapping, a replay restarting, a stop
// silencing, the master volume. A lone voice plays at half its level: a
// quarter in the sum, twice that after the limiter's makeup.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace tavlo {
namespace {

std::vector<int16_t> Mixed(SoundMixer& m, size_t frames) {
  std::vector<int16_t> out(frames, 0);
  m.Mix(out.data(), out.size());
  return out;
}

TEST(SoundMixer, SumsVoicesAndNeverPassesTheCeiling) {
  const std::vector<int16_t> a{1000, 30000, -30000, 6};
  const std::vector<int16_t> b{-2, 10000, -10000};
  SoundMixer m;
  m.Play(1, &a, false);
  m.Play(21, &b, false);
  EXPECT_EQ(Mixed(m, 6), (std::vector<int16_t>{499, 20000, -20000, 3, 0, 0}));
  EXPECT_FALSE(m.Playing(1));
  EXPECT_FALSE(m.Playing(21));
  // Seventeen loud voices at once: brought under the ceiling, still loud.
  const std::vector<int16_t> loud(2000, 30000);
  for (int slot = 1; slot <= 17; ++slot) m.Play(slot, &loud, false);
  const std::vector<int16_t> out = Mixed(m, 2000);
  const int ceiling = static_cast<int>(std::lround(0.97 * 32767));
  for (int16_t v : out) {
    ASSERT_LE(v, ceiling);
    ASSERT_GT(v, 20000);
  }
}

TEST(SoundMixer, TheMasterVolumeScalesTheMix) {
  const std::vector<int16_t> s(8, 8000);
  SoundMixer m;
  for (const auto& [percent, level] : {std::pair{100, 4000}, {50, 2000}, {10, 400}, {0, 0}}) {
    m.SetVolume(percent);
    m.Play(5, &s, false);
    EXPECT_EQ(Mixed(m, 1)[0], level) << percent;
  }
}

TEST(SoundMixer, LoopsWrapAcrossBuffersAndOneShotsEndInThem) {
  const std::vector<int16_t> loop{2, 4, 6};
  const std::vector<int16_t> shot{20, 40};
  SoundMixer m;
  m.Play(6, &loop, true);
  m.Play(2, &shot, false);
  EXPECT_EQ(Mixed(m, 4), (std::vector<int16_t>{11, 22, 3, 1}));
  EXPECT_EQ(Mixed(m, 5), (std::vector<int16_t>{2, 3, 1, 2, 3}));
  EXPECT_TRUE(m.Playing(6));
  EXPECT_FALSE(m.Playing(2));
}

TEST(SoundMixer, ReplayRestartsAndStopSilences) {
  const std::vector<int16_t> s{2, 4, 6, 8};
  SoundMixer m;
  m.Play(3, &s, false);
  EXPECT_EQ(Mixed(m, 2), (std::vector<int16_t>{1, 2}));
  m.Play(3, &s, false);
  EXPECT_EQ(Mixed(m, 2), (std::vector<int16_t>{1, 2}));
  m.Stop(3);
  EXPECT_EQ(Mixed(m, 2), (std::vector<int16_t>{0, 0}));
  // Slots outside 1..21 and empty sounds play nothing.
  const std::vector<int16_t> none;
  m.Play(0, &s, true);
  m.Play(22, &s, true);
  m.Play(4, &none, true);
  EXPECT_EQ(Mixed(m, 2), (std::vector<int16_t>{0, 0}));
}

}  // namespace
}  // namespace tavlo
