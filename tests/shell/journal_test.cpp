// The journal as the game keeps it: written round by round, a session that
// ended unsaved recovered at the next start, and a journal that can't be
// used told once while the game plays on and keeps its data files.
#include "files/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "shell/recovery.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

struct JournalGame {
  HeadlessPlatform p;
  FaultInjector faults{p};
  Game g{faults};
  explicit JournalGame(const std::string& folder, uint32_t seed = 77) {
    p.programFolder = folder;
    g.shell.programFolder = folder;
    SeedRandomWith(g.rules.rng, seed);
  }
  int32_t JournalLines() const {
    int32_t n = 0;
    for (const std::string& e : p.errors) n += e.find("journal") != std::string::npos;
    return n;
  }
};

std::vector<JournalRecord> Records(const std::string& folder) {
  HeadlessPlatform p;
  JournalContents c;
  std::string error;
  EXPECT_EQ(ReadJournal(p, JournalPath(folder), c, error), JournalRead::Read) << error;
  EXPECT_EQ(c.droppedBytes, 0u);
  return c.records;
}

std::vector<JournalKind> Kinds(const std::vector<JournalRecord>& records) {
  std::vector<JournalKind> k;
  for (const JournalRecord& r : records) k.push_back(r.kind);
  return k;
}

// Where two files first differ, for a message ("same" when they don't).
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i])
      return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " +
             std::to_string(b[i]);
  return a.size() == b.size() ? "same" : "sizes differ";
}

// TAVLO.opt as a clean exit would write it from the game as it stands.
std::vector<uint8_t> OptOnCloseNow(const Game& g) {
  Rules r = g.rules;
  SettleRoundOnClose(r);
  const SettingsBytes b = EncodeSettingsFile(1252, r.settings, r.record, r.controller);
  return {b.begin(), b.end()};
}

TEST(GameJournal, EveryRoundIsJournaledAndFoldsToTheExitSave) {
  ScratchDir dir;
  WriteWorkingDataFiles(dir.path());
  JournalGame t(dir.path());
  ASSERT_TRUE(StartUp(t.g));
  ScriptedPlayer player(3);
  ASSERT_LT(PlayPasses(t.p, t.g, player, 20000), 20000);
  ShutdownGame(t.g);

  const std::vector<JournalRecord> records = Records(dir.path());
  using K = JournalKind;
  EXPECT_EQ(Kinds(records),
            (std::vector<K>{K::SessionStart, K::RaceStart, K::RaceFinish, K::RaceStart,
                            K::RaceFinish, K::RaceStart, K::RaceFinish, K::Saved}));
  EXPECT_EQ(records[0].credits, kStartingCredits);
  EXPECT_EQ(std::filesystem::weakly_canonical(dir.path()).string(), records[0].folder);
  for (uint32_t round = 1; round <= 3; ++round) {
    const JournalRecord& start = records[2 * round - 1];
    const JournalRecord& finish = records[2 * round];
    EXPECT_EQ(start.round, round);
    EXPECT_EQ(finish.round, round);
    int32_t staked = 0;
    for (size_t k = 1; k <= 15; ++k) staked += start.log.stakes[k];
    EXPECT_GT(staked, 0);
    // The race's inputs give the pair the finish recorded.
    RaceInputs in{start.log.paces, start.log.winFirst, start.log.winSecond};
    EXPECT_EQ(RecordedPair(RaceOutcomeOf(in)), finish.log.recordedPair) << round;
  }
  // Folding the rounds onto the session's start gives what the exit saved.
  std::vector<JournalRecord> unsaved(records.begin(), records.end() - 1);
  const Recovery rec = RecoverUnsavedSession(unsaved, t.g.rules.settings);
  EXPECT_TRUE(rec.unsaved);
  EXPECT_EQ(rec.rounds, 3);
  const SettingsBytes folded =
      EncodeSettingsFile(1252, t.g.rules.settings, rec.record, rec.controller);
  EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)),
            std::vector<uint8_t>(folded.begin(), folded.end()));
  // Saved: nothing to recover.
  EXPECT_FALSE(RecoverUnsavedSession(records, t.g.rules.settings).unsaved);
}

