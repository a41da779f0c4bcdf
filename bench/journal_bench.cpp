// The journal: one record appended with its flush to disk, as every race
// start and finish does it inside a frame, and the start-up's recovery of
// an unsaved session from a full journal of 10,000 rounds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "data/file_codec.h"
#include "files/journal.h"
#include "platform/headless/headless_platform.h"
#include "platform/scratch_folder.h"
#include "rules/race_table.h"
#include "rules/session.h"
#include "shell/journal_writer.h"
#include "shell/shell.h"

namespace {

using namespace tavlo;

// A race start as the game writes one.
JournalRecord SampleStart() {
  // Stakes of 40 fall on entries 3, 6, 9, 12 and 15, which makes 200 in all.
  JournalRecord r;
  r.kind = JournalKind::RaceStart;
  r.round = 1234;
  for (size_t k = 1; k <= 15; ++k) {
    r.log.odds[k] = static_cast<int32_t>(k * 5);
    r.log.stakes[k] = k % 3 == 0 ? 40 : 0;
  }
  r.log.forecast = {0, 1, 4, 6};
  r.log.credits = 9800;
  r.log.paces = {0, 1, 2, 3, 4, 5, 3};
  r.log.winFirst = 2;
  r.log.winSecond = 5;
  return r;
}

// Every iteration appends the same record to one growing file. Wall time is reported because
// waiting for the disk uses hardly any CPU time.
void BM_JournalAppendWithFlush(benchmark::State& state) {
  ScratchFolder dir("tavlo-bench");
  PosixServices files;
  const std::string path = dir.File(kJournalFileName);
  const JournalRecord record = SampleStart();
  std::string error;
  for (auto _ : state) {
    if (!AppendJournalRecord(files, path, record, error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(EncodeJournalRecord(record).size());
}
BENCHMARK(BM_JournalAppendWithFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The journal of one long session that ended without saving: 10,000 rounds
// played by the rules, each with a stake or two, none of it saved.
std::vector<uint8_t> UnsavedJournal(const std::string& folder, int32_t rounds) {
  // The fixed seed gives each run the same rounds, so timings can be compared.
  Rules r;
  r.settings = DefaultSettings(1252);
  SeedRandomWith(r.rng, 11);
  Effects fx;
  StartSession(r, fx);
  std::vector<uint8_t> bytes;
  // Records are laid end to end with nothing added between them.
  auto put = [&bytes](const JournalRecord& rec) {
    const std::vector<uint8_t> b = EncodeJournalRecord(rec);
    bytes.insert(bytes.end(), b.begin(), b.end());
  };
  JournalRecord session;
  session.kind = JournalKind::SessionStart;
  // The canonical form resolves links and relative parts, so the folder is recorded by its real
  // path however the caller spelled it.
  session.folder = std::filesystem::weakly_canonical(folder).string();
  // Taken after StartSession and before the first round: these are the values the 10,000 rounds
  // then build on.
  session.record = r.record;
  session.controller = r.controller;
  session.credits = r.accounts.credits;
  session.takeTarget = r.settings.takeTarget;
  put(session);
  for (int32_t i = 1; i <= rounds; ++i) {
    fx.Clear();
    ResetRound(r, fx);
    MakeNewOdds(r);
    // Goes round the bets 1 to 15: round 1 stakes on 2, round 14 on 15 and round 15 on 1.
    const auto a = static_cast<size_t>(i % 15 + 1);
    r.accounts.bets[a] = 20;
    // The bet is entered directly instead of through PlaceBets, so the credits and the round's
    // total have to be moved by the same 20 here.
    r.accounts.credits -= 20;
    r.accounts.roundBetTotal = 20;
    StartRace(r, fx);
    r.cycle.roundState = RoundState::Racing;
    r.cycle.racePhase = RacePhase::PanToGate;
    JournalRecord start;
    start.kind = JournalKind::RaceStart;
    start.round = static_cast<uint32_t>(i);
    // Copied before the race is run, so the start record keeps the log as it stood at the start.
    start.log = r.roundLog;
    put(start);
    // The outcome is worked out from the paces and winners now in the round log, so both records
    // of a round describe the same race.
    const RaceInputs in{r.roundLog.paces, r.roundLog.winFirst, r.roundLog.winSecond};
    RunKnownRace(r, RaceOutcomeOf(in), fx);
    // Copying the start record carries the round number over; the kind and the log are then
    // replaced.
    JournalRecord finish = start;
    finish.kind = JournalKind::RaceFinish;
    finish.log = r.roundLog;
    put(finish);
  }
  return bytes;
}

// The journal is built once, outside the loop, since playing its rounds is long work that isn't
// being measured.
void BM_RecoverTenThousandRounds(benchmark::State& state) {
  ScratchFolder dir("tavlo-bench");
  const SettingsBytes opt =
      EncodeSettingsFile(1252, DefaultSettings(1252), RoundRecord{}, Controller{});
  const GameTableBytes table = EncodeGameTable(GameTableRecord{});
  const std::vector<uint8_t> journal = UnsavedJournal(dir.path(), kJournalKeptRounds);
  auto write = [&dir](const char* name, const uint8_t* data, size_t size) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it; opening it also discards the previous iteration's contents.
    std::ofstream(dir.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  };
  HeadlessPlatform p;
  p.programFolder = dir.path();
  int32_t recovered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Recovery rewrites the settings file, so all three files are put back, untimed, to give each
    // iteration the same unsaved session.
    write(kSettingsFileName, opt.data(), opt.size());
    write(kGameTableFileName, table.data(), table.size());
    write(kJournalFileName, journal.data(), journal.size());
    // A new game each time, so nothing recovered earlier is carried along.
    Game g{p};
    g.shell.programFolder = dir.path();
    LoadPersistentData(g);
    state.ResumeTiming();
    StartJournal(g);  // read, check, fold 10,000 rounds, write TAVLO.opt
    recovered = g.journal.recovered;
  }
  // A journal that was turned down would also give a time, and a misleading one, so a wrong count
  // marks the run as failed.
  if (recovered != kJournalKeptRounds) state.SkipWithError("the rounds were not recovered");
  state.counters["journal_bytes"] = static_cast<double>(journal.size());
  state.counters["bytes_per_round"] = static_cast<double>(journal.size()) / kJournalKeptRounds;
}
BENCHMARK(BM_RecoverTenThousandRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
