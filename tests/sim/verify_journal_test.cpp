// tavlo-sim --verify-journal on a journal the game wrote: accepted as it
// is, and refused, naming the round, once a result, a stake or the
// controller's state in it is changed. --export writes its rounds.
#include <gtest/gtest.h>

#include "files/journal.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// Two sessions of the game: four rounds saved at the exit, then three
// more that end without an exit and are recovered at the next start.
std::vector<JournalRecord> PlayedJournal(const std::string& folder) {
  // The data files go in once, ahead of all three starts, so each later Game finds what the one
  // before it left in the folder.
  WriteWorkingDataFiles(folder);
  // Each count serves as both the random seed and the player's round limit. The player of 4 leaves
  // by Esc once back on the board; the player of 3 is cut off first.
  for (int32_t rounds : {4, 3}) {
    HeadlessPlatform p;
    p.programFolder = folder;
    Game g{p};
    g.shell.programFolder = folder;
    SeedRandomWith(g.rules.rng, static_cast<uint32_t>(rounds));
    EXPECT_TRUE(StartUp(g));
    ScriptedPlayer player(rounds);
    // The pass limit ends the test if a session gets stuck and never reaches its exit.
    for (int32_t pass = 0; pass < 20000 && RunLoopPass(g); ++pass) {
      player.Before(p, g);
      // rounds() already reads 3 when Enter is pressed, while the state is still Betting. Waiting
      // for Racing as well lets the third race begin before the game is dropped.
      if (rounds == 3 && player.rounds() == 3 && g.rules.cycle.roundState == RoundState::Racing)
        break;  // gone mid-race
    }
    // The second Game goes out of scope without this call, and that is what leaves its rounds to
    // be recovered.
    if (rounds == 4) ShutdownGame(g);
  }
  HeadlessPlatform p;
  p.programFolder = folder;
  Game g{p};
  g.shell.programFolder = folder;
  // This start is a session of its own, which is why the tool later counts three sessions though
  // rounds were played in only two.
  EXPECT_TRUE(StartUp(g));
  EXPECT_EQ(g.journal.recovered, 3);
  JournalContents c;
  std::string error;
  EXPECT_EQ(ReadJournal(p, JournalPath(folder), c, error), JournalRead::Read);
  return c.records;
}