TEST(GameJournal, AnUnsavedSessionIsRecoveredOnceAtTheNextStart) {
  // Cut off at the race start, mid-race, and after a finish.
  const struct {
    RoundState stopIn;
    int32_t framesIn;
  } cases[] = {{RoundState::Racing, 1}, {RoundState::Racing, 200}, {RoundState::Finished, 1}};
  for (const auto [stopIn, framesIn] : cases) {
    {
      ScratchDir dir;
      WriteWorkingDataFiles(dir.path());
      const std::vector<uint8_t> before = ReadFile(dir.File(kSettingsFileName));
      std::vector<uint8_t> want;
      {
        JournalGame t(dir.path());
        ASSERT_TRUE(StartUp(t.g));
        ScriptedPlayer player;
        int32_t in = 0;
        for (int32_t pass = 0; pass < 20000; ++pass) {
          player.Before(t.p, t.g);
          RunLoopPass(t.g);
          if (player.rounds() == 2 && t.g.rules.cycle.roundState == stopIn && ++in == framesIn)
            break;
        }
        want = OptOnCloseNow(t.g);
        // No exit: the game just stops here.
      }
      ASSERT_EQ(ReadFile(dir.File(kSettingsFileName)), before);
      JournalGame next(dir.path(), 5);
      ASSERT_TRUE(StartUp(next.g));
      EXPECT_EQ(Difference(ReadFile(dir.File(kSettingsFileName)), want), "same")
          << static_cast<int>(stopIn) << " " << framesIn;
      ASSERT_EQ(next.JournalLines(), 1);
      EXPECT_NE(next.p.errors.back().find("2 rounds recovered"), std::string::npos)
          << next.p.errors.back();
      EXPECT_EQ(next.g.rules.accounts.credits, kStartingCredits);
      EXPECT_EQ(next.g.journal.recovered, 2);
      // The board's message says so too.
      EXPECT_EQ(
          next.g.rules.marquee.marqueeText.rfind("2 rounds of the last session recovered.", 0), 0u)
          << next.g.rules.marquee.marqueeText;
      // The next start has nothing more to recover.
      ShutdownGame(next.g);
      JournalGame third(dir.path());
      ASSERT_TRUE(StartUp(third.g));
      EXPECT_EQ(third.JournalLines(), 0);
      EXPECT_EQ(Difference(ReadFile(dir.File(kSettingsFileName)), want), "same");
    }
  }
}

// A journal the game can't use: said once, the game plays and saves.
TEST(GameJournal, AJournalThatCantBeUsedIsToldOnceAndThePlayGoesOn) {
  struct Case {
    const char* name;
    void (*make)(const std::string& folder);
    bool keepsBytes;  // left exactly as it was
  };
  static const Case cases[] = {
      {"FIFO", [](const std::string& f) { mkfifo((f + kJournalFileName).c_str(), 0600); }, false},
      {"link to nothing",
       [](const std::string& f) {
         (void)!symlink((f + "gone").c_str(), (f + kJournalFileName).c_str());
       },
       false},
      {"read-only",
       [](const std::string& f) {
         WriteFile(f + kJournalFileName, {});
         chmod((f + kJournalFileName).c_str(), 0444);
       },
       true},
      {"newer format",
       [](const std::string& f) {
         JournalRecord r;
         r.kind = JournalKind::Saved;
         std::vector<uint8_t> b = EncodeJournalRecord(r);
         b[2] = kJournalVersion + 1;
         const uint32_t crc =
             static_cast<uint32_t>(crc32(0L, b.data(), static_cast<unsigned>(b.size() - 4)));
         for (size_t i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
         WriteFile(f + kJournalFileName, b);
       },
       true},
      {"another folder",
       [](const std::string& f) {
         JournalRecord r;
         r.kind = JournalKind::SessionStart;
         r.folder = "/somewhere/else";
         WriteFile(f + kJournalFileName, EncodeJournalRecord(r));
       },
       true},
      {"damaged tail",
       [](const std::string& f) {
         JournalRecord r;
         r.kind = JournalKind::Saved;
         std::vector<uint8_t> b = EncodeJournalRecord(r);
         b.push_back('T');  // a record cut short after its first byte
         WriteFile(f + kJournalFileName, b);
       },
       false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteWorkingDataFiles(dir.path());
    c.make(dir.path());
    const std::string journal = dir.File(kJournalFileName);
    std::vector<uint8_t> was;
    if (c.keepsBytes) was = ReadFile(journal);
    JournalGame t(dir.path());
    ASSERT_TRUE(StartUp(t.g)) << c.name;
    ScriptedPlayer player(2);
    ASSERT_LT(PlayPasses(t.p, t.g, player, 20000), 20000) << c.name;
    ShutdownGame(t.g);
    EXPECT_EQ(t.JournalLines(), 1) << c.name;
    EXPECT_EQ(t.g.shell.exitStatus, 0) << c.name;
    EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), OptOnCloseNow(t.g)) << c.name;
    EXPECT_EQ(ReadFile(dir.File(kGameTableFileName)).size(), kGameTableFileSize) << c.name;
    if (c.keepsBytes) {
      EXPECT_EQ(ReadFile(journal), was) << c.name;
    }
  }
}

TEST(GameJournal, AFullDiskStopsTheJournalNotTheRound) {
  ScratchDir dir;
  WriteWorkingDataFiles(dir.path());
  JournalGame t(dir.path());
  ASSERT_TRUE(StartUp(t.g));
  t.faults.appendRoom = 300;  // the first race start fits, not its finish
  ScriptedPlayer player(3);
  ASSERT_LT(PlayPasses(t.p, t.g, player, 20000), 20000);
  ShutdownGame(t.g);
  EXPECT_EQ(player.rounds(), 3);
  ASSERT_EQ(t.JournalLines(), 1);
  EXPECT_NE(t.p.errors.back().find("stops before round"), std::string::npos) << t.p.errors.back();
  EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), OptOnCloseNow(t.g));
  // The next start drops the torn record and journals again.
  JournalGame next(dir.path());
  ASSERT_TRUE(StartUp(next.g));
  EXPECT_EQ(next.JournalLines(), 2);  // the dropped tail; the rounds it recovered
  const std::vector<JournalRecord> records = Records(dir.path());
  EXPECT_EQ(records.back().kind, JournalKind::SessionStart);
}

}  // namespace
}  // namespace tavlo::test
