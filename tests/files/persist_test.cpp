// Loading and saving TAVLO.opt and GameTable.dat through a game's start and exit.
#include <gtest/gtest.h>

#include "data/file_codec.h"
#include "file_fixtures.h"

namespace tavlo::test {
namespace {

// What the start-up does with the files: load them, then the session start.
bool LoadAndStart(Game& g) {
  // After a failed load no session begins, so the reason stays in loadError for the caller and the
  // starting balance is not written.
  if (!LoadPersistentData(g)) return false;
  StartSession(g);
  return true;
}

// What the exit does with them.
void ShutDown(Game& g) {
  // The table is saved before the settings, and the failed-save test relies on that order for its
  // two messages. Neither result is looked at, so a failure of the first does not keep the second
  // from being tried.
  SaveCreditsToTable(g);
  SaveSettingsFile(g);
}

// The same 300 as in SampleOpt, moved from the taken amount at 114 to the given amount at 118,
// with both bytes of the phase flag set.
Bytes GiveOpt() {
  Bytes b = SampleOpt();
  Put32(b, 114, 0);
  Put32(b, 118, 300);
  b[122] = b[123] = 0xFF;
  return b;
}

// The give phase as some other writer stored it: any non-zero value.
Bytes GiveOptStoredAsOne() {
  // The low byte comes first, so this flag is 1 where GiveOpt has all bits set. Both mean the give
  // phase, but a save must keep the form it found.
  Bytes b = GiveOpt();
  b[122] = 0x01;
  b[123] = 0x00;
  return b;
}

// A message whose bytes begin the 200, the rest spaces.
Bytes OptWithMessage(const Bytes& text) {
  // The text must be at most 200 bytes, since PutText copies without checking for room.
  Bytes b = SampleOpt();
  Bytes message(200, ' ');
  PutText(message, 0, text);
  PutText(b, 132, message);
  return b;
}

// Ends with a lone lead byte of a double-byte character: half of it was cut
// off when the file was made.
Bytes CutMessage() {
  Bytes message;
  // 99 characters of two bytes make 198; the x and the lone lead byte fill the field to exactly
  // 200, so no padding follows the half character.
  for (int i = 0; i < 99; ++i) message.insert(message.end(), {0xC7, 0xD1});  // 한
  message.push_back('x');
  message.push_back(0xB0);
  return message;
}

TEST(PersistentFiles, StartAndExitWithoutStakeLeaveBothFilesUnchanged) {
  struct Case {
    const char* name;
    Bytes opt;
    int codePage;
  } cases[] = {
      {"take phase", SampleOpt(), 1252},
      {"give phase", GiveOpt(), 1252},
      {"give phase stored as 1", GiveOptStoredAsOne(), 1252},
      {"message ending in half a character", OptWithMessage(CutMessage()), 949},
      // Bytes that read as text which converts back to other bytes.
      {"kanji with two codes", OptWithMessage({0xED, 0x40, 'A'}), 932},
      {"letter and separate tone mark", OptWithMessage({'a', 0xEC, 'b'}), 1258},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes table = SampleTable();
    // The start writes the opening balance of 10000 into the table. With that value already there,
    // the file can be expected unchanged; SampleTable's 4321 would be overwritten.
    Put32(table, 9, 10000);  // what the last exit wrote
    FilesGame f(c.opt, table, c.codePage);
    ASSERT_TRUE(LoadAndStart(f.t.g)) << f.t.g.persist.loadError;
    ShutDown(f.t.g);
    // For the message cases, turning the text back into bytes would not give the original ones, so
    // this holds only if an unchanged message is saved from the bytes that were read.
    EXPECT_EQ(ReadFile(f.optPath), c.opt);
    EXPECT_EQ(ReadFile(f.tablePath), table);
    EXPECT_TRUE(f.t.p.errors.empty());
  }
}

TEST(PersistentFiles, LoadReadsEveryFieldAtItsOffset) {
  FilesGame f(SampleOpt(), SampleTable());
  ASSERT_TRUE(LoadPersistentData(f.t.g));
  const Game& g = f.t.g;
  EXPECT_TRUE(g.persist.dataLoaded);
  EXPECT_EQ(g.rules.settings.creditCeiling, 1000000);
  EXPECT_EQ(g.rules.settings.roundBetLimit, 2000);
  EXPECT_EQ(g.rules.settings.minRoundBet, 10);
  EXPECT_EQ(g.rules.settings.giveMargin, 300);
  EXPECT_EQ(g.rules.settings.pairBetLimit, 500);
  EXPECT_EQ(g.rules.settings.betUnit, 10);
  // The game's arrays count from 1 and the file's entries from 0: oddsSet[15] is the entry at 24 +
  // 6 * 14 = 108.
  EXPECT_EQ(g.rules.settings.oddsSet[1].oddsValue, 3);
  EXPECT_EQ(g.rules.settings.oddsSet[15].oddsValue, 500);
  // The two bytes after each odds value belong to no setting but must survive a save. For the last
  // entry, k = 14, they are 0xA0 + 14 = 0xAE and 0x5A ^ 14.
  EXPECT_EQ(g.rules.settings.oddsSet[15].spare, (std::array<uint8_t, 2>{0xAE, 0x5A ^ 14}));
  EXPECT_EQ(g.rules.controller.takenSoFar, 300);
  EXPECT_EQ(g.rules.settings.payoutPercent, 80);
  EXPECT_EQ(g.rules.settings.takeTarget, 2000);
  // The settings keep the message with its padding; only the marquee's copy is trimmed.
  EXPECT_EQ(g.rules.settings.marqueeMessage.size(), 200u);
  // The last odds were stored three places on from the settings' odds, so the first is 5 and not
  // 3. Reading the wrong table would show here.
  EXPECT_EQ(g.rules.record.lastOdds[1], 5);
  EXPECT_EQ(g.rules.record.lastBets[5], 20);
  // Slot 0 has no place in the file and stays 0; the three stored numbers start at index 1.
  EXPECT_EQ(g.rules.record.lastForecast, (std::array<int32_t, 4>{0, 2, 5, 1}));
  EXPECT_EQ(g.rules.record.lastWinningPair, 9);
  EXPECT_EQ(g.rules.record.resultHistory[7], 6);
  EXPECT_EQ(g.rules.record.resultHistory[12], 3);
  EXPECT_EQ(g.rules.table.tableText, (std::array<uint8_t, 5>{'T', 'A', 'B', 'L', 0xE9}));
  EXPECT_EQ(g.rules.table.savedCredits, 4321);
}

// In the take phase the base is the credits plus what was taken: 10000 + 300 = 10300. In the give
// phase it is the credits minus what was given: 10000 - 300 = 9700, or 10040 for -40. The other
// base is 0. The give target is the payout percentage of the take target.
TEST(PersistentFiles, ControllerIsReanchoredOnTheStartingCredits) {
  struct Case {
    uint8_t phaseLow, phaseHigh;
    int32_t takenSoFar, givenSoFar, payoutPercent, takeTarget;
    int32_t takeBase, giveBase, giveTarget;
  } cases[] = {
      {0x00, 0x00, 300, 0, 50, 25, 10300, 0, 12},      // 12.5 rounds to the even 12
      {0xFF, 0xFF, 0, 300, 50, 27, 0, 9700, 14},       // 13.5 rounds to 14
      {0x01, 0x00, 0, -40, 80, 2000, 0, 10040, 1600},  // any non-zero flag is the give phase
      // The product no longer fits 32 bits; it must not wrap.
      {0x00, 0x00, 0, 0, 100000, 100000, 10000, 0, 100000000},
      // Bases beyond 32 bits stick at the ends.
      {0x00, 0x00, 2147480000, 0, 80, 2000, INT32_MAX, 0, 1600},
      {0xFF, 0xFF, 0, INT32_MIN, 80, 2000, 0, INT32_MAX, 1600},
      {0x00, 0x00, 0, 0, 100, INT32_MAX, 10000, 0, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.payoutPercent << "% of " << c.takeTarget);
    Bytes opt = SampleOpt();
    Put32(opt, 114, c.takenSoFar);
    Put32(opt, 118, c.givenSoFar);
    opt[122] = c.phaseLow;
    opt[123] = c.phaseHigh;
    Put32(opt, 124, c.payoutPercent);
    Put32(opt, 128, c.takeTarget);
    FilesGame f(opt, SampleTable());
    ASSERT_TRUE(LoadPersistentData(f.t.g));
    // DeriveController works from the credits it is handed, so they are set first, without a
    // session start that would also write the table.
    f.t.g.rules.accounts.credits = kStartingCredits;
    DeriveController(f.t.g.rules.controller, f.t.g.rules.accounts.credits, f.t.g.rules.settings);
    EXPECT_EQ(f.t.g.rules.controller.takeBase, c.takeBase);
    // For a given amount of INT32_MIN the base would be 10000 + 2147483648, past the 32-bit end,
    // so INT32_MAX is expected rather than a negative number.
    EXPECT_EQ(f.t.g.rules.controller.giveBase, c.giveBase);
    // A half goes to the even neighbour: 50% of 25 is 12.5 and gives 12, 50% of 27 is 13.5 and
    // gives 14. 100000% of 100000 passes through 10000000000, so the product needs more than 32
    // bits although the result fits.
    EXPECT_EQ(f.t.g.rules.controller.giveTarget, c.giveTarget);
  }
}

TEST(PersistentFiles, MarqueeGetsTheMessageWithoutOuterSpaces) {
  struct Case {
    std::string message;
    std::string marquee;
  } cases[] = {
      {"  Place your stakes!", "Place your stakes!"},
      {"", ""},  // all 200 bytes spaces
      {"Two  words", "Two  words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Bytes opt = SampleOpt();
    Bytes message(200, ' ');
    PutText(message, 0, Ascii(c.message));
    PutText(opt, 132, message);
    FilesGame f(opt, SampleTable());
    ASSERT_TRUE(LoadPersistentData(f.t.g));
    // Only the spaces at both ends go; the double space inside "Two  words" stays.
    EXPECT_EQ(f.t.g.rules.marquee.marqueeText, c.marquee);
    EXPECT_EQ(f.t.g.rules.settings.marqueeMessage, std::string(message.begin(), message.end()));
  }
}

TEST(PersistentFiles, TableKeepsItsOtherFieldsAndRecordsTheBalance) {
  FilesGame f(SampleOpt(), SampleTable());
  ASSERT_TRUE(LoadAndStart(f.t.g));
  // Read before any exit: the session start has already replaced last run's 4321 with the opening
  // 10000.
  Bytes after = ReadFile(f.tablePath);
  ASSERT_EQ(after.size(), 17u);
  Bytes expected = SampleTable();
  Put32(expected, 9, 10000);
  EXPECT_EQ(after, expected);

  // The balance is signed. -250 is stored as 06 FF FF FF, and the fields on both sides of it stay
  // as they were.
  f.t.g.rules.accounts.credits = -250;
  SaveCreditsToTable(f.t.g);
  Put32(expected, 9, -250);
  EXPECT_EQ(ReadFile(f.tablePath), expected);
}

TEST(PersistentFiles, ShortTableReadsAsZeros) {
  FilesGame f(SampleOpt(), {0x11, 0x22, 0x33, 0x44, 'T'});
  ASSERT_TRUE(LoadAndStart(f.t.g)) << f.t.g.persist.loadError;
  // The five bytes that were there are kept, the rest count as zeros, and the start writes the
  // full 17 bytes with 10000 at offset 9 as 10 27 00 00.
  EXPECT_EQ(ReadFile(f.tablePath),
            (Bytes{0x11, 0x22, 0x33, 0x44, 'T', 0, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0}));
}

// A longer file with a data file's name is something else: a save would cut
// it to size, so the start refuses it and says how to make a real one.
TEST(PersistentFiles, LongerFilesStopTheStartAndAreLeftAlone) {
  Bytes longOpt = SampleOpt();
  longOpt.resize(600, 0x77);
  Bytes longTable = SampleTable();
  // One byte over the table's 17 is enough to be refused.
  longTable.resize(18, 0x77);
  // One file is too long each time and the other is good, so the message has to name the right
  // one.
  for (bool optLong : {true, false}) {
    SCOPED_TRACE(optLong ? "TAVLO.opt" : "GameTable.dat");
    FilesGame f(optLong ? longOpt : SampleOpt(), optLong ? SampleTable() : longTable);
    EXPECT_FALSE(LoadPersistentData(f.t.g));
    const std::string& why = f.t.g.persist.loadError;
    EXPECT_NE(why.find((optLong ? f.optPath : f.tablePath) + " is longer than the"),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("aside, then run: tavlo-settings init"), std::string::npos) << why;
    // The exit still runs after a refused start, and its saves must leave both files alone, the
    // good one included.
    ShutDown(f.t.g);
    EXPECT_EQ(ReadFile(f.optPath), optLong ? longOpt : SampleOpt());
    EXPECT_EQ(ReadFile(f.tablePath), optLong ? SampleTable() : longTable);
  }
}

TEST(PersistentFiles, FailedStartWritesNeitherFile) {
  struct Case {
    const char* name;
    bool optPresent, tablePresent;
    size_t optSize;
    const char* namedFile;
  } cases[] = {
      {"GameTable.dat missing", true, false, 528, "GameTable.dat"},
      {"TAVLO.opt missing", false, true, 528, "TAVLO.opt"},
      {"TAVLO.opt one byte short", true, true, 527, "TAVLO.opt"},
      {"TAVLO.opt empty", true, true, 0, "TAVLO.opt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes opt = SampleOpt();
    // Cutting to 527 loses only the last byte of the result history. Unlike a short table, a short
    // TAVLO.opt is not filled up with zeros but stops the start.
    opt.resize(c.optSize);
    FilesGame f(opt, SampleTable());
    if (!c.optPresent) std::filesystem::remove(f.optPath);
    if (!c.tablePresent) std::filesystem::remove(f.tablePath);
    // Listed after the removals, so a missing file that the exit creates would show up as a new
    // name.
    auto before = FolderEntries(f.dir.path());

    EXPECT_FALSE(LoadPersistentData(f.t.g));
    EXPECT_FALSE(f.t.g.persist.dataLoaded);
    const std::string& why = f.t.g.persist.loadError;
    EXPECT_NE(why.find(f.dir.File(c.namedFile)), std::string::npos) << why;
    EXPECT_NE(why.find("tavlo-settings init"), std::string::npos) << why;

    // A balance found in neither file, so a table written in spite of the failed load could not
    // pass for the old one.
    f.t.g.rules.accounts.credits = 777;
    ShutDown(f.t.g);
    EXPECT_EQ(FolderEntries(f.dir.path()), before);
    if (c.optPresent) {
      EXPECT_EQ(ReadFile(f.optPath), opt);
    }
    if (c.tablePresent) {
      EXPECT_EQ(ReadFile(f.tablePath), SampleTable());
    }
  }
}

TEST(PersistentFiles, FailedSaveKeepsTheOldFileAndSaysWhichOne) {
  // Each step of a save fails in turn: writing the new contents, flushing them, and renaming them
  // into place.
  for (Call call : {Call::WriteFile, Call::SyncFile, Call::RenameFile}) {
    SCOPED_TRACE(static_cast<int>(call));
    FilesGame f(SampleOpt(), SampleTable());
    // The fault is set only after the start, because the start saves the table too and has to
    // succeed.
    ASSERT_TRUE(LoadAndStart(f.t.g));
    // Taken after the start, which has put 10000 where SampleTable has 4321.
    Bytes tableBefore = ReadFile(f.tablePath);
    auto entries = FolderEntries(f.dir.path());

    // Both files now have something new to store, so a save that got through despite the fault
    // would change the bytes compared below.
    f.t.g.rules.accounts.credits = 12345;
    f.t.g.rules.record.lastWinningPair = 3;
    f.t.faults.FailCall(call);
    ShutDown(f.t.g);

    EXPECT_EQ(ReadFile(f.tablePath), tableBefore);
    EXPECT_EQ(ReadFile(f.optPath), SampleOpt());
    EXPECT_EQ(FolderEntries(f.dir.path()), entries);  // no temporary file left
    // One message per file, the table's first because ShutDown saves it first. The second shows
    // that the settings were still tried.
    ASSERT_EQ(f.t.p.errors.size(), 2u);
    EXPECT_NE(f.t.p.errors[0].find(f.tablePath), std::string::npos) << f.t.p.errors[0];
    EXPECT_NE(f.t.p.errors[1].find(f.optPath), std::string::npos) << f.t.p.errors[1];
    for (const std::string& line : f.t.p.errors) EXPECT_EQ(line.find('\n'), std::string::npos);

    // The next save that works writes the current state.
    f.t.faults.FailCall(call, false);
    ShutDown(f.t.g);
    // The failed saves lost nothing in memory: the balance at offset 9 and the winning pair at
    // offset 464 both arrive with the next save.
    EXPECT_EQ(Get32(ReadFile(f.tablePath), 9), 12345);
    EXPECT_EQ(Get32(ReadFile(f.optPath), 464), 3);
  }
}

}  // namespace
}  // namespace tavlo::test
