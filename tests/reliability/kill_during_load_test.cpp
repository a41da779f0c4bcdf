// kill -9 at random moments while the game extracts and loads pictures and
// sounds: no temporary file is ever left in the temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>

#include "../pack/pack_fixture.h"
#include "media/media.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

TEST(KillDuringLoad, LeavesNoTemporaryFileBehind) {
  PackGame pg;
  // Pictures large enough that a kill often lands while one is written.
  const auto big = MakeBmp(256, 256, [](int x, int y) { return uint32_t(x * 7 + y * 13); });
  pg.WritePack(std::vector<PackInput>{{"back.bmp", big}, {"1-6.wav", MakeWav(40000)}});

  // Loads done by the children, counted across the kills.
  auto* loads =
      static_cast<std::atomic<int>*>(mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(loads, MAP_FAILED);
  new (loads) std::atomic<int>(0);

  std::mt19937 pick(20261220);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  constexpr int kKills = 300;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const PackAccess pack = pg.Pack();
      for (;;) {
        LoadSheet(pack, pg.t.g.platform.video, "back.bmp", 0x07E0);
        const std::string path = ReadPackEntry(pack.files, pack.packPath, "1-6.wav");
        pack.files.DeleteFile(path);
        loads->fetch_add(1);
      }
    }
    usleep(static_cast<useconds_t>(delayUs(pick)));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(pg.TempFileCount(), 0) << "a temporary file was left after kill " << kill;
  }
  // Some children got through whole loads: the kills fell among them, not
  // only before the first.
  EXPECT_GT(loads->load(), 0);
  munmap(loads, sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace tavlo::test
