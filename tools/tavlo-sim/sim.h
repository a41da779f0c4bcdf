// The audit simulator: plays many rounds of the game's own round cycle and
// race on the headless platform, with no pictures, no sounds and no pacing,
// and tallies what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tavlo::sim {

enum class Strategy { Random, Favourite, Longshot, Cover };

// "random", "favourite", "longshot", "cover"; false for anything else.
bool ParseStrategy(const std::string& name, Strategy& out);
const char* StrategyName(Strategy s);

struct Options {
  std::string optPath;  // a TAVLO.opt; only read
  int64_t rounds = 0;
  uint64_t seed = 0;
  Strategy strategy = Strategy::Random;
  int64_t stake = 0;  // what a round aims to stake; 0: minRoundBet, at least one betUnit
};

struct OddsTally {
  int64_t races = 0;  // races whose winning pair carried these odds
  int64_t paid = 0;   // ...of which paid the player
  int64_t won = 0;
};

// One take phase followed by one give phase, in credits.
struct ControllerCycle {
  int64_t taken = 0;
  int64_t given = 0;
};

struct Report {
  int64_t rounds = 0;  // races run
  int64_t staked = 0;
  int64_t won = 0;
  int64_t startCredits = 0;
  int64_t endCredits = 0;
  // Credits a restart put in (10000 again) minus what the player had left.
  int64_t restartDeposits = 0;
  int64_t restarts = 0;
  int64_t takeToGive = 0;
  int64_t giveToTake = 0;
  std::vector<ControllerCycle> cycles;
  int32_t payoutPercent = 0;
  int32_t takeTarget = 0;
  int32_t giveTarget = 0;
  std::map<int32_t, OddsTally> byOdds;
  int32_t framesMin = 0;
  int32_t framesMedian = 0;
  int32_t framesMax = 0;
  int64_t chosenFirstSecond = 0;
  int64_t violations = 0;
  std::vector<std::string> violationSamples;  // the first few, with their round
  double seconds = 0;
};

// Called now and then with the races done so far.
using Progress = std::function<void(int64_t done, int64_t total)>;

// False with a message when the file or its settings can't be simulated, or
// the game stops being able to run a race.
bool Run(const Options& opt, Report& report, std::string& error,
         const Progress& progress = nullptr);

std::string FormatText(const Options& opt, const Report& r);
std::string FormatJson(const Options& opt, const Report& r);

}  // namespace tavlo::sim