// Encodes the records afresh and joins them without anything in between, so a changed value
// reaches the tool inside a properly encoded record.
void Write(const std::string& path, const std::vector<JournalRecord>& records) {
  std::vector<uint8_t> bytes;
  for (const JournalRecord& r : records) {
    const std::vector<uint8_t> b = EncodeJournalRecord(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  WriteFile(path, bytes);
}

// Returns a reference into the vector, so callers edit the record in place. The list must not be
// empty: a miss falls back to its first record.
JournalRecord& Find(std::vector<JournalRecord>& records, JournalKind kind, uint32_t round) {
  for (JournalRecord& r : records)
    if (r.kind == kind && r.round == round) return r;
  // A fatal assertion can't be used in a function that returns a value, so the failure is noted
  // and the test goes on.
  ADD_FAILURE() << "no record of round " << round;
  return records.front();
}

TEST(VerifyJournal, AcceptsTheGamesJournalAndRefusesAChangedRoundByName) {
  ScratchDir dir;
  const std::vector<JournalRecord> played = PlayedJournal(dir.path());
  const std::string path = dir.File("check.journal");
  Write(path, played);
  const ToolRun ok = RunTool("tavlo-sim", {"--verify-journal", path});
  EXPECT_EQ(ok.status, 0) << ok.output;
  // Seven rounds are the 4 of the first session and the 3 of the second; the unfinished one is the
  // race that was broken off.
  EXPECT_NE(ok.out.find("\"sessions\":3,\"rounds\":7,\"unfinished\":1"), std::string::npos)
      << ok.out;
  EXPECT_NE(ok.out.find("\"mismatches\":[],\"ok\":true"), std::string::npos) << ok.out;

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(std::vector<JournalRecord>&);
    const char* check;
  };
  const Case cases[] = {
      {"result",
       [](std::vector<JournalRecord>& r) {
         JournalRecord& f = Find(r, JournalKind::RaceFinish, 3);
         // Gives another pair that is still within 1 to 15: 7 becomes 8 and 15 becomes 1. The
         // value is wrong for the round but not out of range.
         f.log.recordedPair = f.log.recordedPair % 15 + 1;
       },
       "pair"},
      {"stake",
       [](std::vector<JournalRecord>& r) {
         Find(r, JournalKind::RaceStart, 3).log.stakes[15] += 10;
       },
       "credits"},
      {"win",
       [](std::vector<JournalRecord>& r) { Find(r, JournalKind::RaceFinish, 3).log.roundWin += 1; },
       "win"},
      {"controller",
       [](std::vector<JournalRecord>& r) {
         Find(r, JournalKind::RaceFinish, 3).log.after.takenSoFar += 1;
       },
       "controller after"},
  };
  for (const Case& c : cases) {
    // Each case starts from the untouched records, so changes don't add up from one case to the
    // next.
    std::vector<JournalRecord> changed = played;
    c.change(changed);
    Write(path, changed);
    const ToolRun bad = RunTool("tavlo-sim", {"--verify-journal", path});
    EXPECT_EQ(bad.status, 3) << c.name << "\n" << bad.output;
    // The text stops before the end of the list, since one changed value may upset further checks.
    // Only the first mismatch has to be this one.
    std::string first = "\"mismatches\":[{\"round\":3,\"check\":\"";
    first.append(c.check).append("\"");
    EXPECT_NE(bad.out.find(first), std::string::npos) << c.name << "\n" << bad.out;
    EXPECT_NE(bad.err.find("round 3: "), std::string::npos) << c.name << "\n" << bad.err;
  }
}

TEST(VerifyJournal, ExportsTheRoundsAndRefusesWhatIsNoJournal) {
  ScratchDir dir;
  const std::vector<JournalRecord> played = PlayedJournal(dir.path());
  const std::string path = dir.File(kJournalFileName);
  const std::vector<JournalRound> rounds = JournalRounds(played);
  // Fatal, because rounds[0] is read below.
  ASSERT_EQ(rounds.size(), 7u);

  const ToolRun csv = RunTool("tavlo-sim", {"--export", "csv", path});
  ASSERT_EQ(csv.status, 0) << csv.output;
  std::vector<std::string> lines;
  // Only text ended by a newline counts as a line, so the 8 expected are the heading and seven
  // finished rounds.
  for (size_t at = 0, end; (end = csv.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(csv.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 8u) << csv.out;
  // rfind with position 0 can match only at the start, which makes it a test for a prefix.
  EXPECT_EQ(lines[0].rfind("round,session,staked,stake_1,", 0), 0u) << lines[0];
  // The first round's line: its number, session, stakes, and balance after.
  const JournalRound& r1 = rounds[0];
  // With 50 staked, for example, the line has to begin "1,1,50,".
  const std::string begins = std::string("1,1,").append(std::to_string(r1.staked)).append(",");
  const std::string ends = std::string(",").append(std::to_string(r1.balanceAfter)).append(",1");
  EXPECT_EQ(lines[1].rfind(begins, 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - ends.size()), ends) << lines[1];
  const ToolRun json = RunTool("tavlo-sim", {"--export", "json", path});
  ASSERT_EQ(json.status, 0) << json.output;
  // Round numbers run on across sessions: the second session's third round is 7, not 3.
  EXPECT_NE(json.out.find("\"round\":7,\"session\":2"), std::string::npos) << json.out;

  const std::string none = dir.File("none"), opt = dir.File(kSettingsFileName);
  // In turn: a file that doesn't exist, a file of another kind, an unknown export format, and a
  // missing path.
  const std::vector<std::vector<std::string>> refused = {{"--verify-journal", none},
                                                         {"--verify-journal", opt},
                                                         {"--export", "xml", path},
                                                         {"--verify-journal"}};
  for (const std::vector<std::string>& args : refused) {
    const ToolRun r = RunTool("tavlo-sim", args);
    EXPECT_NE(r.status, 0) << args.back() << "\n" << r.output;
  }
}

}  // namespace
}  // namespace tavlo::test
