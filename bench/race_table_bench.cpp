// The look-ahead at the race start and the table of every race's outcome.
#include <benchmark/benchmark.h>

#include <string>

#include "rules/race_table.h"

namespace {

using namespace tavlo;

// One race run ahead from its start, as the look-ahead at the race start
// runs it: race and camera, nothing drawn or heard.
void BM_LookAheadRace(benchmark::State& state) {
  int32_t index = 0;
  for (auto _ : state) {
    RaceState r;
    RoundCycle c;
    OutcomeState o;
    PutRaceAtStart(RaceInputsAt(index), r, c, o);
    benchmark::DoNotOptimize(RunRaceAhead(r, c, o));
    index = (index + 7919) % kRaceInputCount;
  }
  state.counters["races_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LookAheadRace)->Unit(benchmark::kMicrosecond);

// The 30 races of one set of paces, sharing their common start.
void BM_FillPaceSet(benchmark::State& state) {
  RaceOutcome out[kOrderedPairs];
  int32_t set = 0;
  for (auto _ : state) {
    FillPaceSet(set, out);
    benchmark::DoNotOptimize(out);
    set = (set + 101) % kPaceSets;
  }
  state.counters["races_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kOrderedPairs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillPaceSet)->Unit(benchmark::kMicrosecond);

// The whole table of 468,750 outcomes on N threads (wall time).
void BM_BuildRaceTable(benchmark::State& state) {
  for (auto _ : state) {
    RaceTable table;
    std::string error;
    if (!table.Build(static_cast<int32_t>(state.range(0)), error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(table.At(0));
  }
}
BENCHMARK(BM_BuildRaceTable)
    ->Arg(1)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
