// The history page (F2): the game's rules are not stepped while it is
// open. Its figures come from the journal; a round picked on it is raced
// again from its recorded inputs on a copy of the rules, so nothing of the
// game changes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "files/journal.h"
#include "rules/picture.h"
#include "rules/rules.h"
#include "view/history.h"

namespace tavlo {

struct Game;

// What the page shows, from the journal's records, and for each row the
// round state the game had as that round's race started.
struct HistorySummary {
  HistoryPicture picture;
  std::vector<JournalRound> rounds;       // the rows' rounds, newest first
  std::vector<RoundRecord> recordBefore;  // by row
};
HistorySummary SummariseJournal(const std::vector<JournalRecord>& records, const Settings& settings,
                                size_t rows = 10);

// The rules as they stood when the round's race began, on a copy of the
// game's: the same race, camera and pages, frame for frame.
Rules ReplayStart(const Rules& game, const JournalRound& round, const RoundRecord& recordBefore);

struct HistoryState {
  bool open = false;
  bool replaying = false;
  HistorySummary summary;
  Rules replay;                // the copy a replay runs on
  FramePicture picture;        // its frame's picture
  int32_t shownFinish = 0;     // frames the replay's result has been shown
  std::array<bool, 4> held{};  // F2, Esc, Up, Down... as last read
  bool enterHeld = false;
};

// A pass of the main loop while the page is open or just opened by F2: the
// page or the replay drawn, the pacing and the events as a pass has them.
// False (and nothing done) when the page is closed and F2 not pressed.
bool RunHistoryPass(Game& g);  // after the pass has read its input

}  // namespace tavlo
