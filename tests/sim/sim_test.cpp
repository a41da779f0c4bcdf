// The simulator, run as the operator runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/file_codec.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// The default settings with a short take target, so that small runs
// complete controller cycles.
Settings WorkingSettings() {
  Settings s = DefaultSettings(1252);
  s.takeTarget = 500;
  return s;
}

// Stores a default round record and a default controller next to the settings, so each run made
// from these bytes starts without earlier progress. A test that needs stored progress has to
// encode the file itself.
std::vector<uint8_t> OptBytes(const Settings& s) {
  const SettingsBytes b = EncodeSettingsFile(1252, s, RoundRecord{}, Controller{});
  return {b.begin(), b.end()};
}

// Runs the simulator with the arguments; stderr joins stdout when asked.
ToolRun RunSim(const std::string& args, bool withStderr = false) {
  // The arguments travel as one line of text, so a path with a space in it has to bring its own
  // quotes.
  return RunToolLine("tavlo-sim", args, withStderr);
}

// A number field of the report's JSON object; NaN when it is missing.
double Field(const std::string& json, const std::string& key) {
  // The quotes and the colon are part of the search, so "min" can't match inside a longer key that
  // ends in min. The first match in the text counts, wherever it is nested.
  const std::string tag = "\"" + key + "\":";
  const size_t at = json.find(tag);
  if (at == std::string::npos) return std::nan("");
  const char* start = json.c_str() + at + tag.size();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  // strtod leaves end at start when it reads no number, such as for a quoted string. NaN is
  // unequal to everything, itself included, so a check on a missing field fails even when both
  // sides are missing.
  return end == start ? std::nan("") : v;
}

class Sim : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Must stay declared after dir, since members are initialised in order and this one asks dir for
  // its path. The file itself is written in SetUp, afresh for each test, so a test may overwrite
  // it.
  std::string opt = dir.File("TAVLO.opt");
  void SetUp() override { WriteFile(opt, OptBytes(WorkingSettings())); }
};

TEST_F(Sim, EveryStrategyAndSeedRunsCleanAndAddsUp) {
  for (const char* strategy : {"random", "favourite", "longshot", "cover"}) {
    for (int seed : {1, 2, 99}) {
      SCOPED_TRACE(std::string(strategy) + " seed " + std::to_string(seed));
      const ToolRun r = RunSim("--opt " + opt + " --rounds 150 --seed " + std::to_string(seed) +
                               " --strategy " + strategy + " --json --jobs 1");
      // An assertion that ends the whole test: with no report to read, the field checks below
      // would bury the real output in NaN failures.
      ASSERT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(Field(r.output, "rounds"), 150);
      EXPECT_EQ(Field(r.output, "invariant_violations"), 0);
      // Every race finished, and well within the simulator's own limit.
      EXPECT_GT(Field(r.output, "min"), 500);
      // The same bounds, above 500 and below 1200, are used by the exhaustive test; a change to
      // how long races take has to fit both.
      EXPECT_LT(Field(r.output, "max"), 1200);
      // The controller's promises hold in every race: the chosen pair comes
      // home, the take phase never overpays while a pair qualifies, and no
      // pair the choice can't pick wins.
      EXPECT_EQ(Field(r.output, "recorded_pair_is_chosen"), 1.0);
      EXPECT_EQ(Field(r.output, "chosen_pair_misses"), 0);
      EXPECT_EQ(Field(r.output, "take_phase_overpaid_races"), 0);
      EXPECT_EQ(Field(r.output, "high_odds_wins_not_chosen"), 0);
      EXPECT_EQ(Field(r.output, "high_odds_wins"), 0);
      // What the player staked and won is exactly what the credits show,
      // counting what restarts put in.
      const double staked = Field(r.output, "staked");
      const double won = Field(r.output, "won");
      EXPECT_GT(staked, 0);
      // Example: start 10000, staked 300, won 100 and a restart deposit of 500 end at 10300. The
      // left side is 200, and so is 10000 - 10300 + 500. Without the deposit term each restart
      // would look like money won.
      EXPECT_EQ(staked - won, Field(r.output, "start_credits") - Field(r.output, "end_credits") +
                                  Field(r.output, "restart_deposits"));
      // This one gets a tolerance because a quotient printed as decimal text need not read back to
      // the same double; the whole amounts above are compared exactly.
      EXPECT_NEAR(Field(r.output, "return_to_player"), won / staked, 1e-6);
    }
  }
}

