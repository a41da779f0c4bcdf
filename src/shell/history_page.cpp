// The history page and its replays.
#include "shell/history_page.h"

#include "media/media.h"
#include "rules/race_table.h"
#include "rules/round.h"
#include "shell/game.h"
#include "shell/recovery.h"
#include "shell/shell.h"
#include "view/view.h"

namespace tavlo {

namespace {

// Scan codes the page reads besides the game's keys.
constexpr int kKeyF2 = 60;
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;
// The result of a replayed race stays up this long before the page comes back.
constexpr int32_t kReplayResultFrames = 60;

// Pairs run from 1 to 15, and a pair without a positive stake is left out. A stake of 5 on the
// pair of horses 1 and 2 reads "1-2:5", with one space between entries; a round without stakes
// gives an empty string.
std::string StakesText(const RoundLog& log) {
  std::string out;
  for (int32_t k = 1; k <= 15; ++k) {
    const int32_t stake = log.stakes[static_cast<size_t>(k)];
    if (stake <= 0) continue;
    const HorsePair hp = PairHorses(k);
    if (!out.empty()) out += " ";
    out += std::to_string(hp.first) + "-" + std::to_string(hp.second) + ":" + std::to_string(stake);
  }
  return out;
}

// Reads the journal afresh each time, so rounds played since the last visit show. The page opens
// even when the journal can't be read: the note then stands in place of the rows, and with no rows
// there is nothing to replay.
void Open(Game& g) {
  HistoryState& h = g.history;
  h.open = true;
  h.replaying = false;
  h.summary = HistorySummary{};
  // StartJournal sets the path even when it leaves journaling off, so the page can still read a
  // journal this game does not append to. The fallback covers a game whose journal was not
  // started.
  const std::string path =
      g.journal.path.empty() ? JournalPath(g.shell.programFolder) : g.journal.path;
  JournalContents c;
  std::string error;
  const JournalRead read = ReadJournal(g.platform.files, path, c, error);
  if (read == JournalRead::Unusable) {
    h.summary.picture.note = "The journal can't be read: " + error;
    return;
  }
  h.summary = SummariseJournal(c.records, g.rules.settings);
  if (h.summary.picture.rows.empty()) h.summary.picture.note = "No rounds in the journal yet.";
}

void StartReplay(Game& g) {
  HistoryState& h = g.history;
  // One index serves both vectors, which SummariseJournal fills in step. A negative selection
  // would turn into a huge size_t and be caught by the same range check.
  const auto row = static_cast<size_t>(h.summary.picture.selected);
  if (row >= h.summary.rounds.size()) return;
  h.replay = ReplayStart(g.rules, h.summary.rounds[row], h.summary.recordBefore[row]);
  h.picture = FramePicture{};
  h.shownFinish = 0;
  h.replaying = true;
}

// One frame of the replay on its copy of the rules; nothing it asks for is
// carried out.
void StepReplay(HistoryState& h) {
  Effects unheard;
  RunGameFrame(h.replay, unheard, &h.picture);
  // The && keeps the count at 0 while the race runs. The 60th frame outside Racing ends the
  // replay; RunHistoryPass still draws that frame, and the page is back on the next pass.
  if (h.replay.cycle.roundState != RoundState::Racing && ++h.shownFinish >= kReplayResultFrames)
    h.replaying = false;
}

}  // namespace

// Works in three walks: over the records for session starts and carried totals, over the rounds
// from oldest to newest to rebuild the round record before each race, and over the kept rounds to
// make the rows.
HistorySummary SummariseJournal(const std::vector<JournalRecord>& records, const Settings& settings,
                                size_t rows) {
  HistorySummary out;
  HistoryPicture& p = out.picture;
  // Pointers into the caller's records, which stay unchanged for the whole call.
  std::vector<const JournalRecord*> sessions;
  for (const JournalRecord& r : records) {
    if (r.kind == JournalKind::SessionStart) sessions.push_back(&r);
    // A Carried record brings sums without single rounds, so it counts toward the all-time totals
    // but adds no row and no point to the balance curve.
    if (r.kind == JournalKind::Carried) {
      p.allTime.rounds += r.rounds;
      p.allTime.staked += r.staked;
      p.allTime.won += r.won;
    }
  }
  // A round's session is the 1-based place of its session start, so session 2 begins from
  // sessions[1]. Here last is the newest session, or 0 when no session start was recorded.
  const int32_t last = static_cast<int32_t>(sessions.size());
  // The curve opens with the credits the last session began with; each of its rounds then adds one
  // point.
  if (last > 0) p.balance.push_back(sessions.back()->credits);
  const std::vector<JournalRound> rounds = JournalRounds(records);
  // With 25 rounds and 10 rows firstRow is 15, so rounds 15 to 24 are shown. Older ones still
  // count in the totals and the folding.
  const size_t firstRow = rounds.size() > rows ? rounds.size() - rows : 0;
  RoundRecord record;
  Controller controller;
  // No round has session -1, so the first one takes the branch below and gets its starting record,
  // even when its session is 0.
  int32_t session = -1;
  for (size_t i = 0; i < rounds.size(); ++i) {
    const JournalRound& j = rounds[i];
    if (j.session != session) {
      // Each session starts again from the record its own session start wrote down, not from what
      // folding the session before it gave.
      session = j.session;
      record = session > 0 ? sessions[static_cast<size_t>(session - 1)]->record : RoundRecord{};
    }
    HistoryTotals* totals[2] = {&p.allTime, j.session == last ? &p.session : nullptr};
    for (HistoryTotals* t : totals) {
      if (!t) continue;
      ++t->rounds;
      t->staked += j.staked;
      t->won += j.log.roundWin;
    }
    if (j.session == last) p.balance.push_back(j.balanceAfter);
    if (i >= firstRow) {
      // Inserting at the front turns the oldest-first walk into newest-first rows. The record is
      // stored before FoldRound adds this round to it, because a replay needs the state from
      // before the race.
      out.rounds.insert(out.rounds.begin(), j);
      out.recordBefore.insert(out.recordBefore.begin(), record);
    }
    // Folding is needed only when another round of the same session follows. After a session's
    // last round the next one takes its record from its own session start.
    if (i + 1 < rounds.size() && rounds[i + 1].session == j.session)
      FoldRound(j.log, settings, record, controller);
  }
  for (const JournalRound& j : out.rounds) {
    HistoryRow row;
    row.round = j.round;
    row.stakes = StakesText(j.log);
    // A round whose finish was never recorded keeps the row's default pair and odds. A recorded
    // pair outside 1 to 15 shows odds of 0 instead of indexing the array with it.
    if (j.log.finished) {
      row.pair = j.log.recordedPair;
      row.odds = j.log.recordedPair >= 1 && j.log.recordedPair <= 15
                     ? j.log.odds[static_cast<size_t>(j.log.recordedPair)]
                     : 0;
    }
    row.win = j.log.roundWin;
    row.balanceAfter = j.balanceAfter;
    p.rows.push_back(row);
  }
  return out;
}

// Copies the whole game, so settings and anything else not logged are today's, then puts the
// logged values over what the race started from. The caller's rules are const and stay as they
// are.
Rules ReplayStart(const Rules& game, const JournalRound& round, const RoundRecord& recordBefore) {
  Rules r = game;
  const RoundLog& log = round.log;
  // Cleared first, so nothing of the live game's accounts remains besides the fields set from the
  // log.
  r.accounts = Accounts{};
  r.accounts.credits = log.credits;
  r.accounts.bets = log.stakes;
  r.accounts.odds = log.odds;
  r.accounts.forecast = log.forecast;
  r.accounts.roundBetTotal = round.staked;
  // The round record as the race start leaves it.
  r.record = recordBefore;
  for (size_t k = 1; k <= 15; ++k) {
    r.record.lastOdds[k] = log.odds[k];
    r.record.lastBets[k] = log.stakes[k];
  }
  for (size_t i = 1; i <= 3; ++i) r.record.lastForecast[i] = log.forecast[i];
  r.controller = log.before;
  RaceInputs in;
  in.paces = log.paces;
  in.winFirst = log.winFirst;
  in.winSecond = log.winSecond;
  PutRaceAtStart(in, r.race, r.cycle, r.outcome);
  // Set after PutRaceAtStart, which is handed the cycle too; the logged blink phase then has the
  // last word.
  r.cycle.roundState = RoundState::Racing;
  r.cycle.blinkOn = log.blinkOn;
  r.cycle.blinkCounter = log.blinkCounter;
  // The copy brings along the live game's latches and pointer. Clearing them keeps a key or mouse
  // button held on the page from counting in the replay.
  r.cycle.escLatch = r.cycle.actionLatch = false;
  r.betting.pointer = PointerInput{};
  r.outcome.raceTable = nullptr;
  return r;
}

// True means the pass was spent here, with drawing, pacing and events done, so the game's own
// frame must not run as well. False leaves the pass to the game, also on the pass that closes the
// page.
bool RunHistoryPass(Game& g) {
  HistoryState& h = g.history;
  Platform& p = g.platform;
  // A recorded session is its frames' input alone: no page to step around.
  if (g.recording.mode != SessionRecording::Mode::Off) return false;
  bool keys[5] = {};  // F2, Esc, Up, Down, Enter
  // The keys as this pass's input read them: a second read would miss a key
  // tapped between two passes.
  if (g.shell.windowActive) {
    const auto& k = g.input.keyState;
    keys[0] = k[kKeyF2] != 0;
    keys[1] = k[kKeyEsc] != 0;
    keys[2] = k[kKeyUp] != 0;
    keys[3] = k[kKeyDown] != 0;
    keys[4] = k[kKeyEnter] != 0 || k[kKeySpace] != 0 || k[kKeyPadEnter] != 0;
    // A pad: X for the page, the d-pad to pick, A or Start to watch, B or
    // Back to leave.
    const PadButtons& pad = g.input.pads;
    if (g.input.padsPlugged) {
      keys[0] = keys[0] || pad.x;
      keys[1] = keys[1] || pad.b || pad.back;
      keys[2] = keys[2] || pad.up;
      keys[3] = keys[3] || pad.down;
      keys[4] = keys[4] || pad.a || pad.start;
    }
  }
  bool pressed[5];
  // Only the change from up to down counts, so holding Down moves one row. The held states are
  // updated while the page is closed too, or the F2 that opens it would be seen as pressed again
  // on the next pass.
  for (size_t i = 0; i < 5; ++i) {
    bool& was = i < 4 ? h.held[i] : h.enterHeld;
    pressed[i] = keys[i] && !was;
    was = keys[i];
  }
  if (!h.open) {
    if (!pressed[0]) return false;
    Open(g);
  } else if (h.replaying) {
    // Leaves the replay for the page; a second press is needed to get back to the game.
    if (pressed[0] || pressed[1]) h.replaying = false;
  } else if (pressed[0] || pressed[1]) {
    // Back to the game this very pass; a key still held there counts as
    // already seen, so the Esc that closed the page does not quit.
    h.open = false;
    g.rules.cycle.escLatch = g.rules.cycle.escLatch || keys[1];
    g.rules.cycle.actionLatch = g.rules.cycle.actionLatch || keys[4];
    return false;
  } else {
    HistoryPicture& pic = h.summary.picture;
    const auto rows = static_cast<int32_t>(pic.rows.size());
    // The selection stops at both ends and does not wrap. It moves before Enter is looked at, so
    // Down and Enter in one pass replay the newly selected row.
    if (pressed[2] && pic.selected > 0) --pic.selected;
    if (pressed[3] && pic.selected + 1 < rows) ++pic.selected;
    if (pressed[4] && rows > 0) StartReplay(g);
  }

  Canvas canvas = GameCanvas(g);
  if (g.media.hasBackBuffer) {
    if (h.replaying) {
      StepReplay(h);
      DrawFrame(canvas, h.replay, h.picture);
      DrawReplayMark(canvas);
    } else {
      DrawFrame(canvas, g.rules, g.picture);
      DrawHistoryPage(canvas, h.summary.picture);
    }
  } else if (h.replaying) {
    // Without a back buffer nothing is drawn, but the replay still advances and so comes to its
    // end.
    StepReplay(h);
  }
  PresentFrame(g.media, p.video);
  PaceFrame(g);
  p.clock.SleepMs(g.shell.sleepMs);
  const PendingEvents ev = p.video.PumpEvents();
  if (ev.restore) OnPaint(g);
  // Closing the window goes through one step of the rules with no other input, so they decide what
  // quitting asks for. The effects are reused memory, cleared first so that those of the last game
  // frame are not carried out again.
  if (ev.closeRequested) {
    FrameInput close;
    close.closeRequested = true;
    g.effects.Clear();
    StepFrame(g.rules, close, g.effects);
    CarryOutEffects(g, g.effects);
  }
  return true;
}

}  // namespace tavlo
