// The mix through SDL's disk audio driver: every cue that can sound at once
// (the fifteen announcements, the start and the win over the running
// horses) never drives the output into clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/sounds.h"
#include "pack/pack.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/sdl_platform.h"

namespace tavlo {
namespace {

TEST(Mix, AllCuesAtOnceDoNotClip) {
  ScratchFolder dir("tavlo-mix", "");
  ASSERT_TRUE(dir.made());
  const std::string out = dir.File("mix.raw");
  // Written as fast as it is mixed, into the file.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "10", 1);  // a 46 ms buffer every 10 ms
  {
    SdlPlatform sdl;
    ASSERT_TRUE(sdl.OpenAudio());
    const std::string pack = TAVLO_BINARY_DIR "/game/TAVLO.dat";
    for (size_t slot = 1; slot <= content::kSoundCount; ++slot) {
      const std::string path = ReadPackEntry(sdl, pack, std::string(content::kSoundEntries[slot]));
      ASSERT_NE(path, "") << slot;
      ASSERT_TRUE(sdl.LoadSound(static_cast<int>(slot), path)) << slot;
      sdl.DeleteFile(path);
    }
    ASSERT_TRUE(sdl.SetVolume(100));
    sdl.PlaySound(static_cast<int>(SoundId::HorseRun), true);
    for (int slot = 1; slot <= 15; ++slot) sdl.PlaySound(slot, false);
    sdl.PlaySound(static_cast<int>(SoundId::Start), false);
    sdl.PlaySound(static_cast<int>(SoundId::Win), false);
    sdl.SleepMs(1000);
    sdl.CloseAudio();
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(out, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // 16-bit mono at 22050 Hz: at least three seconds of it.
  ASSERT_GT(bytes.size(), 3u * 22050 * 2);
  size_t clipped = 0, loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                       (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (v >= 32767 || v <= -32768) ++clipped;
    if (v > 8000 || v < -8000) ++loud;
  }
  RecordProperty("clipped", static_cast<int>(clipped));
  std::printf("clipped samples: %zu of %zu\n", clipped, bytes.size() / 2);
  EXPECT_EQ(clipped, 0u);
  EXPECT_GT(loud, 1000u) << "the mix is not silent";
}

}  // namespace
}  // namespace tavlo
