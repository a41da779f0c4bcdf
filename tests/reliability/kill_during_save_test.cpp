// kill -9 at random moments while the game saves: each file is always either
// the old version or the new one, never a mix and never cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts version v (0 or 1) of both records in the game; the versions differ
// in every field the saves write.
void SetVersion(Game& g, int v) {
  g.rules.accounts.credits = v ? 7777 : 10000;
  for (int k = 1; k <= 15; ++k) {
    g.rules.record.lastBets[k] = v ? 1000 + k : k;
    g.rules.record.lastOdds[k] = v ? 500 : 3;
  }
  g.rules.record.lastWinningPair = v ? 15 : 1;
  g.rules.controller.takenSoFar = v ? -123456 : 654321;
  g.rules.table.savedCredits = g.rules.accounts.credits;
}

void SaveBoth(Game& g) {
  SaveCreditsToTable(g);
  SaveSettingsFile(g);
}

TEST(KillDuringSave, FilesAreAlwaysTheOldOrTheNewVersion) {
  ScratchDir dir;
  TestGame t;
  t.p.programFolder = dir.path();
  t.g.shell.programFolder = dir.path();
  t.g.persist.dataLoaded = true;
  t.g.rules.settings.betUnit = 10;

  // The two versions as the game writes them.
  std::vector<uint8_t> opt[2], table[2];
  for (int v : {1, 0}) {
    SetVersion(t.g, v);
    SaveBoth(t.g);
    opt[v] = Slurp(dir.File(kSettingsFileName));
    table[v] = Slurp(dir.File(kGameTableFileName));
  }
  ASSERT_EQ(opt[0].size(), kSettingsFileSize);
  ASSERT_EQ(table[0].size(), kGameTableFileSize);
  ASSERT_NE(opt[0], opt[1]);
  ASSERT_NE(table[0], table[1]);

  std::mt19937 pick(20261220);
  // A pair of saves takes one to three milliseconds with their fsyncs, more on
  // a busy machine: the kills spread over several pairs.
  std::uniform_int_distribution<int> delayUs(0, 8000);
  int sawNew = 0;
  constexpr int kRounds = 1000;
  for (int round = 0; round < kRounds; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int v = 1;; v ^= 1) {
        SetVersion(t.g, v);
        SaveBoth(t.g);
      }
    }
    usleep(static_cast<useconds_t>(delayUs(pick)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    auto o = Slurp(dir.File(kSettingsFileName));
    auto tb = Slurp(dir.File(kGameTableFileName));
    ASSERT_TRUE(o == opt[0] || o == opt[1]) << "TAVLO.opt mixed or cut after kill " << round;
    ASSERT_TRUE(tb == table[0] || tb == table[1]) << "GameTable.dat mixed after kill " << round;
    if (o == opt[1]) ++sawNew;
  }
  // The kills really landed during saving, not only before the first one.
  EXPECT_GT(sawNew, 0);

  // What the interrupted saves left goes at the next start, and only that.
  RemoveStaleSaveFiles(dir.path(), {kSettingsFileName, kGameTableFileName});
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{kGameTableFileName, kSettingsFileName}));
}

}  // namespace
}  // namespace tavlo::test
