// Startup, the paced main loop, close requests, shutdown and the refused
// second start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "pack/pack.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// --- PaceFrame ---

// A game whose timing was set up with a microsecond counter.
struct PacedGame : TestGame {
  PacedGame() {
    p.frequency = 1000000;
    SetUpTiming(g, 30);
  }
  // One pass that lasted the given number of ticks.
  void Pass(int64_t ticks) {
    p.counter = static_cast<int64_t>(g.shell.lastCounter) + ticks;
    PaceFrame(g);
  }
};

TEST(PaceFrame, AdjustsTheSleepOutsideTheDeadBand) {
  struct Case {
    int64_t ticks;  // one pass at this many microseconds...
    int32_t fps;    // ...measures this rate
    int32_t change;
  };
  const Case cases[] = {
      {34483, 29, -1}, {33333, 30, 0}, {32258, 31, 0}, {31250, 32, +1}, {5000, 200, +1}};
  for (const Case& c : cases) {
    PacedGame t;
    t.g.shell.sleepMs = 20;
    t.Pass(c.ticks);
    EXPECT_EQ(t.g.shell.measuredFps, c.fps) << c.ticks;
    EXPECT_EQ(t.g.shell.sleepMs, 20 + c.change) << c.fps << " fps";
  }
}

TEST(PaceFrame, OnceAtOneTheSleepStaysOne) {
  PacedGame t;
  t.g.shell.sleepMs = 1;
  for (int i = 0; i < 5; ++i) t.Pass(5000);  // 200 fps
  EXPECT_EQ(t.g.shell.measuredFps, 200);
  EXPECT_EQ(t.g.shell.sleepMs, 1);
}

TEST(PaceFrame, TheFirstPassMeasuresAcrossTheLoading) {
  PacedGame t;
  ASSERT_EQ(t.g.shell.sleepMs, 33);
  t.Pass(4000000);  // four seconds of loading
  EXPECT_EQ(t.g.shell.measuredFps, 0);
  EXPECT_EQ(t.g.shell.sleepMs, 32);
}

TEST(PaceFrame, EqualReadingsKeepTheLastRate) {
  PacedGame t;
  t.Pass(31250);
  ASSERT_EQ(t.g.shell.measuredFps, 32);
  t.Pass(0);
  EXPECT_EQ(t.g.shell.measuredFps, 32);
}

TEST(PaceFrame, ASubtractionThatOverflowsIsSkipped) {
  PacedGame t;
  t.g.shell.measuredFps = 30;
  t.g.shell.sleepMs = 20;
  t.g.shell.lastCounter = INT32_MAX;
  t.p.counter = int64_t{1} << 31;  // low 32 bits read as INT32_MIN
  PaceFrame(t.g);
  EXPECT_EQ(t.g.shell.lastCounter, INT32_MIN);
  EXPECT_EQ(t.g.shell.measuredFps, 30);
  EXPECT_EQ(t.g.shell.sleepMs, 20);
  // The next pass measures again, across the wrap of the low 32 bits.
  t.Pass(31250);
  EXPECT_EQ(t.g.shell.measuredFps, 32);
}

TEST(PaceFrame, ACounterReadingBeyondThirtyOneBitsUsesItsLowBits) {
  PacedGame t;
  t.g.shell.lastCounter = 5;
  t.p.counter = (int64_t{7} << 32) + 5 + 31250;
  PaceFrame(t.g);
  EXPECT_EQ(t.g.shell.measuredFps, 32);
}

TEST(SetUpTiming, FrequencyReadings) {
  struct Case {
    int64_t frequency;
    double msPerTick;
  };
  const Case cases[] = {
      {1000000, 0.001},
      {3000000000, 1000.0 / (2147483648.0 + 1294967296.0)},  // low 32 bits negative: 2^31 - f
      {0, 0.0},
  };
  for (const Case& c : cases) {
    TestGame t;
    t.p.frequency = c.frequency;
    SetUpTiming(t.g, 30);
    EXPECT_DOUBLE_EQ(t.g.shell.msPerTick, c.msPerTick) << c.frequency;
    EXPECT_EQ(t.g.shell.sleepMs, 33);
  }
}

TEST(PaceFrame, WithNoFrequencyTheSleepFallsToOne) {
  TestGame t;
  t.p.frequency = 0;
  SetUpTiming(t.g, 30);
  for (int i = 0; i < 40; ++i) PaceFrame(t.g);
  EXPECT_EQ(t.g.shell.measuredFps, 0);
  EXPECT_EQ(t.g.shell.sleepMs, 1);
}

// --- the main loop ---

// A game through the start-up steps before RunMainLoop, on data files that
// need not exist.
struct RunningGame : TestGame {
  RunningGame() {
    InitGameMedia(g);
    InitClipper(g.media, g.platform.video);
    g.rules.accounts.credits = 10000;
    g.rules.settings.minRoundBet = 100;
    g.rules.settings.creditCeiling = 1000000;
  }
};

