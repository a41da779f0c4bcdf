// The simulator, run as the operator runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

const std::string kSim = std::string(TAVLO_BINARY_DIR) + "/bin/tavlo-sim";

// The default settings with a short take target, so that small runs
// complete controller cycles.
Settings WorkingSettings() {
  Settings s = DefaultSettings(1252);
  s.takeTarget = 500;
  return s;
}

std::vector<uint8_t> OptBytes(const Settings& s) {
  const SettingsBytes b = EncodeSettingsFile(1252, s, RoundRecord{}, Controller{});
  return {b.begin(), b.end()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Result {
  int status = -1;
  std::string out;
};

// Runs the simulator with the arguments; stderr joins stdout when asked.
Result RunSim(const std::string& args, bool withStderr = false) {
  const std::string cmd = kSim + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  Result r;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.out.append(buf, n);
  const int st = pclose(f);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A number field of the report's JSON object; NaN when it is missing.
double Field(const std::string& json, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = json.find(tag);
  if (at == std::string::npos) return std::nan("");
  const char* start = json.c_str() + at + tag.size();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? std::nan("") : v;
}

class Sim : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string opt = dir.File("TAVLO.opt");
  void SetUp() override { WriteFile(opt, OptBytes(WorkingSettings())); }
};

TEST_F(Sim, EveryStrategyAndSeedRunsCleanAndAddsUp) {
  for (const char* strategy : {"random", "favourite", "longshot", "cover"}) {
    for (int seed : {1, 2, 99}) {
      SCOPED_TRACE(std::string(strategy) + " seed " + std::to_string(seed));
      const Result r = RunSim("--opt " + opt + " --rounds 150 --seed " + std::to_string(seed) +
                              " --strategy " + strategy + " --json");
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(Field(r.out, "rounds"), 150);
      EXPECT_EQ(Field(r.out, "invariant_violations"), 0);
      // Every race finished, and well within the simulator's own limit.
      EXPECT_GT(Field(r.out, "min"), 500);
      EXPECT_LT(Field(r.out, "max"), 1200);
      EXPECT_GE(Field(r.out, "chosen_pair_first_second"), 0.95);
      EXPECT_LE(Field(r.out, "chosen_pair_first_second"), 1.0);
      // What the player staked and won is exactly what the credits show,
      // counting what restarts put in.
      const double staked = Field(r.out, "staked");
      const double won = Field(r.out, "won");
      EXPECT_GT(staked, 0);
      EXPECT_EQ(staked - won, Field(r.out, "start_credits") - Field(r.out, "end_credits") +
                                  Field(r.out, "restart_deposits"));
      EXPECT_NEAR(Field(r.out, "return_to_player"), won / staked, 1e-6);
    }
  }
}

TEST_F(Sim, SameSeedSameRun) {
  const std::string args = "--opt " + opt + " --rounds 120 --seed 5 --strategy random --json";
  const Result a = RunSim(args);
  const Result b = RunSim(args);
  ASSERT_EQ(a.status, 0);
  for (const char* key :
       {"staked", "won", "end_credits", "take_to_give", "median", "chosen_pair_misses"})
    EXPECT_EQ(Field(a.out, key), Field(b.out, key)) << key;
  const Result c = RunSim("--opt " + opt + " --rounds 120 --seed 6 --strategy random --json");
  EXPECT_NE(a.out.substr(0, a.out.find("\"seconds\"")), c.out.substr(0, c.out.find("\"seconds\"")));
}

TEST_F(Sim, OnlyReadsTheFileWhateverItsName) {
  const std::string other = dir.File("audit settings.bin");
  std::filesystem::copy_file(opt, other);
  const std::vector<uint8_t> before = ReadFile(opt);
  for (const std::string& path : {opt, other}) {
    const Result r = RunSim("--opt '" + path + "' --rounds 30 --seed 3 --strategy cover");
    EXPECT_EQ(r.status, 0) << path;
    EXPECT_NE(r.out.find("Return to player"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(opt), before);
  EXPECT_EQ(ReadFile(other), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File(kGameTableFileName)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(Sim, RestartsWhenThePlayerCanNoLongerRace) {
  Settings s = WorkingSettings();
  // Always the take phase, and big stakes: the credits soon run short.
  s.takeTarget = 1000000;
  s.payoutPercent = 0;
  s.minRoundBet = 2000;
  WriteFile(opt, OptBytes(s));
  const Result r = RunSim("--opt " + opt + " --rounds 200 --seed 8 --strategy favourite --json");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_GT(Field(r.out, "restarts"), 0);
  EXPECT_EQ(Field(r.out, "rounds"), 200);
  EXPECT_EQ(Field(r.out, "staked") - Field(r.out, "won"), Field(r.out, "start_credits") -
                                                              Field(r.out, "end_credits") +
                                                              Field(r.out, "restart_deposits"));
}

// Stored progress near the 32-bit limit and a take target that is never
// reached: each restart re-anchors the controller on new credits, and the
// bases must stick at the limit rather than overflow.
TEST_F(Sim, RestartsNearTheLimitOfTheControllerRunClean) {
  Settings s = WorkingSettings();
  s.takeTarget = INT32_MAX;
  s.minRoundBet = 2000;
  Controller c;
  c.takenSoFar = 2147400000;
  const SettingsBytes b = EncodeSettingsFile(1252, s, RoundRecord{}, c);
  WriteFile(opt, {b.begin(), b.end()});
  const Result r = RunSim("--opt " + opt + " --rounds 200 --seed 8 --strategy favourite --json");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_GT(Field(r.out, "restarts"), 10);
  EXPECT_EQ(Field(r.out, "rounds"), 200);
  EXPECT_EQ(Field(r.out, "invariant_violations"), 0);
}

TEST_F(Sim, BadArgumentsAndFilesGetAClearMessage) {
  Settings noUnit = WorkingSettings();
  noUnit.betUnit = 0;
  WriteFile(dir.File("nounit.opt"), OptBytes(noUnit));
  Settings unreachable = WorkingSettings();
  unreachable.minRoundBet = 20000;
  WriteFile(dir.File("unreachable.opt"), OptBytes(unreachable));
  WriteFile(dir.File("short.opt"), std::vector<uint8_t>(100, 0));

  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const std::string run = " --rounds 5 --seed 1 --strategy random";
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
      {"--opt " + dir.File("missing.opt") + run, 1, "does not exist"},
      {"--opt " + dir.path() + run, 1, "not a regular file"},
      {"--opt " + dir.File("short.opt") + run, 1, "100 bytes"},
      {"--opt " + dir.File("nounit.opt") + run, 1, "betUnit is 0"},
      {"--opt " + dir.File("unreachable.opt") + run, 1, "never let a race start"},
  };
  for (const Case& c : cases) {
    const Result r = RunSim(c.args, true);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  EXPECT_EQ(RunSim("--help").status, 0);
}

}  // namespace
}  // namespace tavlo::test
