// The journal's records: their bytes read back as written, any torn or
// damaged tail dropped and never read as data, the trim, and the file
// itself appended through the same checks as the data files.
#include "files/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

// The values sit at scattered indexes and include negatives and the largest 32-bit number, so a
// field that is skipped, swapped or cut short makes the record compare unequal after reading.
JournalRecord Session(const std::string& folder) {
  JournalRecord r;
  r.kind = JournalKind::SessionStart;
  r.folder = folder;
  r.record.lastOdds[3] = 20;
  r.record.lastBets[15] = 700;
  r.record.lastForecast[2] = 6;
  r.record.lastWinningPair = 9;
  r.record.resultHistory[11] = 100;
  r.controller.givingPhase = true;
  r.controller.storedPhase = -1;
  r.controller.givenSoFar = -42;
  r.controller.giveTarget = 2147483647;
  r.credits = 10000;
  r.takeTarget = 2000;
  return r;
}

// Round and stake are the caller's, so records of different rounds can be told apart. The credits
// follow the stake: a stake of 300 leaves 9700.
JournalRecord Start(uint32_t round, int32_t stake) {
  JournalRecord r;
  r.kind = JournalKind::RaceStart;
  r.round = round;
  // Pairs count from 1, so slot 0 keeps its default and the odds run from 7 to 105.
  for (size_t k = 1; k <= 15; ++k) r.log.odds[k] = static_cast<int32_t>(k * 7);
  r.log.stakes[4] = stake;
  r.log.forecast = {0, 2, 5, 1};
  r.log.credits = 10000 - stake;
  // The smallest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
  // int.
  r.log.before.takenSoFar = -2147483647 - 1;
  r.log.before.takeBase = 12345;
  r.log.paces = {0, 1, 2, 3, 4, 5, 1};
  r.log.winFirst = 4;
  r.log.winSecond = 2;
  r.log.blinkOn = true;
  r.log.blinkCounter = 9;
  return r;
}

// Only the fields known at the end of a race are set; the round number is what links this record
// to its Start.
JournalRecord Finish(uint32_t round, int32_t win) {
  JournalRecord r;
  r.kind = JournalKind::RaceFinish;
  r.round = round;
  r.log.finished = true;
  r.log.recordedPair = 11;
  r.log.roundWin = win;
  r.log.after.givingPhase = true;
  r.log.after.givenSoFar = 99;
  return r;
}

// For the kinds that need few or no fields. Saved carries nothing beyond its kind.
JournalRecord Plain(JournalKind kind) {
  JournalRecord r;
  r.kind = kind;
  if (kind == JournalKind::Recovered) r.count = 3;
  if (kind == JournalKind::Carried) {
    r.rounds = 5;
    // 2 to the 40th does not fit 32 bits: a total cut to that width would read back as 0.
    r.staked = 1LL << 40;
    r.won = -7;
  }
  return r;
}