TEST(RunLoopPass, EscInBettingEndsThePassBeforeItsFrame) {
  RunningGame t;
  ASSERT_TRUE(RunLoopPass(t.g));  // the first frame enters Betting
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  const uint64_t frames = t.p.presentCount;
  t.p.PressKey(kKeyEsc);
  EXPECT_FALSE(RunLoopPass(t.g));
  EXPECT_EQ(t.p.presentCount, frames);
  EXPECT_TRUE(t.g.shell.quitRequested);
}

TEST(RunLoopPass, AnInactiveWindowRunsFramesButReadsNoInput) {
  RunningGame t;
  ASSERT_TRUE(RunLoopPass(t.g));
  t.p.active = false;
  t.p.PressKey(kKeyEnter);
  t.p.PressKey(kKeyEsc);
  t.p.cursorX = 50;
  t.p.cursorY = 210;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunLoopPass(t.g));
  EXPECT_EQ(t.p.presentCount, 4u);
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  EXPECT_EQ(t.g.rules.betting.pointer.cell, 0);
  EXPECT_FALSE(t.g.shell.quitRequested);
}

TEST(RunLoopPass, SleepsTheSleepAndRestoresOnPaint) {
  RunningGame t;
  t.p.restoreRequest = true;
  ASSERT_TRUE(RunLoopPass(t.g));
  EXPECT_EQ(t.p.sleptMs, t.g.shell.sleepMs);
  EXPECT_FALSE(t.p.restoreRequest);  // delivered to the paint event
}

TEST(RunLoopPass, ACloseRequestInBettingGivesTheStakesBackOnce) {
  RunningGame t;
  ASSERT_TRUE(RunLoopPass(t.g));
  t.g.rules.accounts.bets[3] = 300;
  t.g.rules.accounts.roundBetTotal = 300;
  t.g.rules.accounts.credits = 9700;
  t.p.closeRequest = true;
  ASSERT_TRUE(RunLoopPass(t.g));
  EXPECT_EQ(t.g.rules.accounts.credits, 10000);
  t.p.PressKey(kKeyEsc);  // held at the next poll: must not refund a second time
  EXPECT_FALSE(RunLoopPass(t.g));
  EXPECT_EQ(t.g.rules.accounts.credits, 10000);
  EXPECT_EQ(t.g.rules.accounts.bets[3], 300);
}

// --- the whole run, from the load event to the shutdown ---

// Writes working data files into the folder.
void WriteDataFiles(const std::string& folder) {
  TestGame w;
  w.g.shell.programFolder = folder;
  w.g.persist.dataLoaded = true;
  Settings& s = w.g.rules.settings;
  s.creditCeiling = 1000000;
  s.roundBetLimit = 5000;
  s.minRoundBet = 100;
  s.giveMargin = 1000;
  s.pairBetLimit = 1000;
  s.betUnit = 100;
  for (size_t k = 1; k <= 15; ++k) s.oddsSet[k].oddsValue = static_cast<int32_t>(2 * k + 1);
  s.payoutPercent = 90;
  s.takeTarget = 5000;
  s.marqueeMessage = "Welcome";
  w.g.rules.accounts.credits = 10000;
  ASSERT_TRUE(SaveSettingsFile(w.g));
  SaveCreditsToTable(w.g);
  ASSERT_TRUE(std::filesystem::exists(folder + kGameTableFileName));
}

int32_t SavedCredits(const std::string& folder) {
  TestGame r;
  EXPECT_EQ(ReadGameTable(r.p, folder, r.g.rules.table), "");
  return r.g.rules.table.savedCredits;
}

// The headless platform with a hand at every yield step, to play the part
// of the player and the window system between passes.
class DrivenPlatform : public HeadlessPlatform {
 public:
  std::function<void()> onYield;
  PendingEvents PumpEvents() override {
    if (onYield) onYield();
    return HeadlessPlatform::PumpEvents();
  }
};

struct DrivenGame {
  SdlRasteriser pictures;
  DrivenPlatform p;
  Game g{p};
  ScratchDir dir;
  DrivenGame() {
    p.rasteriser = &pictures;
    p.programFolder = dir.path();
  }
};

