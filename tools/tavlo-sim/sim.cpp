/*
 * Plays many rounds of the game's own rules with a simulated player and gathers the figures into a
 * Report, or checks every possible race input once. Run prepares the settings folder and, if
 * asked, a race table, then calls Simulation's Setup and Play in that order. Play drives the round
 * cycle by frames and key presses, stakes by the chosen strategy, and checks the game's state as
 * it goes. RunExhaustive needs no settings or player: it builds the whole table and evaluates it.
 * The Format functions only turn finished reports into text or JSON.
 */
#include "sim.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <sstream>
#include <system_error>

#include "data/playable.h"
#include "files/data_file_checks.h"
#include "files/settings_file.h"
#include "platform/posix_services.h"
#include "platform/scratch_folder.h"
#include "rules/race_table.h"
#include "rules/rules.h"
#include "rules/session.h"

namespace fs = std::filesystem;

namespace tavlo::sim {

namespace {

// Used for the checks and counts here; the settings do not change it.
constexpr int32_t kNeverWins = 125;  // odds from this value up are never chosen
// Runs at least this long fill the race table a whole set of paces at a
// time from the first race of each set.
constexpr int64_t kWholeSetsFrom = 150000;
// The page scrolls take under 20 frames each.
constexpr int32_t kMaxScrollFrames = 200;
// Limits the stored messages only; the count of violations goes on past it.
constexpr size_t kMaxSamples = 20;
constexpr int kMessageCodePage = 1252;

// A draw below n from the strategies' own generator, apart from the game's,
// so that the game's draws come from its generator alone.
int32_t Below(Rng& rng, int32_t n) {
  // n must be positive. For n = 15 the result is 0 to 14, so the caller adds 1 to get a pair.
  return static_cast<int32_t>(NextRandomWord(rng) % static_cast<uint64_t>(n));
}

// Copies a settings file that isn't called TAVLO.opt into a folder of its
// own, where the game's reader finds it under its name; removed at the end.
class FileFolder {
 public:
  // Makes folder() usable; call it first and go on only if it returns true. On failure error holds
  // the message.
  bool Prepare(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::path p(path);
    // Checked here, where the message can name the user's own file.
    if (std::string why = CheckDataFileToRead(path, true); !why.empty()) {
      error = why;
      return false;
    }
    // Already under the expected name, so the file is read where it is and nothing is copied. A
    // bare file name gives "./".
    if (p.filename() == kSettingsFileName) {
      folder_ = p.has_parent_path() ? p.parent_path().string() + "/" : "./";
      return true;
    }
    scratch_ = std::make_unique<ScratchFolder>("tavlo-sim");
    if (!scratch_->made()) {
      error = "cannot make a scratch folder for a copy of " + path;
      return false;
    }
    folder_ = scratch_->path();
    if (!fs::copy_file(p, fs::path(folder_) / kSettingsFileName, ec)) {
      error = "cannot copy " + path + ": " + ec.message();
      return false;
    }
    return true;
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<ScratchFolder> scratch_;  // only for a file under another name
};

// One player's whole run. It owns the game state and writes into the caller's report; options,
// report and table are held by reference or pointer and must outlive it. Setup must succeed before
// Play is called.
class Simulation {
 public:
  Simulation(const Options& opt, Report& report, const RaceTable* table)
      : opt_(opt), r_(report), table_(table) {
    // The same seed repeats the player's choices too, while this generator starts from another
    // state than the seed itself.
    strategyRng_.state = opt.seed ^ 0x5DEECE66DULL;
  }

  bool Setup(const std::string& folder, std::string& error) {
    // Seeded before anything else so that whatever the session start draws is already fixed by the
    // seed.
    SeedRandomWith(g_.rng, opt_.seed);
    g_.outcome.raceTable = table_;

    // The message is never shown here, so any code page reads it.
    error =
        ReadSettingsFile(files_, folder, kMessageCodePage, g_.settings, g_.record, g_.controller);
    if (!error.empty()) return false;
    const Settings& s = g_.settings;
    if (const std::vector<std::string> why = UnplayableSettings(s); !why.empty()) {
      error = why.front();
      return false;
    }
    // The simulated player checks the ceiling before it stakes.
    if (s.creditCeiling <= kStartingCredits) {
      error = "creditCeiling is " + std::to_string(s.creditCeiling) + ": with the starting " +
              std::to_string(kStartingCredits) + " credits no race can start";
      return false;
    }
    // A stake of 0 or less means the smallest bet that can start a round, but no less than one
    // unit.
    target_ = opt_.stake > 0 ? opt_.stake : std::max<int64_t>(s.minRoundBet, s.betUnit);
    // Rounded up to whole clicks: a target of 50 with a betUnit of 20 gives (50 + 19) / 20 = 3.
    // The cap bounds the work per round and keeps the cast in range.
    clicks_ =
        static_cast<int32_t>(std::min<int64_t>((target_ + s.betUnit - 1) / s.betUnit, 100000));

    r_.startCredits = kStartingCredits;
    r_.payoutPercent = s.payoutPercent;
    r_.takeTarget = s.takeTarget;
    // Taken before the session starts, so that ObservePhase below notices a phase change made by
    // the start.
    giving_ = g_.controller.givingPhase;

    // The game's session start, then the cycle enters Betting through
    // ToBoard.
    StartSession(g_, fx_);
    fx_.Clear();
    // Read only after the session start, which anchors the controller on the credits.
    r_.giveTarget = g_.controller.giveTarget;
    ObservePhase();
    return true;
  }

