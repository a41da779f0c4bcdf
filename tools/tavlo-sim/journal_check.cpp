// The journal checked against the rules, race by race.
#include "journal_check.h"

#include <cstdio>
#include <sstream>

#include "data/checked.h"
#include "rules/controller.h"
#include "rules/race_table.h"
#include "sim.h"

namespace tavlo::sim {

namespace {

// Puts the phase and the five amounts on one line, so that a controller mismatch shows both states
// in full.
std::string Describe(const Controller& c) {
  return std::string(c.givingPhase ? "give" : "take") + " taken " + std::to_string(c.takenSoFar) +
         " given " + std::to_string(c.givenSoFar) + " takeBase " + std::to_string(c.takeBase) +
         " giveBase " + std::to_string(c.giveBase) + " giveTarget " + std::to_string(c.giveTarget);
}

// The chain a session's rounds must follow, from one round to the next.
struct SessionChain {
  // True from a session's start until a Saved or Recovered record. While it is false there is no
  // known earlier state, and the checks that depend on one are skipped.
  bool open = false;
  // The credits after the last finished round, before the next stakes are taken.
  int32_t balance = 0;
  Controller controller;
  // Taken from the session's start record and used for each controller update in that session.
  int32_t takeTarget = 0;
};

}  // namespace

JournalCheck CheckJournal(const JournalContents& contents) {
  JournalCheck out;
  out.records = contents.records.size();
  out.droppedBytes = contents.droppedBytes;
  out.damage = contents.damage;
  SessionChain chain;
  // Records the difference and lets the pass go on, so one run lists them all.
  auto mismatch = [&out](uint32_t round, const char* check, const std::string& recorded,
                         const std::string& expected) {
    out.mismatches.push_back({round, check, recorded, expected});
  };
  // Points at the start record still waiting for its finish, or is null. It points into contents,
  // which is not changed during the pass.
  const RoundLog* started = nullptr;
  uint32_t startedRound = 0;
  for (const JournalRecord& r : contents.records) {
    switch (r.kind) {
      case JournalKind::SessionStart:
        ++out.sessions;
        chain = {true, r.credits, r.controller, r.takeTarget};
        // A session that begins while a race is pending means that race never finished.
        if (started) ++out.unfinished;
        started = nullptr;
        break;
      case JournalKind::RaceStart: {
        ++out.rounds;
        if (started) ++out.unfinished;
        started = &r.log;
        startedRound = r.round;
        // Adding the stakes back to the logged credits must give the previous balance. With 10000
        // before the race and 300 staked, the log has to say 9700.
        int32_t staked = 0;
        for (size_t k = 1; k <= 15; ++k) staked = AddClamped(staked, r.log.stakes[k]);
        if (!chain.open) break;  // the journal was trimmed inside this session
        // The stakes came out of the balance the last round left.
        if (AddClamped(r.log.credits, staked) != chain.balance)
          mismatch(r.round, "credits",
                   std::to_string(r.log.credits) + " after " + std::to_string(staked) + " staked",
                   std::to_string(chain.balance) + " before the stakes");
        // The controller may not change between races, so the state before this one must equal the
        // state recorded after the last.
        if (!(r.log.before == chain.controller))
          mismatch(r.round, "controller before", Describe(r.log.before),
                   Describe(chain.controller));
        const RaceInputs in{r.log.paces, r.log.winFirst, r.log.winSecond};
        if (RaceInputIndex(in) < 0) mismatch(r.round, "inputs", "not a race", "a race");
        break;
      }
      case JournalKind::RaceFinish: {
        // A finish counts only for the pending start with the same round number. One that does not
        // match is reported and leaves the pending start waiting.
        if (!started || startedRound != r.round) {
          mismatch(r.round, "finish", "a finish", "the start of this round before it");
          break;
        }
        const RoundLog& s = *started;
        started = nullptr;
        const RaceInputs in{s.paces, s.winFirst, s.winSecond};
        // Inputs that are no race cannot be run, so the expected pair is then 0.
        const int32_t pair = RaceInputIndex(in) >= 0 ? RecordedPair(RaceOutcomeOf(in)) : 0;
        if (pair != r.log.recordedPair)
          mismatch(r.round, "pair", std::to_string(r.log.recordedPair), std::to_string(pair));
        // Uses the recorded pair and not the recomputed one, so a wrong pair is not reported again
        // as a wrong win. Values outside 1 to 15 become 0, which keeps the array indexes below in
        // range.
        const auto p = static_cast<size_t>(
            r.log.recordedPair >= 1 && r.log.recordedPair <= 15 ? r.log.recordedPair : 0);
        // A stake of 200 at odds of 7 wins 1400; a pair without a stake wins 0.
        const int32_t win = p != 0 && s.stakes[p] > 0 ? MulClamped(s.stakes[p], s.odds[p]) : 0;
        if (win != r.log.roundWin)
          mismatch(r.round, "win", std::to_string(r.log.roundWin), std::to_string(win));
        // The logged credits already have the stakes taken out, so only the win is added: 9700 and
        // 1400 give 11100.
        const int32_t balance =
            r.log.roundWin > 0 ? AddClamped(s.credits, r.log.roundWin) : s.credits;
        // Repeats the transition on a copy of the recorded state. The result is compared only in
        // an open chain, because the take target is known only there.
        Controller after = s.before;
        UpdatePayoutController(after, balance, chain.takeTarget);
        if (chain.open && !(after == r.log.after))
          mismatch(r.round, "controller after", Describe(r.log.after), Describe(after));
        chain.balance = balance;
        // Goes on from the recorded state and not the computed one, so one wrong transition is
        // reported once and not again in each later round.
        chain.controller = r.log.after;
        break;
      }
      case JournalKind::Saved:
      case JournalKind::Recovered:
        // What follows cannot be compared with earlier rounds until the next session start sets a
        // new balance and controller.
        chain.open = false;
        break;
      case JournalKind::Carried:
        break;
    }
  }
  // The last race in the journal may have no finish either.
  if (started) ++out.unfinished;
  return out;
}

// "ok" depends on mismatches alone. Unfinished rounds and dropped bytes are reported but do not
// make it false.
std::string FormatJournalCheckJson(const std::string& path, const JournalCheck& c) {
  std::ostringstream o;
  o << "{\"journal\":" << JsonString(path) << ",\"records\":" << c.records
    << ",\"sessions\":" << c.sessions << ",\"rounds\":" << c.rounds
    << ",\"unfinished\":" << c.unfinished << ",\"dropped_bytes\":" << c.droppedBytes
    << ",\"damage\":" << JsonString(c.damage) << ",\"mismatches\":[";
  for (size_t i = 0; i < c.mismatches.size(); ++i) {
    const JournalMismatch& m = c.mismatches[i];
    o << (i ? "," : "") << "{\"round\":" << m.round << ",\"check\":" << JsonString(m.check)
      << ",\"recorded\":" << JsonString(m.recorded) << ",\"expected\":" << JsonString(m.expected)
      << "}";
  }
  o << "],\"ok\":" << (c.mismatches.empty() ? "true" : "false") << "}\n";
  return o.str();
}

// The header and the rows are written separately, so a column added to one must be added to the
// other at the same place. The odds are 0 when the recorded pair is not from 1 to 15.
std::string ExportJournalCsv(const std::vector<JournalRound>& rounds) {
  std::ostringstream o;
  o << "round,session,staked";
  for (int k = 1; k <= 15; ++k) o << ",stake_" << k;
  o << ",pair,odds,win,balance_after,finished\n";
  for (const JournalRound& r : rounds) {
    const auto p = static_cast<size_t>(
        r.log.recordedPair >= 1 && r.log.recordedPair <= 15 ? r.log.recordedPair : 0);
    o << r.round << "," << r.session << "," << r.staked;
    for (size_t k = 1; k <= 15; ++k) o << "," << r.log.stakes[k];
    o << "," << r.log.recordedPair << "," << (p ? r.log.odds[p] : 0) << "," << r.log.roundWin << ","
      << r.balanceAfter << "," << (r.log.finished ? 1 : 0) << "\n";
  }
  return o.str();
}

// The arrays are used from index 1, so the first element written belongs to pair 1 or horse number
// 1. With no rounds the output is still a valid, empty array.
std::string ExportJournalJson(const std::vector<JournalRound>& rounds) {
  std::ostringstream o;
  o << "[";
  for (size_t i = 0; i < rounds.size(); ++i) {
    const JournalRound& r = rounds[i];
    const auto p = static_cast<size_t>(
        r.log.recordedPair >= 1 && r.log.recordedPair <= 15 ? r.log.recordedPair : 0);
    o << (i ? "," : "") << "\n{\"round\":" << r.round << ",\"session\":" << r.session
      << ",\"staked\":" << r.staked << ",\"stakes\":[";
    for (size_t k = 1; k <= 15; ++k) o << (k > 1 ? "," : "") << r.log.stakes[k];
    o << "],\"odds\":[";
    for (size_t k = 1; k <= 15; ++k) o << (k > 1 ? "," : "") << r.log.odds[k];
    o << "],\"paces\":[";
    for (size_t h = 1; h <= 6; ++h) o << (h > 1 ? "," : "") << r.log.paces[h];
    o << "],\"win_first\":" << r.log.winFirst << ",\"win_second\":" << r.log.winSecond
      << ",\"finished\":" << (r.log.finished ? "true" : "false")
      << ",\"pair\":" << r.log.recordedPair << ",\"pair_odds\":" << (p ? r.log.odds[p] : 0)
      << ",\"win\":" << r.log.roundWin << ",\"balance_after\":" << r.balanceAfter << "}";
  }
  o << "\n]\n";
  return o.str();
}

}  // namespace tavlo::sim