// Records follow each other with nothing between or before them, which is also how the file holds
// them, so the result can be written out as a journal or compared with one.
std::vector<uint8_t> Bytes(const std::vector<JournalRecord>& records) {
  std::vector<uint8_t> out;
  for (const JournalRecord& r : records) {
    const std::vector<uint8_t> b = EncodeJournalRecord(r);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// One record of each kind these tests use. The torn-tail test compares by index and cuts into the
// last one, so the order counts.
std::vector<JournalRecord> Sample() {
  return {Session("/home/p/.local/share/tavlo"),
          Start(1, 300),
          Finish(1, 2100),
          Plain(JournalKind::Saved),
          Plain(JournalKind::Recovered),
          Plain(JournalKind::Carried)};
}

TEST(JournalRecords, EveryKindReadsBackAsWritten) {
  const std::vector<JournalRecord> records = Sample();
  const std::vector<uint8_t> bytes = Bytes(records);
  const JournalContents c = DecodeJournal(bytes.data(), bytes.size());
  EXPECT_EQ(c.records, records);
  // Valid and dropped bytes together make up the input, so a clean journal has all of its bytes
  // valid and no damage text.
  EXPECT_EQ(c.validBytes, bytes.size());
  EXPECT_EQ(c.droppedBytes, 0u);
  EXPECT_EQ(c.damage, "");
  // Empty is a journal with nothing in it, not a damaged one.
  const JournalContents empty = DecodeJournal(nullptr, 0);
  EXPECT_TRUE(empty.records.empty());
  EXPECT_EQ(empty.damage, "");
}

TEST(JournalRecords, ATornTailIsDroppedWhereverItIsCut) {
  const std::vector<JournalRecord> records = Sample();
  const std::vector<uint8_t> bytes = Bytes(records);
  // Where the last record begins: from this cut on, the five records before it are whole and must
  // all be read.
  const size_t lastStart = bytes.size() - EncodeJournalRecord(records.back()).size();
  const size_t firstEnd = EncodeJournalRecord(records[0]).size();
  // Cuts run from an empty input to one byte short of the end, so the last record is never
  // complete.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    const JournalContents c = DecodeJournal(bytes.data(), cut);
    // Only whole records, every one of them as written.
    ASSERT_LE(c.validBytes, cut);
    EXPECT_EQ(c.droppedBytes, cut - c.validBytes);
    for (size_t i = 0; i < c.records.size(); ++i) ASSERT_EQ(c.records[i], records[i]) << cut;
    if (cut >= lastStart) {
      EXPECT_EQ(c.records.size(), records.size() - 1) << cut;
    }
    if (cut < firstEnd) {
      EXPECT_TRUE(c.records.empty()) << cut;
    }
    // A cut exactly between two records drops nothing and looks like a shorter journal, so damage
    // is only expected when bytes were left over.
    if (c.droppedBytes > 0) {
      EXPECT_NE(c.damage, "") << cut;
    }
  }
}

TEST(JournalRecords, EverySingleBitFlipIsCaught) {
  const std::vector<JournalRecord> records = {Start(7, 50), Finish(7, 0)};
  const std::vector<uint8_t> bytes = Bytes(records);
  const size_t firstSize = EncodeJournalRecord(records[0]).size();
  // The flips go through every byte of both records, their checksums and version bytes included. A
  // flipped version byte fails the checksum, so it counts as damage and not as a later format.
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> bad = bytes;
      bad[at] ^= static_cast<uint8_t>(1u << bit);
      const JournalContents c = DecodeJournal(bad.data(), bad.size());
      // Whatever is read is what was written; the flipped record and all
      // after it are gone.
      const size_t kept = at < firstSize ? 0 : 1;
      ASSERT_EQ(c.records.size(), kept) << at << ":" << bit;
      if (kept) {
        EXPECT_EQ(c.records[0], records[0]);
      }
      EXPECT_GT(c.droppedBytes, 0u) << at << ":" << bit;
    }
  }
}

TEST(JournalRecords, ALaterFormatIsNotReadAndNotCalledDamage) {
  std::vector<uint8_t> bytes = Bytes({Start(1, 10), Finish(1, 0)});
  // The offset just past the first record, where the later one is put in between Start and Finish.
  const size_t second = EncodeJournalRecord(Start(1, 10)).size();
  // A whole, checked record of version 2, as a later game would write it.
  std::vector<uint8_t> later = EncodeJournalRecord(Plain(JournalKind::Saved));
  // Byte 2 of a record is its format version. The checksum has to be computed again after this
  // change, or the record would read as damaged instead of newer.
  later[2] = 2;
  // The checksum covers everything before its own four bytes, which close the record with the low
  // byte first.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0L, later.data(), static_cast<unsigned>(later.size() - 4)));  // zlib's, as written
  for (size_t i = 0; i < 4; ++i) later[later.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(second), later.begin(), later.end());
  const JournalContents c = DecodeJournal(bytes.data(), bytes.size());
  EXPECT_EQ(c.newerVersion, 2);
  // Reading ends at the newer record, so the Finish behind it is not returned even though its
  // format is known.
  EXPECT_EQ(c.records.size(), 1u);
  // Nothing counts as dropped, which tells a journal from a later game apart from a torn one.
  EXPECT_EQ(c.droppedBytes, 0u);
}

TEST(JournalTrim, KeepsTheNewestRoundsAndCarriesTheRestsTotals) {
  std::vector<JournalRecord> records = {Plain(JournalKind::Carried)};  // 5 rounds before
  records.push_back(Session("/f"));
  // Three rounds more than are kept, so exactly rounds 1 to 3 have to go.
  const int32_t total = kJournalKeptRounds + 3;
  for (int32_t i = 1; i <= total; ++i) {
    // Each round stakes its own number and wins twice that, so the carried totals show which
    // rounds were removed.
    records.push_back(Start(static_cast<uint32_t>(i), i));
    records.push_back(Finish(static_cast<uint32_t>(i), 2 * i));
    // Saves and session starts are mixed in because the limit counts rounds, not records.
    if (i % 1000 == 0) {
      records.push_back(Plain(JournalKind::Saved));
      records.push_back(Session("/f"));
    }
  }
  const std::vector<JournalRecord> kept = TrimJournal(records, kJournalKeptRounds);
  ASSERT_EQ(kept[0].kind, JournalKind::Carried);
  // Rounds 1..3 went: 5 carried before, plus three of 1, 2, 3.
  EXPECT_EQ(kept[0].rounds, 5 + 3);
  EXPECT_EQ(kept[0].staked, (1LL << 40) + 1 + 2 + 3);
  EXPECT_EQ(kept[0].won, -7 + 2 + 4 + 6);
  // The session start that stood before round 1 went with the removed rounds, so the first kept
  // round follows the totals directly.
  EXPECT_EQ(kept[1].kind, JournalKind::RaceStart);
  EXPECT_EQ(kept[1].round, 4u);
  EXPECT_EQ(kept.back(), records.back());
  int32_t rounds = 0;
  // The comparison adds 1 for each race start and 0 for other records.
  for (const JournalRecord& r : kept) rounds += r.kind == JournalKind::RaceStart;
  EXPECT_EQ(rounds, kJournalKeptRounds);
  // Nothing to trim: the same records.
  const std::vector<JournalRecord> small = Sample();
  EXPECT_EQ(TrimJournal(small, kJournalKeptRounds), small);
  // Sessions without rounds are trimmed too.
  std::vector<JournalRecord> starts(5, Session("/f"));
  // Five starts with a limit of 2 leave three records, one more than the limit.
  EXPECT_EQ(TrimJournal(starts, 2).size(), 3u);
}