  // Plays until the wanted number of races is done. A failed start is answered with a restart and
  // does not count as a round; false means the run was given up and error says why.
  bool Play(std::string& error, const Progress& progress) {
    // One more than the limit, because a race may take exactly kMaxRaceFrames and that number is
    // used as an index.
    frameCounts_.assign(kMaxRaceFrames + 1, 0);
    bool restartedLast = false;
    const auto t0 = std::chrono::steady_clock::now();
    while (r_.rounds < opt_.rounds) {
      if (!FramesUntil(RoundState::Betting, error)) return false;
      ObservePhase();
      // Taken before staking, which moves credits into the bets.
      const int32_t creditsAtBetting = g_.accounts.credits;
      if (!StakeAndStart()) {
        // A second failure in a row happened with fresh starting credits, so another restart could
        // not help and the loop would not end.
        if (restartedLast) {
          error = "the settings never let a race start: with " + std::to_string(kStartingCredits) +
                  " credits the " + StrategyName(opt_.strategy) + " strategy stakes " +
                  std::to_string(g_.accounts.roundBetTotal) + " (minRoundBet " +
                  std::to_string(g_.settings.minRoundBet) + ", roundBetLimit " +
                  std::to_string(g_.settings.roundBetLimit) + ", pairBetLimit " +
                  std::to_string(g_.settings.pairBetLimit) + ")";
          return false;
        }
        Restart();
        restartedLast = true;
        continue;
      }
      restartedLast = false;
      // Added only once the race has started, so a failed start leaves no entry and the three
      // series stay equally long.
      if (opt_.keepSeries) {
        r_.series.credits.push_back(creditsAtBetting);
        r_.series.giving.push_back(g_.controller.givingPhase ? 1 : 0);
      }
      if (!RunRace(error)) return false;
      if (opt_.keepSeries) r_.series.runningReturn.push_back(static_cast<float>(Rtp()));
      // Result page, recap page and back to a new board.
      Press();
      if (!FramesUntil(RoundState::Recap, error)) return false;
      Press();
      // Reports once per 1024 rounds, at 1024, 2048 and so on; the call after the loop gives the
      // final count.
      if (progress && (r_.rounds & 1023) == 0) progress("rounds", r_.rounds, opt_.rounds);
    }
    // The last win is paid by the next round reset.
    if (!FramesUntil(RoundState::Betting, error)) return false;
    ObservePhase();
    // Covers the rounds alone; Run later overwrites it with the time that includes the table.
    r_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r_.endCredits = g_.accounts.credits;
    Summarise();
    if (progress) progress("rounds", r_.rounds, opt_.rounds);
    return true;
  }

 private:
  void Violation(const std::string& what) {
    ++r_.violations;
    // The message names the round in progress: rounds counts finished ones, hence the 1 added.
    if (r_.violationSamples.size() < kMaxSamples)
      r_.violationSamples.push_back("round " + std::to_string(r_.rounds + 1) + ": " + what);
  }

  // Lets idle frames pass until the cycle reaches the state, and returns at once if it is already
  // there. The limit turns a cycle that waits for a key into an error instead of an endless loop.
  bool FramesUntil(RoundState state, std::string& error) {
    for (int32_t n = 0; g_.cycle.roundState != state; ++n) {
      if (n >= kMaxScrollFrames) {
        error = "round " + std::to_string(r_.rounds + 1) + ": the round cycle stuck in state " +
                std::to_string(static_cast<int32_t>(g_.cycle.roundState));
        return false;
      }
      Frame();
    }
    return true;
  }

  // One frame of the game with the player idle. Its sounds and saves are of
  // no use here: they are dropped.
  void Frame() {
    StepFrame(g_, FrameInput{}, fx_);
    fx_.Clear();
  }

  // The key of one frame, without the game frame that follows it in a pass,
  // so that a race it starts stands at its start for the race table.
  void Press(bool esc = false) {
    FrameInput in;
    in.esc = esc;
    in.action = !esc;
    HandleKeys(g_, in, fx_);
    fx_.Clear();
  }

  // Credits as if no restart had topped them up: the controller's bases
  // move with every restart, so progress is measured on this scale.
  int64_t Adjusted() const { return int64_t{g_.accounts.credits} - r_.restartDeposits; }

  // Turns phase changes into cycles, each a take phase and the give phase after it. Taking from
  // 1000 down to 400 and giving back up to 940 records taken 600 and given 540. It sees a change
  // only when called, so it is called at each betting stage and around each restart.
  void ObservePhase() {
    const bool giving = g_.controller.givingPhase;
    if (giving == giving_) return;
    giving_ = giving;
    const int64_t now = Adjusted();
    if (giving) {
      ++r_.takeToGive;
      // A take phase already under way when the run began has no known start, so it is counted as
      // a switch but not measured.
      if (haveTakeStart_) {
        pendingTaken_ = takeStart_ - now;
        havePending_ = true;
      }
      giveStart_ = now;
    } else {
      ++r_.giveToTake;
      // Without a measured take phase before it, a give phase makes no cycle. This also covers a
      // run that begins in the give phase, where giveStart_ was not set.
      if (havePending_) r_.cycles.push_back({pendingTaken_, now - giveStart_});
      havePending_ = false;
      takeStart_ = now;
      haveTakeStart_ = true;
    }
  }