// The start-up without the loop, as the game, tavlo-frames and the
// benchmarks run it, on the default pack.
TEST(StartUp, LoadsEverythingWithTheBarThenStartsTheSessionWithoutALoopPass) {
  DrivenGame t;
  WriteDataFiles(t.dir.path());
  std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", t.dir.File(kPackFileName));
  t.p.audioDevice = true;
  int yields = 0;
  t.p.onYield = [&] { ++yields; };
  t.g.shell.programFolder = t.dir.path();

  ASSERT_TRUE(StartUp(t.g)) << t.g.persist.loadError;
  const Game& g = t.g;
  // Media, with the timing the game runs at.
  EXPECT_TRUE(g.media.initialised);
  EXPECT_TRUE(t.p.displayModeSet);
  EXPECT_EQ(g.shell.targetFps, 30);
  EXPECT_EQ(g.shell.sleepMs, 33);
  // Twelve pictures and 21 sounds, each extraction presented with a bar step.
  EXPECT_TRUE(g.sheets.backSheet.surface && g.sheets.doorSheet.surface);
  for (size_t h = 1; h <= 6; ++h) EXPECT_TRUE(g.sheets.horseSheets[h].surface) << h;
  EXPECT_EQ(std::count(g.sound.loaded.begin() + 1, g.sound.loaded.end(), true), 21);
  EXPECT_EQ(t.p.presentCount, 33u);
  EXPECT_GE(g.shell.loadProgress, 33 * 20);
  EXPECT_LE(g.shell.loadProgress, 33 * 50);
  // The data and the session start; no pass of the loop.
  EXPECT_TRUE(g.persist.dataLoaded);
  EXPECT_EQ(g.rules.marquee.marqueeText, "Welcome");
  EXPECT_EQ(g.rules.accounts.credits, 10000);
  EXPECT_TRUE(g.rules.cycle.oddsFresh);
  EXPECT_EQ(g.rules.cycle.roundState, RoundState::ToBoard);
  EXPECT_EQ(yields, 0);
  EXPECT_EQ(t.p.sleptMs, 0);
}

TEST(StartUp, WithoutDataFilesReleasesTheMediaAndSaysWhy) {
  DrivenGame t;
  t.g.shell.programFolder = t.dir.path();
  EXPECT_FALSE(StartUp(t.g));
  EXPECT_NE(t.g.persist.loadError.find(kGameTableFileName), std::string::npos)
      << t.g.persist.loadError;
  EXPECT_FALSE(t.g.persist.dataLoaded);
  EXPECT_FALSE(t.g.media.initialised);
  EXPECT_FALSE(t.p.displayModeSet);
}

TEST(RunGame, ACloseRequestEndsTheLoopAndShutsDownOnce) {
  enum Step { Stake, Press, Release };
  struct Case {
    const char* name;
    RoundState closeIn;
    RoundState endsIn;        // a race closed is run to its finish, unseen
    std::vector<Step> steps;  // one per yield, before the close
    int32_t savedCredits;     // before the race's win, if any
  };
  const Case cases[] = {
      {"betting, no stakes", RoundState::Betting, RoundState::Betting, {}, 10000},
      // the stakes come back
      {"betting with stakes", RoundState::Betting, RoundState::Betting, {Stake}, 10000},
      {"recap", RoundState::Recap, RoundState::Recap, {Press, Release}, 10000},
      // staked on a race that was started: it is finished and paid
      {"racing", RoundState::Racing, RoundState::Finished, {Stake, Press}, 9800},
  };
  for (const Case& c : cases) {
    DrivenGame t;
    WriteDataFiles(t.dir.path());
    size_t step = 0;
    bool sent = false;
    uint64_t framesAtClose = 0;
    t.p.onYield = [&] {
      Game& g = t.g;
      if (sent) return;
      if (step < c.steps.size()) {
        switch (c.steps[step++]) {
          case Stake:
            g.rules.accounts.bets[1] = 200;
            g.rules.accounts.roundBetTotal = 200;
            g.rules.accounts.credits -= 200;
            break;
          case Press:
            t.p.PressKey(kKeyEnter);
            break;
          case Release:
            t.p.ReleaseAllKeys();
            break;
        }
        return;
      }
      if (g.rules.cycle.roundState == c.closeIn) {
        t.p.closeRequest = true;
        sent = true;
        framesAtClose = t.p.presentCount;
      }
      if (t.p.presentCount > 200) {  // never got there: end the run anyway
        sent = true;
        t.p.closeRequest = true;
      }
    };
    EXPECT_EQ(RunGame(t.g), 0) << c.name;
    EXPECT_EQ(t.g.rules.cycle.roundState, c.endsIn) << c.name;
    EXPECT_EQ(t.p.presentCount, framesAtClose) << c.name << ": a frame ran after the close";
    EXPECT_EQ(t.g.shell.shutdownCount, 1) << c.name;
    EXPECT_FALSE(t.p.windowOpen) << c.name;
    EXPECT_FALSE(t.p.displayModeSet) << c.name;
    const RoundRecord& rec = t.g.rules.record;
    const int32_t won =
        c.endsIn == RoundState::Finished && rec.lastWinningPair == 1 ? 200 * rec.lastOdds[1] : 0;
    EXPECT_EQ(SavedCredits(t.dir.path()), c.savedCredits + won) << c.name;
  }
}

