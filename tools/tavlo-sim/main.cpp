// tavlo-sim: plays the game's own rounds headless, as fast as it can, and
// reports the long-run result.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim.h"

using namespace tavlo::sim;

namespace {

const char* kUsage = R"(Usage:
  tavlo-sim --opt FILE --rounds N --seed S --strategy NAME [--stake AMOUNT] [--json]

Plays N rounds of the game's own round cycle and race, with the settings and
the controller's stored progress of FILE (a TAVLO.opt, which is only read),
and reports what the player staked and won.

Options:
  --opt FILE        the settings file
  --rounds N        races to run, 1 or more
  --seed S          seed of the game's random generator (and the strategy's)
  --strategy NAME   how the player stakes each round:
                      random     each stake on a pair drawn evenly from all 15
                      favourite  every stake on the pair with the lowest odds
                      longshot   every stake on the pair with the highest odds
                                 that can still win (below 125)
                      cover      one stake on every pair, repeated until the
                                 round's stake is reached
                    A pair that refuses a stake (at pairBetLimit) hands the
                    rest to the next pair in that strategy's order.
  --stake AMOUNT    what each round aims to stake (default: minRoundBet, and
                    at least one betUnit); stakes are betUnit each
  --json            print one JSON object on stdout instead of the report
  -h, --help        show this help

The game starts every run with 10000 credits. When the player cannot start a
race (too few credits for the stake, or credits at creditCeiling), the
simulator quits with Esc and starts again as the game does: 10000 credits,
the controller's progress carried over. Restarts are counted in the report,
and the controller's cycles are measured net of them.

A progress bar goes to stderr. Exit status: 0 done, 1 the file or its
settings cannot be simulated, 2 bad arguments, 3 done but an invariant was
broken.
)";

int UsageError(const std::string& msg) {
  std::cerr << "tavlo-sim: " << msg << "\nTry 'tavlo-sim --help'.\n";
  return 2;
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

class ProgressBar {
 public:
  ProgressBar() : tty_(isatty(STDERR_FILENO) != 0), start_(Clock::now()), last_(start_) {}
  void operator()(int64_t done, int64_t total) {
    const auto now = Clock::now();
    const bool finished = done >= total;
    const auto gap = tty_ ? std::chrono::milliseconds(200) : std::chrono::milliseconds(5000);
    if (!finished && now - last_ < gap) return;
    last_ = now;
    const double frac = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const double secs = std::chrono::duration<double>(now - start_).count();
    const double left = frac > 0 ? secs * (1 - frac) / frac : 0;
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(frac * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "%s[%s] %3d%%  %lld/%lld rounds  %.0fs left ", tty_ ? "\r" : "",
                 bar.c_str(), static_cast<int>(frac * 100), static_cast<long long>(done),
                 static_cast<long long>(total), left);
    if (finished || !tty_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool tty_;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options opt;
  bool json = false, haveOpt = false, haveRounds = false, haveSeed = false, haveStrategy = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--json") {
      json = true;
      continue;
    }
    if (a != "--opt" && a != "--rounds" && a != "--seed" && a != "--strategy" && a != "--stake")
      return UsageError("unknown argument '" + a + "'");
    if (i + 1 >= args.size()) return UsageError(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--opt") {
      opt.optPath = v;
      haveOpt = true;
    } else if (a == "--rounds") {
      if (!ParseNumber(v, opt.rounds) || opt.rounds < 1)
        return UsageError("--rounds takes a whole number of at least 1, not '" + v + "'");
      haveRounds = true;
    } else if (a == "--seed") {
      if (!ParseNumber(v, opt.seed))
        return UsageError("--seed takes a whole number from 0 up, not '" + v + "'");
      haveSeed = true;
    } else if (a == "--strategy") {
      if (!ParseStrategy(v, opt.strategy))
        return UsageError("unknown strategy '" + v + "' (random, favourite, longshot or cover)");
      haveStrategy = true;
    } else {
      if (!ParseNumber(v, opt.stake) || opt.stake < 1)
        return UsageError("--stake takes a whole number of at least 1, not '" + v + "'");
    }
  }
  if (!haveOpt) return UsageError("--opt FILE is required");
  if (!haveRounds) return UsageError("--rounds N is required");
  if (!haveSeed) return UsageError("--seed S is required");
  if (!haveStrategy) return UsageError("--strategy NAME is required");

  Report report;
  std::string error;
  ProgressBar bar;
  if (!Run(opt, report, error, [&](int64_t done, int64_t total) { bar(done, total); })) {
    std::cerr << "tavlo-sim: " << error << "\n";
    return 1;
  }
  std::cout << (json ? FormatJson(opt, report) : FormatText(opt, report));
  return report.violations > 0 ? 3 : 0;
}