  // One left click on a cell, through the game's betting. True if it staked.
  bool Click(int32_t cell) {
    Accounts& a = g_.accounts;
    // Added in 64 bits so that the sum cannot overflow.
    const int64_t before = int64_t{a.credits} + a.roundBetTotal;
    const int32_t bet = a.bets[static_cast<size_t>(cell)];
    PlaceBets(g_, PointerInput{cell, 1}, fx_);
    PlaceBets(g_, PointerInput{cell, 0}, fx_);  // the button comes up: the next click acts at once
    fx_.Clear();
    if (int64_t{a.credits} + a.roundBetTotal != before)
      Violation("credits + stakes changed while betting");
    if (std::accumulate(a.bets.begin() + 1, a.bets.end(), int64_t{0}) != a.roundBetTotal)
      Violation("roundBetTotal is not the sum of the bets");
    // An unchanged bet means the game refused the click; Stake then treats the pair as full.
    return a.bets[static_cast<size_t>(cell)] != bet;
  }

  // Pairs in the order a strategy prefers them.
  std::array<int32_t, 15> Preference() {
    // Starts as 1 to 15. The stable sorts keep this order among equal odds, so the choice does not
    // vary between runs.
    std::array<int32_t, 15> order{};
    std::iota(order.begin(), order.end(), 1);
    const auto& odds = g_.accounts.odds;
    auto at = [&](int32_t k) { return odds[static_cast<size_t>(k)]; };
    if (opt_.strategy == Strategy::Favourite) {
      std::stable_sort(order.begin(), order.end(),
                       [&](int32_t x, int32_t y) { return at(x) < at(y); });
    } else if (opt_.strategy == Strategy::Longshot) {
      // Highest odds that can still win first; those that never win last.
      auto rank = [&](int32_t k) { return at(k) >= 125 ? -1 - int64_t{at(k)} : int64_t{at(k)}; };
      std::stable_sort(order.begin(), order.end(),
                       [&](int32_t x, int32_t y) { return rank(x) > rank(y); });
    }
    return order;
  }

  // Bets by the strategy until the target is met or no pair takes more. It may fall short, for
  // instance when the credits run out and every click is refused; StakeAndStart then sees whether
  // the race starts.
  void Stake() {
    std::array<bool, 16> full{};
    int32_t open = 15;
    // Marks a pair as closed and counts it down once; the loops end when open reaches 0.
    auto refuse = [&](int32_t k) {
      if (!full[static_cast<size_t>(k)]) --open;
      full[static_cast<size_t>(k)] = true;
    };
    if (opt_.strategy == Strategy::Random) {
      for (int32_t n = 0; n < clicks_ && open > 0;) {
        const int32_t k = 1 + Below(strategyRng_, 15);
        // A closed pair is drawn again without counting as a click. This ends because open > 0
        // guarantees a pair that is not closed.
        if (full[static_cast<size_t>(k)]) continue;
        if (Click(k)) {
          ++n;
        } else {
          refuse(k);
        }
      }
    } else if (opt_.strategy == Strategy::Cover) {
      // Goes over the whole board before looking at the total, so the pairs are covered evenly and
      // the target may be passed: if each click adds 1 and the target is 20, two passes stake 30.
      do {
        for (int32_t k = 1; k <= 15; ++k)
          if (!full[static_cast<size_t>(k)] && !Click(k)) refuse(k);
      } while (g_.accounts.roundBetTotal < target_ && open > 0);
    } else {
      const auto order = Preference();
      size_t at = 0;
      // Puts every click on the most preferred pair and moves on only when that one is refused.
      for (int32_t n = 0; n < clicks_ && at < order.size();) {
        if (Click(order[at])) {
          ++n;
        } else {
          ++at;  // this pair is full: go on with the next one
        }
      }
    }
  }

  double Rtp() const {
    return r_.staked > 0 ? static_cast<double>(r_.won) / static_cast<double>(r_.staked) : 0;
  }

  // Whether some pair may win the take phase without paying more than the
  // round's stakes, as the outcome choice sees the board.
  bool SomePairQualifies() const {
    const Accounts& a = g_.accounts;
    for (size_t k = 1; k <= 15; ++k) {
      const int32_t v = a.odds[k];
      if (v >= kNeverWins || v == g_.outcome.bannedOdds) continue;
      // With 100 staked in all, a bet of 10 at odds 8 would pay 80 and qualifies, while 20 at 8
      // would pay 160 and does not. A pair without a bet pays nothing and passes this test.
      if (int64_t{a.bets[k]} * v <= a.roundBetTotal) return true;
    }
    return false;
  }

