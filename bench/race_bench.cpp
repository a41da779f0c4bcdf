// Races and whole rounds per second on the headless platform.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/file_codec.h"
#include "platform/headless/headless_platform.h"
#include "platform/scratch_folder.h"
#include "rules/race.h"
#include "rules/rules.h"
#include "sim.h"

namespace {

using namespace tavlo;

// One race from the gate to the finish: the race and its camera only.
void BM_RaceEngine(benchmark::State& state) {
  Rules r;
  Effects fx;
  SeedRandomWith(r.rng, 7);
  int64_t races = 0;
  for (auto _ : state) {
    fx.Clear();
    ResetRound(r, fx);
    for (size_t h = 1; h <= 6; ++h)
      r.race.horsePace[h] = static_cast<int16_t>(RandomInRange(r.rng, 1, 5));
    r.outcome.winFirst = static_cast<int16_t>(1 + races % 6);
    r.outcome.winSecond = static_cast<int16_t>(1 + (races + 3) % 6);
    r.cycle.racePhase = RacePhase::PanToGate;
    r.cycle.roundState = RoundState::Racing;
    while (r.cycle.roundState == RoundState::Racing) {
      RunRaceFrame(r, fx);
      StepRaceCamera(r.cycle, r.race);
    }
    benchmark::DoNotOptimize(r.record.lastWinningPair);
    ++races;
  }
  state.counters["races_per_second"] =
      benchmark::Counter(static_cast<double>(races), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceEngine)->Unit(benchmark::kMicrosecond);

// A settings file in a scratch folder, removed at exit.
struct OptFile {
  ScratchFolder folder{"tavlo-bench"};
  OptFile() {
    const SettingsBytes bytes =
        EncodeSettingsFile(1252, DefaultSettings(1252), RoundRecord{}, Controller{});
    HeadlessPlatform p;
    if (!folder.made() || !p.SaveFileAtomic(folder.File("TAVLO.opt"), bytes.data(), bytes.size()))
      std::abort();
  }
};

// Whole rounds as the simulator plays them: betting, race, result, recap.
// Argument 1: rounds per run; argument 2: 1 looks races up in the race
// table (filled on demand on this thread), 0 runs every frame.
void BM_SimulatorRounds(benchmark::State& state) {
  static OptFile file;
  sim::Options opt;
  opt.optPath = file.folder.File("TAVLO.opt");
  opt.rounds = state.range(0);
  opt.strategy = sim::Strategy::Random;
  opt.memo = state.range(1) != 0;
  opt.jobs = 1;
  int64_t rounds = 0;
  for (auto _ : state) {
    ++opt.seed;
    sim::Report report;
    std::string error;
    if (!sim::Run(opt, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    rounds += report.rounds;
  }
  state.counters["rounds_per_second"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatorRounds)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

// The operator's audit: a million rounds end to end, the race table's fill
// included, on N threads (1: on demand, on this thread alone). Wall time.
void BM_SimulatorMillionRounds(benchmark::State& state) {
  static OptFile file;
  sim::Options opt;
  opt.optPath = file.folder.File("TAVLO.opt");
  opt.rounds = 1000000;
  opt.seed = 1;
  opt.strategy = sim::Strategy::Random;
  opt.jobs = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    sim::Report report;
    std::string error;
    if (!sim::Run(opt, report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.counters["rounds_per_second"] = static_cast<double>(report.rounds) / report.seconds;
  }
}
BENCHMARK(BM_SimulatorMillionRounds)
    ->Arg(1)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
