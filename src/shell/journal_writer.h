// The game's side of the journal: read and repaired at start, an unsaved
// last session recovered, then a record at the session's start, at every
// race start and finish, and after the exit save. A journal that can't be
// used is said once; the game plays on without it.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

struct Game;

struct JournalState {
  bool on = false;  // records are appended
  std::string path;
  uint32_t nextRound = 1;  // the next race start's number
  int32_t recovered = -1;  // rounds recovered at this start; -1 for none to recover
};

// Before the session starts: reads the journal, recovers the last session
// if it ended unsaved (TAVLO.opt written again, the round state and the
// controller's progress put back in the rules), and trims the journal or
// drops its damaged tail. Turns journaling on when the journal can be used.
void StartJournal(Game& g);
// The records of play, each flushed before the game goes on.
void JournalSessionStart(Game& g);
void JournalRaceStart(Game& g);
void JournalRaceFinish(Game& g);
void JournalSaved(Game& g);

}  // namespace tavlo
