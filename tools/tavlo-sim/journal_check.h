// The audit of a journal: every recorded race run again from its inputs,
// and its pair, its win and the controller's transitions checked against
// the rules; and the journal's rounds written out for a spreadsheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/journal.h"

namespace tavlo::sim {

struct JournalMismatch {
  uint32_t round = 0;
  std::string check;  // "inputs", "pair", "win", "credits", "controller before", ...
  std::string recorded, expected;
};

struct JournalCheck {
  size_t records = 0;
  int32_t sessions = 0;
  int32_t rounds = 0;
  int32_t unfinished = 0;  // started, with no finish journaled
  size_t droppedBytes = 0;
  std::string damage;
  std::vector<JournalMismatch> mismatches;
};

JournalCheck CheckJournal(const JournalContents& contents);
std::string FormatJournalCheckJson(const std::string& path, const JournalCheck& check);

// The rounds as CSV (a header line, then one line a round) or as a JSON
// array of objects.
std::string ExportJournalCsv(const std::vector<JournalRound>& rounds);
std::string ExportJournalJson(const std::vector<JournalRound>& rounds);

}  // namespace tavlo::sim
