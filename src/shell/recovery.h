// Recovery of a session that ended without its exit save: the journal's
// rounds after the session's start, folded onto the state it began from,
// give what the exit save would have written.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"
#include "files/journal.h"

namespace tavlo {

struct Recovery {
  bool unsaved = false;   // the last session has no save after it
  int32_t rounds = 0;     // its rounds, a started race counted
  RoundRecord record;     // what TAVLO.opt keeps of them...
  Controller controller;  // ...and the controller as the exit would leave it
};

// The last session, if it ended unsaved. A race that had started but not
// finished is run from its inputs, recorded and paid, and the controller
// updated as a close would, under these settings.
Recovery RecoverUnsavedSession(const std::vector<JournalRecord>& records, const Settings& settings);

// The round state and controller after one journaled round, from those
// before it: its start's copies, and its finish as journaled or, without
// one, as its inputs give it. False when the race has no finish at all.
bool FoldRound(const RoundLog& log, const Settings& settings, RoundRecord& record,
               Controller& controller, RoundLog* finished = nullptr);

}  // namespace tavlo
