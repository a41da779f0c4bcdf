// Reading, recovering, trimming and appending the journal for the game.
#include "shell/journal_writer.h"

#include <filesystem>

#include "content/bytes.h"
#include "files/journal.h"
#include "files/settings_file.h"
#include "shell/game.h"
#include "shell/recovery.h"

namespace tavlo {

namespace {

// Resolves links and relative parts, so two spellings of one folder compare equal. The session
// start stores this form and StartJournal compares against it. If resolving fails, the text is
// used as given.
std::string SameFolder(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(folder, ec);
  return ec ? folder : p.string();
}

void Say(Game& g, const std::string& line) { g.platform.system.PrintError("tavlo: " + line); }

// The last session start's folder, or "" when there is none.
std::string LastFolder(const std::vector<JournalRecord>& records) {
  // The test comes before the decrement, so the unsigned index walks from the last record down to
  // 0 without wrapping, and an empty list is skipped.
  for (size_t i = records.size(); i-- > 0;)
    if (records[i].kind == JournalKind::SessionStart) return records[i].folder;
  return "";
}

// The newest race start decides: after round 41 the next is 42, whether or not 41 finished.
// Without a race start, numbering begins at 1.
uint32_t NextRound(const std::vector<JournalRecord>& records) {
  for (size_t i = records.size(); i-- > 0;)
    if (records[i].kind == JournalKind::RaceStart) return records[i].round + 1;
  return 1;
}

// Does nothing while journaling is off, so callers need not check. The first failed append turns
// it off for the rest of the session.
void Append(Game& g, const JournalRecord& r) {
  JournalState& js = g.journal;
  if (!js.on) return;
  std::string error;
  if (AppendJournalRecord(g.platform.files, js.path, r, error)) return;
  // Said once: the game plays on, and the journal ends where it stopped.
  js.on = false;
  Say(g, "the journal stops before round " + std::to_string(js.nextRound) + ": " + error +
             "; the game goes on without it");
}

// The order matters: the settings file is written first, and only then do the rules take over the
// recovered state and the journal get its Recovered record. If the save fails, the rules stay as
// they were and no such record is written.
void Recover(Game& g, const std::vector<JournalRecord>& records) {
  Rules& r = g.rules;
  const Recovery rec = RecoverUnsavedSession(records, r.settings);
  if (!rec.unsaved || rec.rounds == 0) return;
  const std::string error =
      WriteSettingsFile(g.platform.files, g.platform.system, g.shell.programFolder,
                        g.platform.system.AnsiCodePage(), r.settings, rec.record, rec.controller);
  if (!error.empty()) return;  // said by the save; the journal still holds the rounds
  r.record = rec.record;
  r.controller = rec.controller;
  g.journal.recovered = rec.rounds;
  const std::string n = std::to_string(rec.rounds) + (rec.rounds == 1 ? " round" : " rounds");
  Say(g, "the last session ended without saving; " + n + " recovered from " + g.journal.path);
  // The board's message says so too, ahead of the operator's.
  SetMarqueeText(r.marquee, g.platform.system.AnsiCodePage(),
                 n + " of the last session recovered.   " + TrimSpaces(r.settings.marqueeMessage));
  JournalRecord done;
  done.kind = JournalKind::Recovered;
  done.count = rec.rounds;
  Append(g, done);
}

}  // namespace

// Journaling stays off on each early return but the one for a missing file. The path is set before
// any of them, since the history page uses it as well.
void StartJournal(Game& g) {
  JournalState& js = g.journal;
  js = JournalState{};
  js.path = JournalPath(g.shell.programFolder);
  JournalContents c;
  std::string error;
  switch (ReadJournal(g.platform.files, js.path, c, error)) {
    case JournalRead::Missing:
      js.on = true;
      return;
    case JournalRead::Unusable:
      Say(g, "the journal can't be used: " + error + "; the game goes on without it");
      return;
    case JournalRead::Read:
      break;
  }
  // Checked before any record is used or anything is written, so a newer format is neither trimmed
  // nor recovered from.
  if (c.newerVersion != 0) {
    Say(g, "the journal " + js.path + " is of a newer format (version " +
               std::to_string(c.newerVersion) + "); it is left as it is");
    return;
  }
  // A journal copied in from another folder would otherwise have its rounds recovered into this
  // folder's settings file. An empty name, as when there is no session start, passes.
  const std::string folder = LastFolder(c.records);
  if (!folder.empty() && folder != SameFolder(g.shell.programFolder)) {
    Say(g,
        "the journal " + js.path + " was written in " + folder + ", not here; it is left as it is");
    return;
  }
  js.on = true;
  js.nextRound = NextRound(c.records);
  std::vector<JournalRecord> kept = TrimJournal(c.records, kJournalKeptRounds);
  // The file is rewritten only if the tail is damaged or trimming removed something. New records
  // must not follow damaged bytes, so a failed rewrite turns journaling off; recovery below still
  // runs.
  if (c.droppedBytes > 0 || kept.size() != c.records.size()) {
    if (c.droppedBytes > 0)
      Say(g, "the journal " + js.path + " ends in " + c.damage + " at byte " +
                 std::to_string(c.validBytes) + "; the " + std::to_string(c.droppedBytes) +
                 " bytes from there are dropped");
    if (!ReplaceJournal(g.platform.files, js.path, kept, error)) {
      js.on = false;
      Say(g, "the journal could not be rewritten: " + error + "; the game goes on without it");
    }
  }
  // Recovered from the records as read: trimming never cuts the last session.
  Recover(g, c.records);
}

// Call after StartJournal, so that the record and controller include what was recovered.
// SummariseJournal later starts this session's rounds from the record written here.
void JournalSessionStart(Game& g) {
  JournalRecord r;
  r.kind = JournalKind::SessionStart;
  r.folder = SameFolder(g.shell.programFolder);
  r.record = g.rules.record;
  r.controller = g.rules.controller;
  r.credits = g.rules.accounts.credits;
  r.takeTarget = g.rules.settings.takeTarget;
  Append(g, r);
}

// Takes the number and moves the counter on, even while journaling is off. Starting round 7 leaves
// nextRound at 8, and JournalRaceFinish gets 7 back by subtracting 1, so each finish must come
// before the next start.
void JournalRaceStart(Game& g) {
  JournalRecord r;
  r.kind = JournalKind::RaceStart;
  r.round = g.journal.nextRound++;
  r.log = g.rules.roundLog;
  Append(g, r);
}

void JournalRaceFinish(Game& g) {
  JournalRecord r;
  r.kind = JournalKind::RaceFinish;
  r.round = g.journal.nextRound - 1;
  r.log = g.rules.roundLog;
  Append(g, r);
}

void JournalSaved(Game& g) {
  JournalRecord r;
  r.kind = JournalKind::Saved;
  Append(g, r);
}

}  // namespace tavlo
