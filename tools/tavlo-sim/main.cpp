// tavlo-sim: plays the game's own rounds headless, as fast as it can, and
// reports the long-run result.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "files/journal.h"
#include "journal_check.h"
#include "platform/posix_services.h"
#include "plot.h"
#include "sim.h"

using namespace tavlo::sim;

namespace {

// The cores this process may run on (taskset, cgroups' cpusets), not all the
// machine has: more threads than that only take turns.
int32_t UsableCores() {
  // If the affinity call fails, the count comes from the standard library, which may answer 0 for
  // "unknown". Both ways return at least 1, so there is a thread to work with.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

// The upper limit given for --jobs repeats kMaxJobs by hand; the two have to change together.
const char* kUsage = R"(Usage:
  tavlo-sim --opt FILE --rounds N --seed S --strategy NAME [--stake AMOUNT]
            [--no-memo] [--jobs N] [--plot FILE] [--json]
  tavlo-sim --exhaustive [--jobs N] [--json]
  tavlo-sim --verify-journal FILE
  tavlo-sim --export csv|json FILE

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
  --no-memo         run every frame of every race instead of looking the
                    race's outcome up in the race table (same result, slower)
  --jobs N          threads that fill the race table, 1 to 1024 (default:
                    the number of cores this process may use); with 1 the
                    table is filled as races need it
  --plot FILE       also draw the run: credits over the rounds with the
                    controller's give and take phases as bands, the running
                    return against payoutPercent, and the wins by odds
                    value; a PNG, or an SVG when FILE ends in .svg
  --exhaustive      run every race input once (5^6 starting paces times 30
                    ordered pairs) and report how many the steering alone
                    misses, how many the look-ahead at the race start leaves
                    missed, and the frames per race
  --json            print one JSON object on stdout instead of the report
  --verify-journal FILE
                    run every race of a journal (TAVLO.journal) again from its
                    inputs and check its recorded pair, its win, the balance
                    and each controller transition against the rules; prints
                    a JSON report that names the round of every mismatch
  --export csv|json FILE
                    write the journal's rounds on stdout: stakes by pair, the
                    pair, its odds, the win and the balance after
  -h, --help        show this help

The game starts every run with 10000 credits. When the player cannot start a
race (too few credits for the stake, or credits at creditCeiling), the
simulator quits with Esc and starts again as the game does: 10000 credits,
the controller's progress carried over. Restarts are counted in the report,
and the controller's cycles are measured net of them.

A progress bar goes to stderr. Exit status: 0 done, 1 the file or its
settings cannot be simulated (or the plot cannot be written), 2 bad
arguments, 3 done but an invariant was broken (with --exhaustive: some race
does not finish or cannot be mended; with --verify-journal: a round does
not match the rules).
)";

// Returns 2, the status the help gives for bad arguments, so that callers can return the call
// itself.
int UsageError(const std::string& msg) {
  std::cerr << "tavlo-sim: " << msg << "\nTry 'tavlo-sim --help'.\n";
  return 2;
}

// The whole text has to be the number: "12x" fails because parsing stops before the end.
// from_chars also refuses leading spaces, a plus sign, values too large for T, and a minus sign if
// T is unsigned. After a failure out may still have changed, as "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

constexpr int32_t kMaxJobs = 1024;

// One object serves a whole run. It compares the stage name with that of the last call and
// restarts its clock when the name changes, so each stage gets its own estimate of the time left.
class ProgressBar {
 public:
  // last_ is initialised from start_, which works because start_ is declared before it; members
  // are initialised in declaration order.
  ProgressBar() : tty_(isatty(STDERR_FILENO) != 0), start_(Clock::now()), last_(start_) {}
  void operator()(const char* what, int64_t done, int64_t total) {
    const auto now = Clock::now();
    // stage_ is a std::string, so this compares the text and not the pointer.
    if (what != stage_) {  // a new stage starts its own bar
      stage_ = what;
      start_ = now;
      // Dated an hour back so that the first call of a stage passes the time test and prints at
      // once.
      last_ = now - std::chrono::hours(1);
    }
    const bool finished = done >= total;
    // A terminal line is redrawn up to five times a second. Output to a file or pipe gets a new
    // line each time, so it is held to one in five seconds.
    const auto gap = tty_ ? std::chrono::milliseconds(200) : std::chrono::milliseconds(5000);
    // The final call of a stage is printed whatever the gap, so the bar always ends complete.
    if (!finished && now - last_ < gap) return;
    last_ = now;
    // A total of 0 counts as complete, which avoids dividing by zero.
    const double frac = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const double secs = std::chrono::duration<double>(now - start_).count();
    // Assumes that the rest goes at the pace so far: 25% done after 10 seconds leaves 10 * 0.75 /
    // 0.25 = 30 seconds.
    const double left = frac > 0 ? secs * (1 - frac) / frac : 0;
    constexpr int kWidth = 40;
    // Needs done to be no greater than total; otherwise the count of dots below could go negative
    // and turn into a huge size. At 25% this is 10 of the 40 places.
    const int filled = static_cast<int>(frac * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "%s[%s] %3d%%  %lld/%lld %s  %.0fs left ", tty_ ? "\r" : "", bar.c_str(),
                 static_cast<int>(frac * 100), static_cast<long long>(done),
                 static_cast<long long>(total), what, left);
    // On a terminal the newline waits for the end of the stage, so that the carriage return can
    // overwrite the same line until then.
    if (finished || !tty_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool tty_;
  std::string stage_;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace

// The journal at `path`, read as the game reads it; false with a line on
// stderr when it can't be.
bool ReadJournalFile(const std::string& path, tavlo::JournalContents& out) {
  // Whether an error text was set decides the result, so each test below turns one outcome into a
  // message. A journal with some good records and a damaged rest is accepted, and CheckJournal
  // reports the damage.
  tavlo::PosixServices files;
  std::string error;
  const tavlo::JournalRead read = tavlo::ReadJournal(files, path, out, error);
  if (read == tavlo::JournalRead::Missing) error = "there is no journal " + path;
  if (read == tavlo::JournalRead::Read && out.newerVersion != 0)
    error =
        path + " is a journal of a newer format (version " + std::to_string(out.newerVersion) + ")";
  // Dropped bytes without a single readable record mean that the file was no journal from its
  // beginning. An empty file drops nothing and passes.
  if (read == tavlo::JournalRead::Read && out.records.empty() && out.droppedBytes > 0)
    error = path + " is not a journal: it begins with " + out.damage;
  if (error.empty()) return true;
  std::cerr << "tavlo-sim: " << error << "\n";
  return false;
}

// --verify-journal FILE and --export FORMAT FILE, which take nothing else.
int JournalCommand(const std::vector<std::string>& args) {
  // main calls this only when the first argument is one of the two options, so anything but
  // --verify-journal is --export.
  const bool verify = args[0] == "--verify-journal";
  if (args.size() != (verify ? 2u : 3u))
    return UsageError(verify ? "--verify-journal takes one FILE and nothing else"
                             : "--export takes csv or json, then one FILE, and nothing else");
  if (!verify && args[1] != "csv" && args[1] != "json")
    return UsageError("--export writes csv or json, not '" + args[1] + "'");
  tavlo::JournalContents contents;
  if (!ReadJournalFile(args.back(), contents)) return 1;
  if (!verify) {
    const auto rounds = tavlo::JournalRounds(contents.records);
    std::cout << (args[1] == "csv" ? ExportJournalCsv(rounds) : ExportJournalJson(rounds));
    return 0;
  }
  // The report goes to stdout and the readable lines to stderr, so stdout stays one JSON object.
  // Mismatches give status 3, apart from the 1 of an unreadable file.
  const JournalCheck check = CheckJournal(contents);
  std::cout << FormatJournalCheckJson(args.back(), check);
  for (const JournalMismatch& m : check.mismatches)
    std::cerr << "tavlo-sim: round " << m.round << ": " << m.check << " is " << m.recorded
              << ", the rules give " << m.expected << "\n";
  return check.mismatches.empty() ? 0 : 3;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The journal options are recognised only as the first argument; anywhere else they are refused
  // as unknown.
  if (!args.empty() && (args[0] == "--verify-journal" || args[0] == "--export"))
    return JournalCommand(args);
  Options opt;
  opt.jobs = UsableCores();
  bool json = false, haveOpt = false, haveRounds = false, haveSeed = false, haveStrategy = false;
  // runOptions notes that an option of a normal run was given. It is tested after the loop, so
  // --exhaustive refuses such options whichever came first.
  bool exhaustive = false, runOptions = false;
  std::string plot;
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
    if (a == "--exhaustive") {
      exhaustive = true;
      continue;
    }
    if (a == "--no-memo") {
      opt.memo = false;
      runOptions = true;
      continue;
    }
    // Tests the name before asking for a value, so a misspelt option is called unknown and not
    // incomplete. It also leaves --stake as the only name for the last branch below.
    if (a != "--opt" && a != "--rounds" && a != "--seed" && a != "--strategy" && a != "--stake" &&
        a != "--jobs" && a != "--plot")
      return UsageError("unknown argument '" + a + "'");
    if (i + 1 >= args.size()) return UsageError(a + " needs a value");
    // Takes the value and moves past it, so the loop does not read it as an option.
    const std::string& v = args[++i];
    if (a != "--jobs") runOptions = true;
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
    } else if (a == "--jobs") {
      int64_t jobs = 0;
      if (!ParseNumber(v, jobs) || jobs < 1 || jobs > kMaxJobs)
        return UsageError("--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                          ", not '" + v + "'");
      // The range test has limited the value to 1024, so the cast loses nothing.
      opt.jobs = static_cast<int32_t>(jobs);
    } else if (a == "--plot") {
      plot = v;
      opt.keepSeries = true;
    } else {
      if (!ParseNumber(v, opt.stake) || opt.stake < 1)
        return UsageError("--stake takes a whole number of at least 1, not '" + v + "'");
    }
  }

  ProgressBar bar;
  // Refers to the one bar instead of handing over a copy, so its stage and times carry over from
  // call to call.
  auto progress = [&](const char* what, int64_t done, int64_t total) { bar(what, done, total); };
  std::string error;
  // Handled before the required options are checked, since this mode needs none of them.
  if (exhaustive) {
    if (runOptions) return UsageError("--exhaustive takes only --jobs and --json");
    ExhaustiveReport report;
    if (!RunExhaustive(opt.jobs, report, error, progress)) {
      std::cerr << "tavlo-sim: " << error << "\n";
      return 1;
    }
    std::cout << (json ? FormatExhaustiveJson(report) : FormatExhaustiveText(report));
    // The report is printed in either case; status 3 tells a script that some race was left missed
    // or unfinished.
    return report.lookAheadMisses > 0 || report.unfinished > 0 ? 3 : 0;
  }

  if (!haveOpt) return UsageError("--opt FILE is required");
  if (!haveRounds) return UsageError("--rounds N is required");
  if (!haveSeed) return UsageError("--seed S is required");
  if (!haveStrategy) return UsageError("--strategy NAME is required");
  // Before the run, so that a plot that can't be written costs no time.
  if (!plot.empty() && !CheckPlotPath(plot, error)) return UsageError(error);

  Report report;
  if (!Run(opt, report, error, progress)) {
    std::cerr << "tavlo-sim: " << error << "\n";
    return 1;
  }
  // The plot is written before the report is printed, so if it fails, stdout stays empty and the
  // status is 1.
  if (!plot.empty() && !WritePlot(plot, opt, report, error)) {
    std::cerr << "tavlo-sim: " << error << "\n";
    return 1;
  }
  std::cout << (json ? FormatJson(opt, report) : FormatText(opt, report));
  // Broken invariants do not hold back the report; they show in the exit status.
  return report.violations > 0 ? 3 : 0;
}
