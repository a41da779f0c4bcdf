// CPU time per frame over whole rounds with the default pack, beside the
// memory-bandwidth bound of the pixels each frame draws; and start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/decode.h"
#include "shell/game.h"
#include "shell/shell.h"

namespace {

using namespace tavlo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "frame benchmark: %s\n", what.c_str());
  std::abort();
}

const std::string kGameFolder = std::string(TAVLO_BINARY_DIR) + "/game/";
constexpr uint64_t kPresentBytes = 496u * 384u * 2u;

// A scratch game folder: the default pack and the files a fresh install
// gets from the settings tool. Removed at exit.
struct GameFolder {
  ScratchFolder scratch{"tavlo-frames"};
  const std::string& path = scratch.path();
  GameFolder() {
    if (!scratch.made()) Fail("cannot make a scratch folder");
    fs::copy_file(kGameFolder + "TAVLO.dat", path + "TAVLO.dat");
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      execl(TAVLO_SETTINGS_TOOL, TAVLO_SETTINGS_TOOL, "init", path.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      Fail("tavlo-settings init failed");
  }
};

GameFolder& Folder() {
  static GameFolder folder;
  return folder;
}

// The start of StartGame up to the first Betting frame (the loading bar
// presents frames of its own before it): the close request
// waits in the event queue, so the main loop ends after that frame.
void StartToFirstBoard(HeadlessPlatform& p, Rasteriser& pictures, Game& g) {
  p.rasteriser = &pictures;
  p.programFolder = Folder().path;
  p.keepPresented = false;
  p.audioDevice = true;
  p.renderText = true;
  p.closeRequest = true;
  g.shell.programFolder = p.programFolder;
  if (!StartGame(g)) Fail("the game did not start: " + g.persist.loadError);
  if (g.rules.cycle.roundState != RoundState::Betting || p.presentCount == 0)
    Fail("start-up ended in state " +
         std::to_string(static_cast<int32_t>(g.rules.cycle.roundState)) + " after " +
         std::to_string(p.presentCount) + " frames");
}

enum Phase { Board, Race, Result, kPhases };

struct Tally {
  double seconds = 0;
  uint64_t frames = 0;
  uint64_t bytes = 0;  // sprite bytes plus the presentation
};

// A started game, played round after round as a person would: a few
// seconds on the board with a stake on a pair, the race, the result and
// recap pages, back to the board.
class Rounds {
 public:
  Rounds() { StartToFirstBoard(p_, pictures_, g_); }

  // One whole round; each frame's time goes to the phase it began in.
  void PlayRound(std::array<Tally, kPhases>& t) {
    if (g_.rules.accounts.credits < 1000)
      g_.rules.accounts.credits = kStartingCredits;  // a player who tops up
    Frames(t, 30, [this](int n) {
      if (n != 10) return;
      const int32_t cell = 1 + static_cast<int32_t>(round_ % 15);
      for (int k = 0; k < 100 && g_.rules.accounts.roundBetTotal < g_.rules.settings.minRoundBet;
           ++k)
        Click(cell);
      if (g_.rules.accounts.roundBetTotal == 0) Click(cell);
    });
    Press();
    if (g_.rules.cycle.roundState != RoundState::Racing)
      Fail("the race did not start: stakes " + std::to_string(g_.rules.accounts.roundBetTotal) +
           ", state " + std::to_string(static_cast<int32_t>(g_.rules.cycle.roundState)));
    while (g_.rules.cycle.roundState == RoundState::Racing) Frame(t);
    Frames(t, 30);  // the result page
    Press();
    while (g_.rules.cycle.roundState != RoundState::Recap) Frame(t);
    Frames(t, 30);
    Press();
    while (g_.rules.cycle.roundState != RoundState::Betting) Frame(t);
    ++round_;
  }

 private:
  static Phase PhaseOf(RoundState state) {
    switch (state) {
      case RoundState::ToBoard:
      case RoundState::Betting:
      case RoundState::BoardToRecap:
        return Board;
      case RoundState::Racing:
        return Race;
      default:
        return Result;
    }
  }