TEST(RunGame, EscInBettingQuitsWithStatusZeroAndWritesTheFiles) {
  DrivenGame t;
  WriteDataFiles(t.dir.path());
  int yields = 0;
  t.p.onYield = [&] {
    if (++yields == 1) {
      t.g.rules.accounts.bets[2] = 500;
      t.g.rules.accounts.roundBetTotal = 500;
      t.g.rules.accounts.credits = 9500;
      t.p.PressKey(kKeyEsc);
    }
  };
  const auto before = std::filesystem::last_write_time(t.dir.File(kSettingsFileName));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(RunGame(t.g), 0);
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(t.g.shell.shutdownCount, 1);
  EXPECT_EQ(SavedCredits(t.dir.path()), 10000);
  EXPECT_NE(std::filesystem::last_write_time(t.dir.File(kSettingsFileName)), before);
}

TEST(RunGame, MissingDataFilesStopTheStartWithAnErrorAndWriteNothing) {
  DrivenGame t;  // an empty folder
  const int status = RunGame(t.g);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, 1);  // not to be mistaken for the refused start
  // The missing pack is told once, then the missing files.
  ASSERT_EQ(t.p.errors.size(), 2u);
  EXPECT_NE(t.p.errors[0].find("resource pack"), std::string::npos) << t.p.errors[0];
  EXPECT_NE(t.p.errors[1].find(t.g.persist.loadError), std::string::npos);
  ASSERT_EQ(t.p.errorBoxes.size(), 1u);
  EXPECT_NE(t.p.errorBoxes[0].find(t.g.persist.loadError), std::string::npos);
  EXPECT_EQ(t.p.presentCount, 0u);  // the loop never ran
  EXPECT_FALSE(t.p.displayModeSet);
  EXPECT_FALSE(t.p.windowOpen);
  EXPECT_EQ(t.g.shell.shutdownCount, 1);
  EXPECT_FALSE(std::filesystem::exists(t.dir.File(kSettingsFileName)));
  EXPECT_FALSE(std::filesystem::exists(t.dir.File(kGameTableFileName)));
}

TEST(RunGame, ASecondInstanceTouchesNothing) {
  DrivenGame t;
  WriteDataFiles(t.dir.path());
  const auto tableTime = std::filesystem::last_write_time(t.dir.File(kGameTableFileName));
  HeadlessPlatform first;  // the running game's lock, on a file description of its own
  ASSERT_EQ(first.AcquireInstanceLock(t.dir.File(kLockFileName)), FileLock::State::Taken);
  EXPECT_EQ(RunGame(t.g), 1);
  EXPECT_TRUE(t.g.shell.refused);
  EXPECT_EQ(t.p.errors.size(), 1u);
  EXPECT_TRUE(t.p.errorBoxes.empty());
  EXPECT_FALSE(t.g.media.initialised);
  EXPECT_FALSE(t.p.displayModeSet);
  EXPECT_FALSE(t.g.persist.dataLoaded);
  EXPECT_EQ(t.p.presentCount, 0u);
  EXPECT_EQ(std::filesystem::last_write_time(t.dir.File(kGameTableFileName)), tableTime);
}

// The real game started while this process holds its lock.
TEST(RunGame, TheGameRefusesASecondStartInAnotherProcess) {
  const std::string game = TAVLO_BINARY_DIR "/game/tavlo";
  ASSERT_TRUE(std::filesystem::exists(game)) << game << " is not built";
  ScratchDir dir;  // a copy of the game of its own, so no real game is disturbed
  const std::string copy = dir.File("tavlo");
  std::filesystem::copy_file(game, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  HeadlessPlatform holder;
  ASSERT_EQ(holder.AcquireInstanceLock(dir.File(kLockFileName)), FileLock::State::Taken);

  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    // No display at all: a refused start must not even look for one.
    char* const argv[] = {const_cast<char*>(copy.c_str()), nullptr};
    char* const envp[] = {const_cast<char*>("DISPLAY="), nullptr};
    execve(copy.c_str(), argv, envp);
    _exit(127);
  }
  close(err[1]);
  std::string stderrText;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{err[0], POLLIN, 0};
    if (poll(&pfd, 1, 100) > 0) {
      char buf[512];
      const ssize_t n = read(err[0], buf, sizeof buf);
      if (n > 0) stderrText.append(buf, static_cast<size_t>(n));
    }
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) stderrText.append(buf, static_cast<size_t>(n));
  close(err[0]);
  ASSERT_TRUE(ended) << "the second start kept running";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_FALSE(stderrText.empty());
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
  EXPECT_EQ(stderrText.back(), '\n');
  EXPECT_FALSE(std::filesystem::exists(dir.File(kSettingsFileName)));
}

}  // namespace
}  // namespace tavlo::test
