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
  // Look race outcomes up in the race table instead of running their
  // frames; the result is the same either way.
  bool memo = true;
  // Threads that fill the race table; with 1 it is filled as races need it.
  int32_t jobs = 1;
  bool keepSeries = false;  // fill the per-round series (for the plot)
};

// Per round, for the plot: the credits as the betting opens, whether the
// race is decided in the give phase, and the return to the player so far.
struct RoundSeries {
  std::vector<int32_t> credits;
  std::vector<uint8_t> giving;
  std::vector<float> runningReturn;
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
  // Take-phase races that paid more than the round's stakes although some
  // pair qualified.
  int64_t takePhaseOverpaid = 0;
  // Wins by a pair whose odds are 125 or more, and of those the ones whose
  // pair was not the one chosen at the race start.
  int64_t highOddsWins = 0;
  int64_t highOddsWinsNotChosen = 0;
  RoundSeries series;
  int64_t violations = 0;
  std::vector<std::string> violationSamples;  // the first few, with their round
  double seconds = 0;
};

// Called now and then with the work done so far: `what` names the stage
// ("race table", "rounds").
using Progress = std::function<void(const char* what, int64_t done, int64_t total)>;

// False with a message when the file or its settings can't be simulated, or
// the game stops being able to run a race.
bool Run(const Options& opt, Report& report, std::string& error,
         const Progress& progress = nullptr);

std::string FormatText(const Options& opt, const Report& r);
// A text as a JSON string, quotes and control characters escaped.
std::string JsonString(const std::string& s);
std::string FormatJson(const Options& opt, const Report& r);

// Every race input once: what the steering alone does, and what
// the look-ahead at the race start makes of it.
struct ExhaustiveReport {
  int64_t inputs = 0;
  int64_t unfinished = 0;       // races without a finish (must be 0)
  int64_t steeringMisses = 0;   // the recorded pair is not the chosen one
  int64_t swapMends = 0;        // ...mended by the other order of the pair
  int64_t redrawInputs = 0;     // ...where neither order of the pair works
  int64_t lookAheadMisses = 0;  // inputs the look-ahead can't mend at all
  int32_t framesMin = 0;
  int32_t framesMedian = 0;
  int32_t framesMax = 0;
  double framesMean = 0;
  // The pair whose paces most often miss in both orders, and the chance of
  // such a draw under the game's pace draw.
  int32_t worstPair = 0;
  int64_t worstPairPaceSets = 0;
  double worstPairChance = 0;
  int32_t redrawBound = 0;        // random redraws before the ordered search
  double chanceBoundReached = 0;  // worstPairChance to the power (bound + 1)
  int32_t searchBound = 0;        // pace sets the ordered search tries at most
  double seconds = 0;
};

// Fills the table on `jobs` threads and counts.
bool RunExhaustive(int32_t jobs, ExhaustiveReport& report, std::string& error,
                   const Progress& progress = nullptr);
std::string FormatExhaustiveText(const ExhaustiveReport& r);
std::string FormatExhaustiveJson(const ExhaustiveReport& r);

}  // namespace tavlo::sim