  void Frame(std::array<Tally, kPhases>& t) {
    Tally& tally = t[PhaseOf(g_.rules.cycle.roundState)];
    const uint64_t before = g_.media.spriteBytes;
    const auto t0 = Clock::now();
    RunGameFrame(g_);
    tally.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    tally.bytes += g_.media.spriteBytes - before + kPresentBytes;
    ++tally.frames;
    p_.sounds.clear();
    p_.texts.clear();
  }

  template <class Between = void (*)(int)>
  void Frames(
      std::array<Tally, kPhases>& t, int n, Between between = [](int) {}) {
    for (int i = 0; i < n; ++i) {
      between(i);
      Frame(t);
    }
  }

  void Click(int32_t cell) {
    PlaceBets(g_.rules, PointerInput{cell, 1}, g_.effects);
    PlaceBets(g_.rules, PointerInput{cell, 0}, g_.effects);
    g_.effects.Clear();
  }

  void Press() {
    FrameInput in;
    in.action = true;
    HandleKeys(g_.rules, in, g_.effects);
    in.action = false;
    HandleKeys(g_.rules, in, g_.effects);
    g_.effects.Clear();
  }

  SdlRasteriser pictures_;
  HeadlessPlatform p_;
  Game g_{p_};
  int64_t round_ = 0;
};

// Seconds for one memcpy of `bytes`, the best of many: what the frame's
// pixels would cost if moving them were all there was to it.
double MemcpySeconds(uint64_t bytes) {
  if (bytes == 0) return 0;
  std::vector<char> from(bytes, 1), to(bytes, 0);
  double best = 1e9;
  for (int rep = 0; rep < 200; ++rep) {
    const auto t0 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(to.data());
  return best;
}

// Whole rounds; the reported time is that of the frames of `phase` (or of
// all frames), per round; the counters give it per frame, beside the bound.
void FrameTimes(benchmark::State& state, int phase) {
  // Its own game each time: a platform that outlives main() would close its
  // font after the text library has gone.
  Rounds rounds;
  Tally sum;
  for (auto _ : state) {
    std::array<Tally, kPhases> t{};
    rounds.PlayRound(t);
    Tally round;
    for (int k = 0; k < kPhases; ++k) {
      if (phase >= 0 && k != phase) continue;
      round.seconds += t[k].seconds;
      round.frames += t[k].frames;
      round.bytes += t[k].bytes;
    }
    state.SetIterationTime(round.seconds);
    sum.seconds += round.seconds;
    sum.frames += round.frames;
    sum.bytes += round.bytes;
  }
  if (sum.frames == 0) return;
  const double perFrame = sum.seconds / static_cast<double>(sum.frames);
  const uint64_t bytesPerFrame = sum.bytes / sum.frames;
  const double bound = MemcpySeconds(bytesPerFrame);
  state.counters["frames_per_round"] =
      static_cast<double>(sum.frames) / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = perFrame * 1e3;
  state.counters["bytes_per_frame"] = static_cast<double>(bytesPerFrame);
  state.counters["memcpy_ms"] = bound * 1e3;
  state.counters["x_bound"] = bound > 0 ? perFrame / bound : 0;
}

void BM_BoardFrames(benchmark::State& state) { FrameTimes(state, Board); }
void BM_RaceFrames(benchmark::State& state) { FrameTimes(state, Race); }
void BM_ResultFrames(benchmark::State& state) { FrameTimes(state, Result); }
void BM_WholeRoundFrames(benchmark::State& state) { FrameTimes(state, -1); }
BENCHMARK(BM_BoardFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRoundFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start-up on the headless platform: display and back buffer, the twelve
// sheets and 21 sounds out of the pack, the data files, new odds and the
// first Betting frame presented.
void BM_StartUp(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    SdlRasteriser pictures;
    HeadlessPlatform p;
    Game g(p);
    StartToFirstBoard(p, pictures, g);
    state.PauseTiming();
    ShutdownGame(g);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