  // True if the race is running afterwards. False leaves any stakes on the board, which Restart
  // gets back.
  bool StakeAndStart() {
    Accounts& a = g_.accounts;
    if (a.credits < g_.settings.betUnit || a.credits >= g_.settings.creditCeiling) return false;
    Stake();
    // Worked out before the key press that starts the race, while bets, odds and phase are still
    // those of the betting stage.
    takePhaseQualified_ = !g_.controller.givingPhase && SomePairQualifies();
    Press();
    return g_.cycle.roundState == RoundState::Racing;
  }

  // The player leaves with Esc (the stakes come back) and starts the game
  // again: the stored state is kept, the rest is new, and the game's own
  // session start re-anchors the controller on the new credits.
  void Restart() {
    // Leaving comes first: the returned stakes must be among the credits before the deposit is
    // worked out.
    Press(true);
    ObservePhase();
    ++r_.restarts;
    // Negative if the player left because the credits had reached the ceiling, as that lies above
    // the starting sum.
    r_.restartDeposits += kStartingCredits - int64_t{g_.accounts.credits};

    const Controller kept = g_.controller;
    const RoundRecord record = g_.record;
    g_.cycle = RoundCycle{};
    g_.outcome = OutcomeState{};
    // The fresh outcome state has lost the table set in Setup, so it is put back.
    g_.outcome.raceTable = table_;
    g_.betting = BettingState{};
    g_.race = RaceState{};
    g_.accounts = Accounts{};
    g_.record = record;
    g_.controller = kept;
    // Starts the session on the fresh accounts and the kept controller. The generator and settings
    // are not reset above, so the run does not repeat its earlier draws.
    StartSession(g_, fx_);
    fx_.Clear();
    // The deposit is already counted, so a phase change made by the session start is measured on
    // the adjusted scale.
    ObservePhase();
  }

  // Brings the started race to its end, by the table if possible and otherwise frame by frame,
  // then checks the recorded result and adds it to the report. False only if the race exceeds the
  // frame limit.
  bool RunRace(std::string& error) {
    const OutcomeState& o = g_.outcome;
    // Worked out now, before the race can change the outcome state. PairIndexOf gets the lower
    // horse first, since the order of the two does not matter here.
    const int32_t chosen =
        PairIndexOf(std::min(o.winFirst, o.winSecond), std::max(o.winFirst, o.winSecond));
    if (chosen == 0) Violation("the race started without a pair of two different horses");
    r_.staked += g_.accounts.roundBetTotal;
    const int64_t roundStakes = g_.accounts.roundBetTotal;
    // A copy, because finishing the race moves the entries; the check below compares against it.
    const std::array<int32_t, 16> history = g_.record.resultHistory;

    int32_t frames = 0;
    const RaceOutcome* known = nullptr;
    // A table entry describes a race from its first frame, so it is looked up only while the race
    // still stands there.
    if (table_ != nullptr && IsRaceStart(g_.race, g_.cycle)) {
      RaceInputs in;
      in.paces = g_.race.horsePace;
      in.winFirst = o.winFirst;
      in.winSecond = o.winSecond;
      known = table_->Find(in);
    }
    // If the race is not in the table or cannot be applied, the frames below play it out.
    if (known != nullptr && RunKnownRace(g_, *known, fx_)) {
      fx_.Clear();
      frames = known->frames;
    } else {
      while (g_.cycle.roundState == RoundState::Racing) {
        if (frames >= kMaxRaceFrames) {
          error = "round " + std::to_string(r_.rounds + 1) + ": the race did not finish within " +
                  std::to_string(kMaxRaceFrames) + " frames";
          return false;
        }
        Frame();
        ++frames;
      }
    }
    ++frameCounts_[static_cast<size_t>(frames)];

    const RoundRecord& rec = g_.record;
    const int32_t pair = rec.lastWinningPair;
    if (pair < 1 || pair > 15) {
      Violation("lastWinningPair is " + std::to_string(pair));
    } else {
      const HorsePair hp = PairHorses(pair);
      // The history holds three groups of five, newest first: first horses at 1 to 5, second
      // horses at 6 to 10, odds at 11 to 15.
      if (rec.resultHistory[1] != hp.first || rec.resultHistory[6] != hp.second ||
          rec.resultHistory[11] != rec.lastOdds[static_cast<size_t>(pair)])
        Violation("the newest history entry does not match lastWinningPair " +
                  std::to_string(pair));
      OddsTally& t = r_.byOdds[rec.lastOdds[static_cast<size_t>(pair)]];
      ++t.races;
      if (g_.accounts.roundWin > 0) {
        ++t.paid;
        t.won += g_.accounts.roundWin;
      }
    }
    for (size_t group = 0; group < 3; ++group)
      for (size_t e = 2; e <= 5; ++e)
        if (rec.resultHistory[group * 5 + e] != history[group * 5 + e - 1])
          Violation("the older history entries did not move down by one");
    if (pair == chosen) ++r_.chosenFirstSecond;
    // takePhaseQualified_ was set by StakeAndStart for this same round, so a payout above the
    // stakes counts only where a cheaper pair was available.
    if (takePhaseQualified_ && g_.accounts.roundWin > roundStakes) ++r_.takePhaseOverpaid;
    if (pair >= 1 && pair <= 15 && rec.lastOdds[static_cast<size_t>(pair)] >= kNeverWins) {
      ++r_.highOddsWins;
      if (pair != chosen) ++r_.highOddsWinsNotChosen;
    }
    // The win is read from the round itself, as it reaches the credits only with the next round
    // reset.
    r_.won += std::max(g_.accounts.roundWin, 0);
    ++r_.rounds;
    return true;
  }