// Journal calls go through the fault injector, so a test can make a single file operation fail.
// The injector is built from p and path from dir, so p and dir have to be declared before them.
class JournalFile : public ::testing::Test {
 protected:
  ScratchDir dir;
  HeadlessPlatform p;
  FaultInjector faults{p};
  std::string path = dir.File(kJournalFileName);
  std::string error;

  // Checks the outcome as well as returning the contents, so a bare call is already a test. Pass
  // the expected outcome when the file should not be readable.
  JournalContents Read(JournalRead expect = JournalRead::Read) {
    JournalContents c;
    EXPECT_EQ(ReadJournal(faults, path, c, error), expect) << error;
    return c;
  }
};

TEST_F(JournalFile, AppendsReadBackAndAMissingFileIsNoJournal) {
  Read(JournalRead::Missing);
  // Each record is a separate append to the same path; the first one also has to create the file.
  for (const JournalRecord& r : Sample()) ASSERT_TRUE(AppendJournalRecord(faults, path, r, error));
  EXPECT_EQ(Read().records, Sample());
  // The replace writes exactly the records given.
  ASSERT_TRUE(ReplaceJournal(faults, path, {Start(2, 5)}, error)) << error;
  // Six records were there before, so one left means the old contents were replaced and not added
  // to.
  ASSERT_EQ(Read().records.size(), 1u);
}

TEST_F(JournalFile, ALinkIsFollowedAndKept) {
  const std::string real = dir.File("elsewhere.journal");
  ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
  // A link to nothing is refused, as for a save.
  EXPECT_FALSE(AppendJournalRecord(faults, path, Start(1, 1), error));
  // Once the target exists, even empty, the same append works.
  WriteFile(real, {});
  ASSERT_TRUE(AppendJournalRecord(faults, path, Start(1, 1), error)) << error;
  // The append has to write through the link. Putting a new file in its place would leave the real
  // journal behind without the record.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(Read().records.size(), 1u);
  EXPECT_EQ(ReadFile(real).size(), EncodeJournalRecord(Start(1, 1)).size());
}

TEST_F(JournalFile, SpecialAndReadOnlyFilesAreRefusedUntouched) {
  // Opening a FIFO that has no other end can block, so the file's type has to be found out without
  // waiting on it.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(AppendJournalRecord(faults, path, Start(1, 1), error));
  EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
  Read(JournalRead::Unusable);  // and the read does not block on it
  std::filesystem::remove(path);

  // A valid journal goes in first, so the bytes can be compared after the refusal.
  WriteFile(path, Bytes({Start(1, 1)}));
  chmod(path.c_str(), 0444);
  EXPECT_FALSE(AppendJournalRecord(faults, path, Finish(1, 1), error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), Bytes({Start(1, 1)}));
}

TEST_F(JournalFile, AFullDiskLeavesATailThatReadsAsDropped) {
  ASSERT_TRUE(AppendJournalRecord(faults, path, Start(1, 100), error));
  // Ten bytes of the second record reach the file before the disk is full, leaving a torn tail
  // behind the whole first record.
  faults.appendRoom = 10;  // part of the next record fits
  EXPECT_FALSE(AppendJournalRecord(faults, path, Finish(1, 100), error));
  EXPECT_NE(error.find("full"), std::string::npos) << error;
  const JournalContents c = Read();
  EXPECT_EQ(c.records.size(), 1u);
  EXPECT_EQ(c.droppedBytes, 10u);
  // A failed write or flush writes nothing at all.
  faults.appendRoom = -1;
  faults.FailCall(Call::SyncFile);
  EXPECT_FALSE(AppendJournalRecord(faults, path, Finish(1, 100), error));
  // Still the 10 bytes of the earlier torn tail: the append whose flush failed has added none of
  // its own.
  EXPECT_EQ(Read().droppedBytes, 10u);
}

}  // namespace
}  // namespace tavlo::test
