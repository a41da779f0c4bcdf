// The platform's mixer: voices summed and clipped, one-shots ending, loops
// wrapping, a replay restarting and a stop silencing.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

std::vector<int16_t> Mixed(SoundMixer& m, size_t frames) {
  std::vector<int16_t> out(frames, 0);
  m.Mix(out.data(), out.size());
  return out;
}

TEST(SoundMixer, SumsVoicesAndClipsAtTheLimits) {
  const std::vector<int16_t> a{1000, 30000, -30000, 5};
  const std::vector<int16_t> b{-1, 10000, -10000};
  SoundMixer m;
  m.Play(1, &a, false);
  m.Play(21, &b, false);
  EXPECT_EQ(Mixed(m, 6), (std::vector<int16_t>{999, 32767, -32768, 5, 0, 0}));
  EXPECT_FALSE(m.Playing(1));
  EXPECT_FALSE(m.Playing(21));
}

TEST(SoundMixer, LoopsWrapAcrossBuffersAndOneShotsEndInThem) {
  const std::vector<int16_t> loop{1, 2, 3};
  const std::vector<int16_t> shot{10, 20};
  SoundMixer m;
  m.Play(6, &loop, true);
  m.Play(2, &shot, false);
  EXPECT_EQ(Mixed(m, 4), (std::vector<int16_t>{11, 22, 3, 1}));
  EXPECT_EQ(Mixed(m, 5), (std::vector<int16_t>{2, 3, 1, 2, 3}));
  EXPECT_TRUE(m.Playing(6));
  EXPECT_FALSE(m.Playing(2));
}

TEST(SoundMixer, ReplayRestartsAndStopSilences) {
  const std::vector<int16_t> s{1, 2, 3, 4};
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