TEST_F(Sim, SameSeedSameRun) {
  const std::string args =
      "--opt " + opt + " --rounds 120 --seed 5 --strategy random --json --jobs 1";
  const ToolRun a = RunSim(args);
  const ToolRun b = RunSim(args);
  ASSERT_EQ(a.status, 0);
  // Picks single fields since the whole reports differ in their timing. A key missing from both
  // runs still fails, as NaN is not equal to NaN.
  for (const char* key :
       {"staked", "won", "end_credits", "take_to_give", "median", "chosen_pair_misses"})
    EXPECT_EQ(Field(a.output, key), Field(b.output, key)) << key;
  const ToolRun c =
      RunSim("--opt " + opt + " --rounds 120 --seed 6 --strategy random --json --jobs 1");
  // The text is cut before the timing, which would differ between two runs anyway and let this
  // pass even if the seed were ignored.
  EXPECT_NE(a.output.substr(0, a.output.find("\"seconds\"")),
            c.output.substr(0, c.output.find("\"seconds\"")));
}

TEST_F(Sim, OnlyReadsTheFileWhateverItsName) {
  const std::string other = dir.File("audit settings.bin");
  // A name with a space and another extension, to show that neither matters to the simulator.
  std::filesystem::copy_file(opt, other);
  const std::vector<uint8_t> before = ReadFile(opt);
  for (const std::string& path : {opt, other}) {
    // Single quotes keep the path with the space together as one argument. Without --json the run
    // prints the text report, which is what the next check looks for.
    const ToolRun r = RunSim("--opt '" + path + "' --rounds 30 --seed 3 --strategy cover --jobs 1");
    EXPECT_EQ(r.status, 0) << path;
    EXPECT_NE(r.output.find("Return to player"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(opt), before);
  EXPECT_EQ(ReadFile(other), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File(kGameTableFileName)));
  // A default-made iterator is the end, so this counts the folder's entries: the settings file and
  // its copy. A lock, a temporary or any other file left behind would make it 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(Sim, RestartsWhenThePlayerCanNoLongerRace) {
  Settings s = WorkingSettings();
  // Always the take phase, and big stakes: the credits soon run short.
  s.takeTarget = 1000000;
  s.payoutPercent = 0;
  s.minRoundBet = 2000;
  WriteFile(opt, OptBytes(s));
  const ToolRun r =
      RunSim("--opt " + opt + " --rounds 200 --seed 8 --strategy favourite --json --jobs 1");
  ASSERT_EQ(r.status, 0) << r.output;
  // Makes sure the balance below is checked with deposits in it; without a restart that term would
  // be zero and prove nothing.
  EXPECT_GT(Field(r.output, "restarts"), 0);
  // Restarts don't cut the run short or add to the count: the rounds before and after them
  // together make the 200 asked for.
  EXPECT_EQ(Field(r.output, "rounds"), 200);
  EXPECT_EQ(Field(r.output, "staked") - Field(r.output, "won"),
            Field(r.output, "start_credits") - Field(r.output, "end_credits") +
                Field(r.output, "restart_deposits"));
}

// Stored progress near the 32-bit limit and a take target that is never
// reached: each restart re-anchors the controller on new credits, and the
// bases must stick at the limit rather than overflow.
TEST_F(Sim, RestartsNearTheLimitOfTheControllerRunClean) {
  Settings s = WorkingSettings();
  s.takeTarget = INT32_MAX;
  s.minRoundBet = 2000;
  Controller c;
  // 2147483647 - 2147400000 leaves 83647 before the 32-bit limit, close enough for added credits
  // to reach it.
  c.takenSoFar = 2147400000;
  // Encoded here and not through OptBytes, which would store a default controller and lose the
  // progress set above.
  const SettingsBytes b = EncodeSettingsFile(1252, s, RoundRecord{}, c);
  WriteFile(opt, {b.begin(), b.end()});
  const ToolRun r = RunSim("--opt " + opt + " --rounds 200 --seed 8 --strategy favourite --json");
  ASSERT_EQ(r.status, 0) << r.output;
  // More than ten, so that the controller is re-anchored again and again near the limit and not
  // just once.
  EXPECT_GT(Field(r.output, "restarts"), 10);
  EXPECT_EQ(Field(r.output, "rounds"), 200);
  EXPECT_EQ(Field(r.output, "invariant_violations"), 0);
}

TEST_F(Sim, BadArgumentsAndFilesGetAClearMessage) {
  Settings noUnit = WorkingSettings();
  noUnit.betUnit = 0;
  WriteFile(dir.File("nounit.opt"), OptBytes(noUnit));
  Settings unreachable = WorkingSettings();
  // The figure comes back in the expected message "below minRoundBet 20000", so the two change
  // together.
  unreachable.minRoundBet = 20000;
  WriteFile(dir.File("unreachable.opt"), OptBytes(unreachable));
  WriteFile(dir.File("short.opt"), std::vector<uint8_t>(100, 0));

  struct Case {
    std::string args;
    // 2 stands for a command line that is refused, 1 for a settings file that can't be read or
    // played with.
    int status;
    std::string message;
  };
  // A valid tail, so that each case using it has one thing wrong. It already holds --jobs 1; the
  // cases that add --jobs after it expect the second one to be checked too.
  const std::string run = " --rounds 5 --seed 1 --strategy random --jobs 1";
  const Case cases[] = {
      {"--rounds 5 --seed 1 --strategy random", 2, "--opt FILE is required"},
      {"--opt " + opt + " --seed 1 --strategy random", 2, "--rounds N is required"},
      {"--opt " + opt + " --rounds 0 --seed 1 --strategy random", 2, "at least 1"},
      {"--opt " + opt + " --rounds 12x --seed 1 --strategy random", 2, "'12x'"},
      {"--opt " + opt + " --rounds 5 --seed -3 --strategy random", 2, "--seed"},
      {"--opt " + opt + " --rounds 5 --seed 1 --strategy martingale", 2,
       "unknown strategy 'martingale'"},
      {"--opt " + opt + " --rounds 5 --seed 1 --strategy", 2, "needs a value"},
      {"--opt " + opt + run + " --fast", 2, "unknown argument '--fast'"},
      {"--opt " + dir.File("missing.opt") + run, 1, "missing.opt: no such file"},
      {"--opt " + dir.path() + run, 1, "not a regular file"},
      {"--opt " + dir.File("short.opt") + run, 1, "100 bytes"},
      {"--opt " + dir.File("nounit.opt") + run, 1, "betUnit is 0"},
      {"--opt " + dir.File("unreachable.opt") + run, 1, "below minRoundBet 20000"},
      {"--opt " + opt + run + " --jobs 0", 2, "--jobs takes a whole number from 1 to 1024"},
      {"--opt " + opt + run + " --jobs 99999999999", 2, "--jobs takes a whole number"},
      {"--opt " + opt + run + " --jobs 2000", 2, "not '2000'"},
      {"--opt " + opt + run + " --jobs", 2, "needs a value"},
      {"--exhaustive --rounds 5", 2, "--exhaustive takes only --jobs and --json"},
  };
  for (const Case& c : cases) {
    // stderr is joined in because the error messages go there and not to stdout.
    const ToolRun r = RunSim(c.args, true);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  // Help succeeds without the options that are otherwise required.
  EXPECT_EQ(RunSim("--help").status, 0);
}

// The JSON report without its timing fields, which come last.
std::string Untimed(const std::string& json) { return json.substr(0, json.find(",\"seconds\"")); }

TEST_F(Sim, MemoAndEveryFrameGiveTheSameRun) {
  Settings restarts = WorkingSettings();
  // Always the take phase, and big stakes: the credits soon run short.
  restarts.takeTarget = 1000000;
  restarts.payoutPercent = 0;
  restarts.minRoundBet = 2000;
  Settings changed = WorkingSettings();
  // Moves several settings off their defaults together, so the two ways of running are also
  // compared away from the usual numbers.
  changed.payoutPercent = 130;
  changed.takeTarget = 300;
  changed.giveMargin = 40;
  changed.betUnit = 20;
  WriteFile(dir.File("restarts.opt"), OptBytes(restarts));
  WriteFile(dir.File("changed.opt"), OptBytes(changed));
  const std::string files[] = {opt, dir.File("restarts.opt"), dir.File("changed.opt")};
  int64_t restarted = 0;
  int runs = 0;
  for (const char* strategy : {"random", "favourite", "longshot", "cover"}) {
    for (int seed : {1, 2, 3}) {
      for (const std::string& file : files) {
        const std::string args = "--opt " + file + " --rounds 120 --seed " + std::to_string(seed) +
                                 " --strategy " + strategy + " --json";
        SCOPED_TRACE(args);
        // Filled on demand, except once filled whole on three threads.
        const std::string jobs = ++runs == 5 ? " --jobs 3" : " --jobs 1";
        // Both runs get the same file, seed and strategy and differ in --no-memo and the job
        // count, so any difference in the reports comes from how the races were worked out. The
        // fifth pair, seed 2 of "random" with restarts.opt, is the one on three threads.
        const ToolRun memo = RunSim(args + jobs);
        const ToolRun frames = RunSim(args + " --no-memo");
        ASSERT_EQ(memo.status, 0) << memo.output;
        ASSERT_EQ(frames.status, 0) << frames.output;
        // Compares the full text up to the timing, so a field added to the report before it is
        // covered without a change here.
        EXPECT_EQ(Untimed(memo.output), Untimed(frames.output));
        EXPECT_EQ(Field(memo.output, "recorded_pair_is_chosen"), 1.0);
        EXPECT_EQ(Field(memo.output, "take_phase_overpaid_races"), 0);
        EXPECT_EQ(Field(memo.output, "high_odds_wins_not_chosen"), 0);
        restarted += static_cast<int64_t>(Field(memo.output, "restarts"));
      }
    }
  }
  // Summed over the 36 pairs, since a single one may have no restart. At zero, the comparison
  // would say nothing about runs that restart.
  EXPECT_GT(restarted, 0) << "the runs include restarts";
}

TEST_F(Sim, ExhaustiveRunLeavesNoRaceMissed) {
  // This mode takes no settings file, so the one from SetUp plays no part.
  const ToolRun r = RunSim("--exhaustive --json --jobs 4");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Field(r.output, "races"), 468750);
  EXPECT_EQ(Field(r.output, "unfinished"), 0);
  EXPECT_EQ(Field(r.output, "look_ahead_misses"), 0);
  // The steering alone misses some races; each is mended either
  // by the other order or by new paces.
  const double misses = Field(r.output, "steering_misses");
  EXPECT_GT(misses, 0);
  // Whole-number division: the limit is 4687, just under one race in a hundred.
  EXPECT_LT(misses, 468750 / 100);
  // Each miss is counted under one mend and not both, or the sum would come out above the misses.
  EXPECT_EQ(misses, Field(r.output, "swap_mends") + Field(r.output, "redraw_inputs"));
  EXPECT_GE(Field(r.output, "search_bound"), 1);
  EXPECT_GT(Field(r.output, "min"), 500);
  EXPECT_LE(Field(r.output, "min"), Field(r.output, "median"));
  EXPECT_LE(Field(r.output, "median"), Field(r.output, "max"));
  EXPECT_LT(Field(r.output, "max"), 1200);
  const ToolRun text = RunSim("--exhaustive --jobs 4");
  EXPECT_NE(text.output.find("After the look-ahead misses 0"), std::string::npos) << text.output;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before two listings can
  // be compared.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Sim, PlotsAPictureOrAnSvg) {
  const std::string run = "--opt " + opt + " --rounds 300 --seed 4 --strategy random --jobs 1";
  const ToolRun png = RunSim(run + " --json --plot " + dir.File("run.png"));
  ASSERT_EQ(png.status, 0) << png.output;
  EXPECT_EQ(Field(png.output, "rounds"), 300);
  const std::vector<uint8_t> bytes = ReadFile(dir.File("run.png"));
  // Has to end the test on failure, as the next check reads four bytes without looking at the
  // size.
  ASSERT_GT(bytes.size(), 8000u);
  // The escape stops after 89 because P is no hex digit, which leaves the four bytes that open a
  // PNG file.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "\x89PNG");
  // The upper-case extension shows that the format is chosen without regard to case.
  const ToolRun svg = RunSim(run + " --plot " + dir.File("run.SVG"));
  ASSERT_EQ(svg.status, 0) << svg.output;
  const std::vector<uint8_t> text = ReadFile(dir.File("run.SVG"));
  const std::string s(text.begin(), text.end());
  EXPECT_NE(s.find("<svg"), std::string::npos);
  // Overwriting a plot leaves no temporary behind.
  ASSERT_EQ(RunSim(run + " --plot " + dir.File("run.png")).status, 0);
  // Capitals sort before small letters, hence TAVLO.opt first and run.SVG ahead of run.png.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"TAVLO.opt", "run.SVG", "run.png"}));
}

TEST_F(Sim, APlotThatCannotBeWrittenStopsBeforeTheRun) {
  const std::string run = "--opt " + opt + " --rounds 50 --seed 4 --strategy random --jobs 1";
  const std::string kept = dir.File("kept.png");
  WriteFile(kept, {'k', 'e', 'p', 't'});
  std::filesystem::permissions(kept, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  const std::string locked = dir.File("locked");
  std::filesystem::create_directory(locked);
  // Read and execute let the folder be listed and entered, but without write no entry can be made
  // in it.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Case {
    std::string plot;
    std::string message;
  };
  const Case cases[] = {
      {dir.File("missing/run.png"), "does not exist"},
      {kept, "the file is read-only"},
      {locked + "/run.png", "is read-only"},
      {dir.File("TAVLO.opt/run.png"), "is not a folder"},
      {dir.path(), "needs a file name"},
      {"/proc/tavlo-run.png", "read-only"},
  };
  // Taken after kept.png and the locked folder exist, so any difference at the end was left by a
  // refused run.
  const std::vector<std::string> before = Listing(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    // Each case runs twice: first with stdout alone, to show that no report is printed, then with
    // stderr joined in to find the message.
    const ToolRun quiet = RunSim(run + " --plot " + c.plot);
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.output, "") << "no report on an error";
    const ToolRun r = RunSim(run + " --plot " + c.plot, true);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_TRUE(Listing(locked).empty());
  // The listing compares names and would not notice an overwritten file, so the content is checked
  // too.
  EXPECT_EQ(ReadFile(kept), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  // Gives back the write permission taken away above, before the scratch folder is cleared.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace tavlo::test