  // Reads the least, middle and greatest race length from the counts per length, without storing
  // or sorting single races.
  void Summarise() {
    int64_t seen = 0;
    const int64_t middle = (r_.rounds + 1) / 2;
    bool haveMin = false;
    for (size_t f = 0; f < frameCounts_.size(); ++f) {
      if (frameCounts_[f] == 0) continue;
      if (!haveMin) {
        r_.framesMin = static_cast<int32_t>(f);
        haveMin = true;
      }
      r_.framesMax = static_cast<int32_t>(f);
      // Picks the length at which the running count first reaches the middle race. With 2 races of
      // 300 frames and 3 of 310 the middle is the 3rd, so 310; for an even number it is the lower
      // of the two.
      if (seen < middle && seen + frameCounts_[f] >= middle)
        r_.framesMedian = static_cast<int32_t>(f);
      seen += frameCounts_[f];
    }
  }

  const Options& opt_;
  Report& r_;
  PosixServices files_;  // only reads the settings file
  Rules g_;
  Effects fx_;
  const RaceTable* table_ = nullptr;
  // Valid from StakeAndStart to the end of RunRace in the same round.
  bool takePhaseQualified_ = false;
  Rng strategyRng_;
  // The credits to stake per round, and below it the same as a number of clicks. Cover goes by the
  // first, the other strategies by the second.
  int64_t target_ = 0;
  int32_t clicks_ = 0;
  std::vector<int64_t> frameCounts_;
  // The phase as last seen by ObservePhase; the start values below are on the scale of Adjusted().
  bool giving_ = false;
  bool haveTakeStart_ = false;
  int64_t takeStart_ = 0;
  bool havePending_ = false;
  int64_t pendingTaken_ = 0;
  int64_t giveStart_ = 0;
};

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

double Rtp(const Report& r) {
  return r.staked > 0 ? static_cast<double>(r.won) / static_cast<double>(r.staked) : 0;
}
double Ratio(const ControllerCycle& c) {
  // Tests for 0 rather than for a positive value, as the amount taken is a difference and may be
  // negative.
  return c.taken != 0 ? static_cast<double>(c.given) / static_cast<double>(c.taken) : 0;
}
double Fraction(int64_t n, int64_t d) {
  return d > 0 ? static_cast<double>(n) / static_cast<double>(d) : 0;
}
double PerSecond(const Report& r) {
  return r.seconds > 0 ? static_cast<double>(r.rounds) / r.seconds : 0;
}

}  // namespace

// Accepts just the exact names StrategyName gives and leaves out alone otherwise. A new strategy
// has to be added to this list and to the switch there.
bool ParseStrategy(const std::string& name, Strategy& out) {
  for (Strategy s : {Strategy::Random, Strategy::Favourite, Strategy::Longshot, Strategy::Cover}) {
    if (name == StrategyName(s)) {
      out = s;
      return true;
    }
  }
  return false;
}

const char* StrategyName(Strategy s) {
  switch (s) {
    case Strategy::Random:
      return "random";
    case Strategy::Favourite:
      return "favourite";
    case Strategy::Longshot:
      return "longshot";
    case Strategy::Cover:
      return "cover";
  }
  return "?";
}

bool Run(const Options& opt, Report& report, std::string& error, const Progress& progress) {
  // Starts from an empty report, so nothing of an earlier run remains; after a failure it may be
  // partly filled.
  report = Report{};
  if (opt.rounds <= 0) {
    error = "the number of rounds must be at least 1";
    return false;
  }
  const auto t0 = std::chrono::steady_clock::now();
  FileFolder folder;
  if (!folder.Prepare(opt.optPath, error)) return false;
  std::unique_ptr<RaceTable> table;
  if (opt.memo) {
    table = std::make_unique<RaceTable>();
    if (opt.jobs > 1) {
      // The rounds start at once; a race whose set is not filled yet is
      // filled or run by the rounds themselves.
      // One core is the rounds' own.
      if (!table->StartFilling(std::max(1, opt.jobs - 1), error)) return false;
    } else {
      // A short run needs a race or two of a set of paces, a long one most
      // of them; a whole set costs about what ten single races do.
      table->StartFilledOnDemand(opt.rounds >= kWholeSetsFrom ? 0 : 4);
    }
  }
  // Created after the table and therefore destroyed before it, since it keeps a plain pointer to
  // it. That pointer is null when no table was asked for.
  auto sim = std::make_unique<Simulation>(opt, report, table.get());
  if (!sim->Setup(folder.folder(), error)) return false;
  if (!sim->Play(error, progress)) return false;
  // The rounds are done: what the fillers have not begun is not needed.
  if (table) table->StopFilling(true);
  // End to end: the table's fill counts.
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string FormatText(const Options& opt, const Report& r) {
  std::ostringstream o;
  o << "Strategy " << StrategyName(opt.strategy) << ", seed " << opt.seed << "\n";
  o << "Rounds            " << r.rounds << "\n";
  o << "Staked            " << r.staked << "\n";
  o << "Won               " << r.won << "\n";
  o << "Return to player  " << Fixed(100.0 * Rtp(r), 2) << " %\n";
  o << "Credits           " << r.startCredits << " -> " << r.endCredits;
  if (r.restarts > 0) o << " (" << r.restarts << " restarts put in " << r.restartDeposits << ")";
  o << "\n\n";
  o << "Controller        payoutPercent " << r.payoutPercent << ", takeTarget " << r.takeTarget
    << ", giveTarget " << r.giveTarget << "\n";
  o << "Phase switches    take->give " << r.takeToGive << ", give->take " << r.giveToTake << "\n";
  o << "Complete cycles   " << r.cycles.size() << "\n";
  if (!r.cycles.empty()) {
    // The first cycle starts both extremes, so an invented 0 cannot become the minimum.
    double lo = Ratio(r.cycles[0]), hi = lo;
    int64_t taken = 0, given = 0;
    for (const ControllerCycle& c : r.cycles) {
      lo = std::min(lo, Ratio(c));
      hi = std::max(hi, Ratio(c));
      taken += c.taken;
      given += c.given;
    }
    // The overall figure divides the sums, so large cycles weigh more: 90 of 100 and 300 of 300
    // give 390 / 400 = 97.5 %, not the mean of 95 %.
    o << "  given/taken     all cycles " << Fixed(100.0 * Fraction(given, taken), 2) << " % (min "
      << Fixed(100.0 * lo, 2) << " %, max " << Fixed(100.0 * hi, 2) << " %) against "
      << r.payoutPercent << " %\n";
    // Ten cycles at most keep the text short however long the run was.
    const size_t shown = std::min<size_t>(r.cycles.size(), 10);
    for (size_t i = 0; i < shown; ++i)
      o << "  cycle " << (i + 1) << "         taken " << r.cycles[i].taken << ", given "
        << r.cycles[i].given << ", " << Fixed(100.0 * Ratio(r.cycles[i]), 2) << " %\n";
    if (shown < r.cycles.size()) o << "  ... (--json lists every cycle)\n";
  }
  o << "\nWins by odds value (odds: races won, paid to the player, amount paid)\n";
  for (const auto& [odds, t] : r.byOdds)
    o << "  " << odds << ": " << t.races << " (" << Fixed(100.0 * Fraction(t.races, r.rounds), 2)
      << " %), " << t.paid << ", " << t.won << "\n";
  o << "\nFrames per race   min " << r.framesMin << ", median " << r.framesMedian << ", max "
    << r.framesMax << "\n";
  o << "Chosen pair home  " << r.chosenFirstSecond << " of " << r.rounds << " ("
    << Fixed(100.0 * Fraction(r.chosenFirstSecond, r.rounds), 4) << " %)\n";
  o << "Take phase overpaid " << r.takePhaseOverpaid
    << " races (paid more than the stakes although a pair qualified)\n";
  o << "High-odds wins    " << r.highOddsWins << " (odds 125 or more; " << r.highOddsWinsNotChosen
    << " not the chosen pair)\n";
  o << "Invariants broken " << r.violations << "\n";
  for (const std::string& s : r.violationSamples) o << "  " << s << "\n";
  o << "Speed             " << Fixed(PerSecond(r), 0) << " rounds per second\n";
  return o.str();
}

std::string FormatJson(const Options& opt, const Report& r) {
  std::ostringstream o;
  // Ratios are written as fractions of 1 here, while the text report shows percentages. Fixed sets
  // their digits, independent of the stream's own precision.
  o << "{\"strategy\":" << JsonString(StrategyName(opt.strategy)) << ",\"seed\":" << opt.seed
    << ",\"rounds\":" << r.rounds << ",\"staked\":" << r.staked << ",\"won\":" << r.won
    << ",\"return_to_player\":" << Fixed(Rtp(r), 6) << ",\"start_credits\":" << r.startCredits
    << ",\"end_credits\":" << r.endCredits << ",\"restarts\":" << r.restarts
    << ",\"restart_deposits\":" << r.restartDeposits << ",\"payout_percent\":" << r.payoutPercent
    << ",\"take_target\":" << r.takeTarget << ",\"give_target\":" << r.giveTarget
    << ",\"phase_switches\":{\"take_to_give\":" << r.takeToGive
    << ",\"give_to_take\":" << r.giveToTake << "}"
    << ",\"cycles\":[";
  for (size_t i = 0; i < r.cycles.size(); ++i)
    o << (i ? "," : "") << "{\"taken\":" << r.cycles[i].taken << ",\"given\":" << r.cycles[i].given
      << ",\"ratio\":" << Fixed(Ratio(r.cycles[i]), 6) << "}";
  o << "],\"wins_by_odds\":{";
  bool first = true;
  for (const auto& [odds, t] : r.byOdds) {
    // The odds are quoted because JSON object keys must be strings.
    o << (first ? "" : ",") << "\"" << odds << "\":{\"races\":" << t.races << ",\"paid\":" << t.paid
      << ",\"won\":" << t.won << "}";
    first = false;
  }
  o << "},\"frames_per_race\":{\"min\":" << r.framesMin << ",\"median\":" << r.framesMedian
    << ",\"max\":" << r.framesMax << "}"
    << ",\"chosen_pair_first_second\":" << Fixed(Fraction(r.chosenFirstSecond, r.rounds), 6)
    << ",\"chosen_pair_misses\":" << (r.rounds - r.chosenFirstSecond)
    << ",\"recorded_pair_is_chosen\":" << Fixed(Fraction(r.chosenFirstSecond, r.rounds), 6)
    << ",\"take_phase_overpaid_races\":" << r.takePhaseOverpaid
    << ",\"high_odds_wins\":" << r.highOddsWins
    << ",\"high_odds_wins_not_chosen\":" << r.highOddsWinsNotChosen
    << ",\"invariant_violations\":" << r.violations << ",\"violation_samples\":[";
  for (size_t i = 0; i < r.violationSamples.size(); ++i)
    o << (i ? "," : "") << JsonString(r.violationSamples[i]);
  o << "],\"seconds\":" << Fixed(r.seconds, 3)
    << ",\"rounds_per_second\":" << Fixed(PerSecond(r), 1) << "}\n";
  return o.str();
}

}  // namespace tavlo::sim

namespace tavlo::sim {

namespace {

// The game's pace draw: 1 and 5 one time in eight, 2, 3 and 4 one in four.
double PaceSetChance(int32_t paceSet) {
  // Reads the set's number as six digits in base 5, one per horse, lowest first. Set 7 has the
  // digits 2, 1, 0, 0, 0, 0, so paces 3, 2, 1, 1, 1, 1 and a chance of 0.25 * 0.25 * 0.125^4.
  double chance = 1;
  for (int32_t h = 0; h < 6; ++h, paceSet /= 5) {
    const int32_t pace = paceSet % 5 + 1;
    chance *= pace == 1 || pace == 5 ? 0.125 : 0.25;
  }
  return chance;
}

}  // namespace

// Runs each set of paces with each ordered pair, then works out how often the chosen pair fails to
// come home and how far the remedies reach: swapping the two horses, drawing new paces, searching
// the sets in order. False only if the table cannot be built.
bool RunExhaustive(int32_t jobs, ExhaustiveReport& r, std::string& error,
                   const Progress& progress) {
  r = ExhaustiveReport{};
  const auto t0 = std::chrono::steady_clock::now();
  RaceTable table;
  RaceTable::Progress fill;
  if (progress) fill = [&](int64_t done, int64_t total) { progress("race table", done, total); };
  if (!table.Build(jobs, error, fill)) return false;

  // Whether each input brings its own pair home.
  std::vector<uint8_t> home(static_cast<size_t>(kRaceInputCount));
  std::vector<int64_t> frameCounts(static_cast<size_t>(kMaxRaceFrames) + 1, 0);
  int64_t frameSum = 0;
  for (int32_t i = 0; i < kRaceInputCount; ++i) {
    const RaceOutcome& out = table.At(i);
    const RaceInputs in = RaceInputsAt(i);
    const int32_t pair =
        PairIndexOf(std::min(in.winFirst, in.winSecond), std::max(in.winFirst, in.winSecond));
    // Zero frames marks a race that did not finish; it is kept out of the frame figures.
    if (out.frames == 0) {
      ++r.unfinished;
    } else {
      ++frameCounts[out.frames];
      frameSum += out.frames;
    }
    // Filled for all inputs before the next loop, which also looks up each input's swapped twin,
    // and that may lie further on.
    home[static_cast<size_t>(i)] = RecordedPair(out) == pair ? 1 : 0;
  }
  r.inputs = kRaceInputCount;

  // By unordered pair: the pace sets where neither order comes home.
  std::array<int64_t, 16> bothMiss{};
  // Summed by the chance of each pace set, not by their number, because the sets are not equally
  // likely.
  std::array<double, 16> bothMissChance{};
  std::array<int32_t, 16> firstHome{};
  // -1 stands for no set found yet, as 0 is a valid set.
  firstHome.fill(-1);
  for (int32_t i = 0; i < kRaceInputCount; ++i) {
    const RaceInputs in = RaceInputsAt(i);
    RaceInputs swapped = in;
    std::swap(swapped.winFirst, swapped.winSecond);
    const bool swapHome = home[static_cast<size_t>(RaceInputIndex(swapped))] != 0;
    // Counted per ordered input: each miss is either mended by the swap or needs new paces, so the
    // two counts add up to steeringMisses.
    if (home[static_cast<size_t>(i)] == 0) {
      ++r.steeringMisses;
      if (swapHome) {
        ++r.swapMends;
      } else {
        ++r.redrawInputs;
      }
    }
    if (in.winFirst > in.winSecond) continue;  // each pace set and pair once
    const auto pair = static_cast<size_t>(PairIndexOf(in.winFirst, in.winSecond));
    // The inputs of one pace set lie next to each other, so the division gives the set's number.
    const int32_t set = i / kOrderedPairs;
    if (home[static_cast<size_t>(i)] == 0 && !swapHome) {
      ++bothMiss[pair];
      bothMissChance[pair] += PaceSetChance(set);
    } else if (firstHome[pair] < 0) {
      firstHome[pair] = set;
    }
  }
  for (size_t pair = 1; pair <= 15; ++pair) {
    // The second test accepts pair 1 even at chance 0, so worstPair ends up as a real pair that
    // PairHorses can be asked for. On a tie the lower pair stays.
    if (bothMissChance[pair] > r.worstPairChance || r.worstPair == 0) {
      r.worstPair = static_cast<int32_t>(pair);
      r.worstPairChance = bothMissChance[pair];
      r.worstPairPaceSets = bothMiss[pair];
    }
    // Without any pace set that works the look-ahead could mend nothing.
    if (firstHome[pair] < 0) r.lookAheadMisses += 2 * kPaceSets;
    // A pair first brought home by set 3 needs sets 0 to 3, that is 4 tries; the largest such
    // number bounds the search for every pair that has a working set.
    r.searchBound = std::max(r.searchBound, firstHome[pair] + 1);
  }
  r.redrawBound = kMaxPaceRedraws;
  // The first draw and all redraws must miss, hence the 1 added. With a chance of 0.01 and 2
  // redraws it would be 0.01^3, one in a million.
  r.chanceBoundReached = std::pow(r.worstPairChance, kMaxPaceRedraws + 1);

  const int64_t finished = r.inputs - r.unfinished;
  int64_t seen = 0;
  // The median is taken over finished races only, as is the mean below.
  const int64_t middle = (finished + 1) / 2;
  bool haveMin = false;
  for (size_t f = 0; f < frameCounts.size(); ++f) {
    if (frameCounts[f] == 0) continue;
    if (!haveMin) r.framesMin = static_cast<int32_t>(f);
    haveMin = true;
    r.framesMax = static_cast<int32_t>(f);
    if (seen < middle && seen + frameCounts[f] >= middle) r.framesMedian = static_cast<int32_t>(f);
    seen += frameCounts[f];
  }
  r.framesMean = finished > 0 ? static_cast<double>(frameSum) / static_cast<double>(finished) : 0;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

std::string FormatExhaustiveText(const ExhaustiveReport& r) {
  std::ostringstream o;
  // Needs a report filled by a successful RunExhaustive; an empty one has no worst pair to look
  // up.
  const HorsePair worst = PairHorses(r.worstPair);
  o << "Races             " << r.inputs << " (every set of paces with every ordered pair)\n";
  o << "Unfinished        " << r.unfinished << "\n";
  o << "Steering alone misses " << r.steeringMisses << " ("
    << Fixed(100.0 * Fraction(r.steeringMisses, r.inputs), 3) << " %)\n";
  o << "  mended by the other order  " << r.swapMends << "\n";
  o << "  needing new paces          " << r.redrawInputs << "\n";
  o << "After the look-ahead misses " << r.lookAheadMisses << "\n";
  if (r.worstPairPaceSets == 0) {
    o << "Both orders miss  for no pair and no paces: no race needs new paces\n";
  } else {
    o << "Both orders miss  worst pair " << worst.first << "-" << worst.second << ": "
      << r.worstPairPaceSets << " of " << kPaceSets << " pace sets, "
      << Fixed(100.0 * r.worstPairChance, 4) << " % of pace draws\n";
  }
  char chance[32];
  // Written with significant digits, since a fixed number of decimals could show a very small
  // chance as 0.
  std::snprintf(chance, sizeof chance, "%.3g", r.chanceBoundReached);
  o << "Redraw bound      " << r.redrawBound << " redraws; reached with chance at most " << chance
    << "; the search after it ends within " << r.searchBound << " pace sets\n";
  o << "Frames per race   min " << r.framesMin << ", median " << r.framesMedian << ", max "
    << r.framesMax << ", mean " << Fixed(r.framesMean, 2) << "\n";
  o << "Time              " << Fixed(r.seconds, 2) << " s\n";
  return o.str();
}

std::string FormatExhaustiveJson(const ExhaustiveReport& r) {
  std::ostringstream o;
  char chance[32];
  // The exponent form this may produce, such as 1.5e-12, is a valid JSON number and needs no
  // quotes.
  std::snprintf(chance, sizeof chance, "%.6g", r.chanceBoundReached);
  o << "{\"races\":" << r.inputs << ",\"unfinished\":" << r.unfinished
    << ",\"steering_misses\":" << r.steeringMisses << ",\"swap_mends\":" << r.swapMends
    << ",\"redraw_inputs\":" << r.redrawInputs << ",\"look_ahead_misses\":" << r.lookAheadMisses
    << ",\"worst_pair\":" << r.worstPair << ",\"worst_pair_pace_sets\":" << r.worstPairPaceSets
    << ",\"worst_pair_chance\":" << Fixed(r.worstPairChance, 8)
    << ",\"redraw_bound\":" << r.redrawBound << ",\"chance_bound_reached\":" << chance
    << ",\"search_bound\":" << r.searchBound << ",\"frames_per_race\":{\"min\":" << r.framesMin
    << ",\"median\":" << r.framesMedian << ",\"max\":" << r.framesMax
    << ",\"mean\":" << Fixed(r.framesMean, 3) << "},\"seconds\":" << Fixed(r.seconds, 3) << "}\n";
  return o.str();
}

}  // namespace tavlo::sim
