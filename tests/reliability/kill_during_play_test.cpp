// kill -9 at random moments while a scripted session plays, each followed
// by a start: the start recovers TAVLO.opt to exactly what a clean exit
// would have written after the last record the journal holds, a started
// race run on to its finish. What that is comes from playing the same
// session again in this process, noting the clean exit's file after each
// record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include "files/journal.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

constexpr uint32_t kSeed = 4242;
// The session the child plays, and the kills; fewer under the sanitizers,
// which slow every frame down.
#ifdef TAVLO_SANITIZED_BUILD
constexpr int32_t kRounds = 2;
constexpr int kKills = 100;
#else
constexpr int32_t kRounds = 5;
constexpr int kKills = 1000;
#endif

struct PlayGame {
  HeadlessPlatform p;
  Game g{p};
  explicit PlayGame(const std::string& folder) {
    p.programFolder = folder;
    p.keepPresented = false;
    g.shell.programFolder = folder;
    SeedRandomWith(g.rules.rng, kSeed);
  }
};

std::vector<uint8_t> OptOnCloseNow(const Game& g) {
  Rules r = g.rules;
  SettleRoundOnClose(r);
  const SettingsBytes b = EncodeSettingsFile(1252, r.settings, r.record, r.controller);
  return {b.begin(), b.end()};
}

size_t RecordsIn(const std::string& folder) {
  HeadlessPlatform p;
  JournalContents c;
  std::string error;
  if (ReadJournal(p, JournalPath(folder), c, error) != JournalRead::Read) return 0;
  return c.records.size();
}

// The session played to its end: after each record, the file a clean exit
// would write, by the number of records the journal then holds.
std::map<size_t, std::vector<uint8_t>> CleanExitAfterEachRecord() {
  ScratchDir dir;
  WriteWorkingDataFiles(dir.path());
  std::map<size_t, std::vector<uint8_t>> want;
  want[0] = ReadFile(dir.File(kSettingsFileName));  // killed before the journal began
  PlayGame t(dir.path());
  EXPECT_TRUE(StartUp(t.g));
  ScriptedPlayer player(kRounds);
  uintmax_t size = 0;
  for (bool going = true; going;) {
    std::error_code ec;
    const uintmax_t now = std::filesystem::file_size(JournalPath(dir.path()), ec);
    if (!ec && now != size) {
      size = now;
      want[RecordsIn(dir.path())] = OptOnCloseNow(t.g);
    }
    player.Before(t.p, t.g);
    going = RunLoopPass(t.g);
  }
  ShutdownGame(t.g);
  want[RecordsIn(dir.path())] = ReadFile(dir.File(kSettingsFileName));
  return want;
}

// The session as the child plays it, to its exit save.
void PlayInChild(const std::string& folder) {
  PlayGame t(folder);
  if (StartUp(t.g)) {
    ScriptedPlayer player(kRounds);
    PlayPasses(t.p, t.g, player, 1000000);
    ShutdownGame(t.g);
  }
  _exit(0);
}

TEST(KillDuringPlay, TheNextStartRecoversWhatACleanExitWouldHaveSaved) {
  const std::map<size_t, std::vector<uint8_t>> want = CleanExitAfterEachRecord();
  // A session start, a start and a finish for each round, the exit save.
  ASSERT_EQ(want.size(), static_cast<size_t>(3 + 2 * kRounds));
  // The kills spread over the whole of a session as long as this one.
  double seconds = 0;
  {
    ScratchDir dir;
    WriteWorkingDataFiles(dir.path());
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayInChild(dir.path());
    int status = 0;
    waitpid(child, &status, 0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_EQ(RecordsIn(dir.path()), want.rbegin()->first);
  }

  std::mt19937 pick(20261221);
  std::uniform_int_distribution<int64_t> delayUs(0, static_cast<int64_t>(seconds * 1.2e6));
  std::map<size_t, int> seen;  // kills by the records they left
  for (int kill = 0; kill < kKills; ++kill) {
    ScratchDir dir;
    WriteWorkingDataFiles(dir.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayInChild(dir.path());
    usleep(static_cast<useconds_t>(delayUs(pick)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const size_t records = RecordsIn(dir.path());
    ++seen[records];
    const auto expected = want.find(records);
    ASSERT_NE(expected, want.end()) << "kill " << kill << " left " << records << " records";
    PlayGame next(dir.path());
    ASSERT_TRUE(StartUp(next.g)) << "kill " << kill;
    ASSERT_EQ(ReadFile(dir.File(kSettingsFileName)), expected->second)
        << "kill " << kill << " after " << records << " records";
    ASSERT_EQ(ReadFile(dir.File(kGameTableFileName)).size(), kGameTableFileSize);
  }
  // The kills landed all over the session: before it, mid-race and after.
  EXPECT_GE(seen.size(), want.size() / 2);
}

}  // namespace
}  // namespace tavlo::test
