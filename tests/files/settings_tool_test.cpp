// The operator's tavlo-settings tool, run as the operator runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "data/file_codec.h"
#include "file_fixtures.h"

namespace tavlo::test {
namespace {

// Runs the tool by name through the shared RunTool. The tests below judge it by the exit status,
// its output and the files it leaves behind.
ToolRun Tool(const std::vector<std::string>& args) { return RunTool("tavlo-settings", args, 600); }

// The count is of copies, not bytes. 100 copies of a Hangul syllable become 200 bytes in code page
// 949, where each takes two.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Follows init's files into the game's own loader, so the two must agree on the format. The test
// only names the folder and does not create it; init has to succeed on that path.
TEST(SettingsTool, InitMakesFilesTheGameStartsWith) {
  ScratchDir dir;
  std::string folder = dir.File("game");
  ToolRun r = Tool({"init", folder, "--code-page", "1252"});
  ASSERT_EQ(r.status, 0) << r.output;

  TestGame t;
  t.g.shell.programFolder = folder;
  ASSERT_TRUE(LoadPersistentData(t.g)) << t.g.persist.loadError;
  StartSession(t.g);
  const Settings& s = t.g.rules.settings;
  // The two sets do not overlap. Each odds value must be in one of them, and those in the first
  // are counted towards the ten needed below.
  const std::set<int32_t> winning = {3, 4, 5, 8, 10, 20, 30, 60, 80, 100};
  const std::set<int32_t> never = {125, 175, 250, 500};
  int winners = 0;
  // Entries are numbered from 1 to 15, as in the names the tool accepts; entry 0 is not looked at.
  for (size_t k = 1; k <= 15; ++k) {
    int32_t v = s.oddsSet[k].oddsValue;
    EXPECT_TRUE(winning.count(v) || never.count(v)) << v;
    winners += winning.count(v) ? 1 : 0;
  }
  EXPECT_GE(winners, 10);
  // A race can be started from the 10000 starting credits and staked on.
  EXPECT_GT(s.betUnit, 0);
  // Together these keep betUnit <= pairBetLimit <= roundBetLimit, so a stake of one unit breaks
  // neither limit, and a minimum above the round's limit could never be met.
  EXPECT_GE(s.pairBetLimit, s.betUnit);
  EXPECT_GE(s.roundBetLimit, s.pairBetLimit);
  EXPECT_LE(s.minRoundBet, s.roundBetLimit);
  EXPECT_GT(s.creditCeiling, 10000);
  EXPECT_GT(s.takeTarget, 0);
  EXPECT_GT(t.g.rules.controller.giveTarget, 0);
  // The give target has to lie strictly between 0 and the take target, and the controller starts
  // in the taking phase with nothing taken yet.
  EXPECT_LT(t.g.rules.controller.giveTarget, s.takeTarget);
  EXPECT_FALSE(t.g.rules.controller.givingPhase);
  EXPECT_EQ(t.g.rules.controller.takenSoFar, 0);
  EXPECT_EQ(t.g.rules.record.lastWinningPair, 0);
  EXPECT_EQ(t.g.rules.record.resultHistory, (std::array<int32_t, 16>{}));
  EXPECT_NE(t.g.rules.marquee.marqueeText.find("Enter"), std::string::npos)
      << t.g.rules.marquee.marqueeText;
  EXPECT_EQ(t.g.rules.table.savedCredits, 10000);
}

// Sets up a half-filled folder: one file the operator changed and one that is gone. The second
// init reports failure for the file it keeps, yet still makes the other, so a non-zero status does
// not mean that nothing was written.
TEST(SettingsTool, InitNeverOverwritesWithoutForce) {
  ScratchDir dir;
  ASSERT_EQ(Tool({"init", dir.path()}).status, 0);
  std::string opt = dir.File("TAVLO.opt");
  std::string table = dir.File("GameTable.dat");
  // The sample has to differ from what init writes, because the step with --force proves the
  // replacement by the bytes having changed.
  Bytes operatorsOpt = SampleOpt();
  WriteFile(opt, operatorsOpt);
  std::filesystem::remove(table);

  ToolRun r = Tool({"init", dir.path()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("already exists"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(opt), operatorsOpt);
  EXPECT_EQ(ReadFile(table).size(), 17u);  // the missing one is still made

  r = Tool({"init", dir.path(), "--force"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(ReadFile(opt), operatorsOpt);
  EXPECT_EQ(ReadFile(opt).size(), 528u);
}

// Compares the whole file with an image built by hand, so a stray change to any byte outside the
// named fields fails the test too.
TEST(SettingsTool, SetChangesOnlyTheNamedFields) {
  FilesGame f(SampleOpt(), SampleTable(), 949);
  // An array entry can be named with a dot or with brackets; one of each is used here.
  ToolRun r = Tool({"set", f.optPath, "--code-page", "949", "betUnit=25", "oddsSet.3=8",
                    "lastForecast[2]=6", "givingPhase=-1", "givenSoFar=-2147483648",
                    Repeat("marqueeMessage=", 1).append(Repeat("한", 100))});
  ASSERT_EQ(r.status, 0) << r.output;

  Bytes expected = SampleOpt();
  Put32(expected, 20, 25);
  // An odds entry takes six bytes, a 32-bit value and two spare ones, and entry 1 starts at 24.
  // Entry 3 is therefore at 24 + 2 * 6 = 36.
  Put32(expected, 24 + 2 * 6, 8);
  Put32(expected, 456, 6);
  // The 16-bit givingPhase at 122 comes directly after the four bytes of givenSoFar at 118, so a
  // write of the wrong width would damage its neighbour.
  expected[122] = expected[123] = 0xFF;
  Put32(expected, 118, INT32_MIN);
  Bytes message;
  // C7 D1 is the syllable in code page 949, the form in which the file stores it, not the UTF-8 of
  // the command line.
  for (int i = 0; i < 100; ++i) message.insert(message.end(), {0xC7, 0xD1});
  PutText(expected, 132, message);
  EXPECT_EQ(ReadFile(f.optPath), expected);
}

// Each case gives the assignments and a piece of text the message must contain. The limits are
// tried one step outside: 2147483648 for 32 bits, 32768 for 16 bits and 201 bytes for the message.
TEST(SettingsTool, SetRefusesBadValuesAndLeavesTheFileAlone) {
  struct Case {
    std::vector<std::string> assignments;
    std::string mentions;
  } cases[] = {
      {{"betUnits=10"}, "betUnits"},
      {{"oddsSet[16]=10"}, "oddsSet[16]"},
      {{"oddsSet[1].spare=0"}, "spare"},
      {{"betUnit=2147483648"}, "32-bit"},
      {{"creditCeiling=-2147483649"}, "32-bit"},
      {{"givingPhase=32768"}, "16-bit"},
      {{"betUnit=ten"}, "whole number"},
      {{"betUnit=+-5"}, "whole number"},
      {{"betUnit= 5"}, "whole number"},
      {{"betUnit="}, "whole number"},
      {{"betUnit"}, "NAME=VALUE"},
      // 100 Hangul fit (200 bytes); 101 do not, though both are far
      // longer in UTF-8.
      {{Repeat("marqueeMessage=", 1).append(Repeat("한", 101))}, "202 bytes"},
      {{Repeat("marqueeMessage=", 1).append(201, 'a')}, "201 bytes"},
      {{"marqueeMessage=😀"}, "cannot hold"},
      // A good assignment before a bad one is not saved either.
      {{"betUnit=20", "minRoundBet=1e3"}, "minRoundBet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignments.back());
    // Fresh files for each case, so that a wrong write in one cannot affect the next.
    FilesGame f(SampleOpt(), SampleTable());
    std::vector<std::string> args = {"set", f.optPath, "--code-page", "949"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    ToolRun r = Tool(args);
    // Status 2 stands for a wrongly written command; the tests below expect 1 when the command is
    // well formed but the file or the values are refused.
    EXPECT_EQ(r.status, 2) << "a usage error: " << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(f.optPath), SampleOpt());
    // A temporary or backup file left behind by a refused set would show up in this listing.
    EXPECT_EQ(FolderEntries(f.dir.path()),
              (std::vector<std::string>{"GameTable.dat", "TAVLO.opt"}));
  }
}

// Tries a settings file of the wrong length, a file of the other kind and a path with no file.
// Each refusal has to name the path it is about.
TEST(SettingsTool, SetRefusesFilesItCannotChange) {
  FilesGame f(SampleOpt(), SampleTable());
  Bytes shortOpt(100, 0x42);
  WriteFile(f.optPath, shortOpt);
  for (const std::string& path : {f.optPath, f.tablePath, f.dir.File("missing.opt")}) {
    SCOPED_TRACE(path);
    ToolRun r = Tool({"set", path, "betUnit=5"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(path), std::string::npos) << r.output;
  }
  EXPECT_EQ(ReadFile(f.optPath), shortOpt);
  EXPECT_EQ(ReadFile(f.tablePath), SampleTable());
}

TEST(SettingsTool, ShowNamesEveryField) {
  FilesGame f(SampleOpt(), SampleTable());
  Bytes renamed = SampleTable();
  WriteFile(f.dir.File("copy.rec"), renamed);  // recognised by its size

  ToolRun opt = Tool({"show", f.optPath, "--code-page", "1252"});
  ASSERT_EQ(opt.status, 0) << opt.output;
  // The newline closes the value, so that "betUnit = 10" is not satisfied by 100. The marquee line
  // has none because only its beginning is compared.
  for (const char* line :
       {"creditCeiling = 1000000\n", "betUnit = 10\n", "oddsSet[15] = 500\n",
        "oddsSet[15].spare = AE 54\n", "givingPhase = 0\n", "takenSoFar = 300\n",
        "marqueeMessage = \"  Place your stakes!", "lastForecast[3] = 1\n", "lastWinningPair = 9\n",
        "resultHistory[12] = 3\n", "resultHistory[15] = 0\n"}) {
    EXPECT_NE(opt.output.find(line), std::string::npos) << line;
  }

  // The "file" item holds the bare file name, although the tool was given the whole path.
  ToolRun json = Tool({"show", f.optPath, "--json"});
  ASSERT_EQ(json.status, 0) << json.output;
  EXPECT_EQ(json.output.front(), '{');
  for (const char* item : {"\"file\": \"TAVLO.opt\"", "\"pairBetLimit\": 500", "\"oddsSet[1]\": 3",
                           "\"lastBets[5]\": 20", "\"marqueeMessage\": \"  Place"}) {
    EXPECT_NE(json.output.find(item), std::string::npos) << item;
  }

  for (const std::string& path : {f.tablePath, f.dir.File("copy.rec")}) {
    ToolRun table = Tool({"show", path});
    ASSERT_EQ(table.status, 0) << table.output;
    EXPECT_NE(table.output.find("tableHead = 11 22 33 44\n"), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("savedCredits = 4321\n"), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("tableTail = DE AD BE EF\n"), std::string::npos) << table.output;
  }
}

TEST(SettingsTool, UsageErrorsExplainThemselves) {
  ToolRun help = Tool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"init DIR", "show FILE", "set FILE NAME=VALUE", "--force", "--json"})
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({"frobnicate"}).status, 2);
  EXPECT_EQ(Tool({"show"}).status, 2);
  // No file "x" is made here, so status 2 with this message shows that the code page is judged
  // before the file matters. 65001 is UTF-8, which is refused as well.
  for (const char* cp : {"12345", "65001", "+-1252", "1252x"}) {
    ToolRun r = Tool({"show", "x", "--code-page", cp});
    EXPECT_EQ(r.status, 2) << cp;
    EXPECT_NE(r.output.find("not a Windows ANSI code page"), std::string::npos) << r.output;
  }
}

// These values fit their fields, so the command itself is valid and the refusal has status 1. Both
// problems must appear in one run, together with the option that overrides them.
TEST(SettingsTool, SetRefusesUnplayableSettingsUnlessForced) {
  FilesGame f(SampleOpt(), SampleTable());
  ToolRun r = Tool({"set", f.optPath, "betUnit=0", "oddsSet[4]=-8"});
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* why : {"betUnit is 0: no stake can be placed", "oddsSet[4] is -8", "--force"})
    EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(f.optPath), SampleOpt());

  // With --force the same complaint becomes a warning and the value is written.
  r = Tool({"set", f.optPath, "betUnit=0", "--force"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: betUnit is 0"), std::string::npos) << r.output;
  Bytes written = ReadFile(f.optPath);
  ASSERT_EQ(written.size(), kSettingsFileSize);
  // The lowest byte is stored first; the sample holds 10 here, so 0 proves the write.
  EXPECT_EQ(written[20], 0);  // betUnit
}

TEST(SettingsTool, SetRefusesControllerSettingsThatFlipThePhaseUnlessForced) {
  // The last value is the smallest a 32-bit field can hold, so it passes the range check and has
  // to be caught by its meaning.
  for (const char* assignment : {"takeTarget=-5", "payoutPercent=-100", "giveMargin=-2147483648"}) {
    SCOPED_TRACE(assignment);
    FilesGame f(SampleOpt(), SampleTable());
    ToolRun r = Tool({"set", f.optPath, assignment});
    EXPECT_EQ(r.status, 1) << r.output;
    // Takes the text before the equals sign; an assignment added without one would give strchr
    // nothing to find.
    const std::string name(assignment, std::strchr(assignment, '='));
    EXPECT_NE(r.output.find(name + " is "), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(f.optPath), SampleOpt());
    r = Tool({"set", f.optPath, assignment, "--force"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("warning: " + name), std::string::npos) << r.output;
  }
}

// A player who names the game's folder means the TAVLO.opt in it.
TEST(SettingsTool, AFolderMeansTheSettingsFileInIt) {
  FilesGame f(SampleOpt(), SampleTable());
  const ToolRun byFile = Tool({"show", f.optPath});
  ASSERT_EQ(byFile.status, 0) << byFile.output;
  // A trailing slash must make no difference, and the output must equal that for the file's own
  // path.
  for (const std::string& dir : {f.dir.path(), f.dir.path() + "/"}) {
    const ToolRun r = Tool({"show", dir});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, byFile.output);
  }
  ToolRun r = Tool({"set", f.dir.path(), "betUnit=20"});
  EXPECT_EQ(r.status, 0) << r.output;
  const Bytes written = ReadFile(f.optPath);
  ASSERT_EQ(written.size(), kSettingsFileSize);
  EXPECT_EQ(written[20], 20);  // betUnit
  EXPECT_EQ(ReadFile(f.tablePath), SampleTable());
  // A folder without one says which file it looked for.
  ScratchDir empty;
  r = Tool({"show", empty.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("holds no TAVLO.opt"), std::string::npos) << r.output;
}

// The settings file is refused for its length, while the table beside it is still replaced. As
// without --force, one refusal makes the status non-zero but does not stop the other file.
TEST(SettingsTool, InitForceReplacesOnlyFilesOfTheirKind) {
  FilesGame f(SampleOpt(), SampleTable());
  const Bytes big(4096, 0x41);
  WriteFile(f.optPath, big);  // not a settings file, though it has the name
  ToolRun r = Tool({"init", f.dir.path(), "--force"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("4096 bytes long, not a settings file"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(f.optPath), big);
  EXPECT_NE(ReadFile(f.tablePath), SampleTable()) << "the record of the right size is replaced";
  EXPECT_EQ(ReadFile(f.tablePath).size(), kGameTableFileSize);
}

}  // namespace
}  // namespace tavlo::test
