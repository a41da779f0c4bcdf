// The rounds of an unsaved session, folded through the rules themselves.
#include "shell/recovery.h"

#include "rules/cycle.h"
#include "rules/race_table.h"
#include "rules/rules.h"

namespace tavlo {

// The incoming controller is never read: it is replaced by log.after, or by what settling makes of
// log.before. The record does carry over from round to round, and both are written even when the
// result is false.
bool FoldRound(const RoundLog& log, const Settings& settings, RoundRecord& record,
               Controller& controller, RoundLog* finished) {
  // A scratch game standing at the race start of this round.
  Rules r;
  r.settings = settings;
  r.record = record;
  r.controller = log.before;
  r.accounts.credits = log.credits;
  r.accounts.bets = log.stakes;
  r.accounts.odds = log.odds;
  r.accounts.forecast = log.forecast;
  // This round's odds, stakes and forecast replace the previous round's. Slots count from 1, so
  // slot 0 keeps what the incoming record held.
  for (size_t k = 1; k <= 15; ++k) {
    r.record.lastOdds[k] = log.odds[k];
    r.record.lastBets[k] = log.stakes[k];
  }
  for (size_t i = 1; i <= 3; ++i) r.record.lastForecast[i] = log.forecast[i];
  Effects unheard;
  if (log.finished) {
    // The finish as journaled: its pair recorded and the controller after.
    const HorsePair hp = PairHorses(log.recordedPair);
    r.outcome.winFirst = hp.first;
    r.outcome.winSecond = hp.second;
    RecordRaceResult(r, unheard);
    record = r.record;
    controller = log.after;
    if (finished) *finished = log;
    return true;
  }
  // Its result was fixed at its start: run it, and settle it as a close does.
  RaceInputs in;
  in.paces = log.paces;
  in.winFirst = log.winFirst;
  in.winSecond = log.winSecond;
  PutRaceAtStart(in, r.race, r.cycle, r.outcome);
  r.cycle.roundState = RoundState::Racing;
  SettleRoundOnClose(r);
  record = r.record;
  controller = r.controller;
  if (finished) *finished = r.roundLog;
  return r.roundLog.finished;
}

Recovery RecoverUnsavedSession(const std::vector<JournalRecord>& records,
                               const Settings& settings) {
  Recovery out;
  size_t start = records.size();
  // Newest first, so the first match decides: in SessionStart, Saved, SessionStart, RaceStart the
  // scan stops at index 2 and never meets the save. Decrementing inside the condition lets the
  // unsigned index end cleanly at 0.
  for (size_t i = records.size(); i-- > 0;) {
    const JournalKind k = records[i].kind;
    if (k == JournalKind::Saved || k == JournalKind::Recovered) return out;
    if (k == JournalKind::SessionStart) {
      start = i;
      break;
    }
  }
  if (start == records.size()) return out;
  out.unsaved = true;
  out.record = records[start].record;
  out.controller = records[start].controller;
  // At most one start waits for its finish. For starts A and B followed by one finish, A is run
  // from its inputs, B takes the finish, and rounds is 2.
  const RoundLog* pending = nullptr;
  for (size_t i = start + 1; i < records.size(); ++i) {
    const JournalRecord& r = records[i];
    if (r.kind == JournalKind::RaceStart) {
      if (pending) FoldRound(*pending, settings, out.record, out.controller);
      pending = &r.log;
      ++out.rounds;
    } else if (r.kind == JournalKind::RaceFinish && pending) {
      // The finish supplies only the pair, the win and the controller after; the rest comes from
      // the start. A finish with no start waiting is skipped.
      RoundLog whole = *pending;
      whole.finished = true;
      whole.recordedPair = r.log.recordedPair;
      whole.roundWin = r.log.roundWin;
      whole.after = r.log.after;
      FoldRound(whole, settings, out.record, out.controller);
      pending = nullptr;
    }
  }
  if (pending) FoldRound(*pending, settings, out.record, out.controller);
  return out;
}

}  // namespace tavlo
