// The journal: every round of play written down as it happens, beside
// TAVLO.opt, so that a session that ends without its exit save can be
// recovered, and any past round shown or checked again. Appended one record
// at a time, each flushed to disk before the game goes on; each record
// carries the format's version, its length and a CRC-32, so a torn or
// damaged tail is found and dropped, never read as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/round_log.h"

namespace tavlo {

class FileService;

constexpr const char* kJournalFileName = "TAVLO.journal";
constexpr uint8_t kJournalVersion = 1;
// The journal keeps this many rounds, and as many session starts.
constexpr int32_t kJournalKeptRounds = 10000;
// A journal is never larger than this; a bigger file is not one.
constexpr size_t kJournalMaxBytes = 64u << 20;

enum class JournalKind : uint8_t {
  SessionStart = 1,
  RaceStart = 2,
  RaceFinish = 3,
  Saved = 4,      // the exit save was written
  Recovered = 5,  // a session that ended unsaved was recovered and saved
  Carried = 6,    // the totals of the rounds trimmed away
};

struct JournalRecord {
  JournalKind kind = JournalKind::SessionStart;
  // RaceStart and RaceFinish: the round's number, counted over the
  // journal's whole life, and the round.
  uint32_t round = 0;
  RoundLog log;
  // SessionStart: the data folder, the round state and the controller the
  // session began from (what its rounds build on), its credits, and the
  // setting the controller's switches need, so that a check of the rounds
  // needs nothing but the journal.
  std::string folder;
  RoundRecord record;
  Controller controller;
  int32_t credits = 0;
  int32_t takeTarget = 0;
  // Recovered: how many rounds.
  int32_t count = 0;
  // Carried: the rounds trimmed away, what they staked and what they won.
  int64_t rounds = 0;
  int64_t staked = 0;
  int64_t won = 0;
  bool operator==(const JournalRecord&) const = default;
};

// A round as the journal holds it: its start and, once it had one, its
// finish, with the session it was played in.
struct JournalRound {
  uint32_t round = 0;
  int32_t session = 0;       // 1 for the journal's first session start, ...
  RoundLog log;              // log.finished tells whether the finish is there
  int32_t staked = 0;        // the sum of the stakes
  int32_t balanceAfter = 0;  // the credits once the win is paid
};
// The rounds in journal order.
std::vector<JournalRound> JournalRounds(const std::vector<JournalRecord>& records);

// One record's bytes, as appended.
std::vector<uint8_t> EncodeJournalRecord(const JournalRecord& r);

// What a journal's bytes hold: the records up to the first one that is torn
// or damaged, and how many bytes that dropped.
struct JournalContents {
  std::vector<JournalRecord> records;
  size_t validBytes = 0;
  size_t droppedBytes = 0;
  std::string damage;        // what was wrong at validBytes, "" for none
  uint8_t newerVersion = 0;  // a whole record of a later format: not ours to read
};
JournalContents DecodeJournal(const uint8_t* data, size_t size);

// The journal's path in the data folder.
std::string JournalPath(const std::string& folder);

enum class JournalRead { Missing, Read, Unusable };
// Reads the journal at `path`. Missing when there is no file at all;
// Unusable (with `error` naming the file and the cause) when it can't be
// read or is too large to be one; Read otherwise, damaged tail dropped.
JournalRead ReadJournal(FileService& files, const std::string& path, JournalContents& out,
                        std::string& error);
// One record appended and flushed to disk.
bool AppendJournalRecord(FileService& files, const std::string& path, const JournalRecord& r,
                         std::string& error);
// The journal replaced whole by these records, through the safe replace.
bool ReplaceJournal(FileService& files, const std::string& path,
                    const std::vector<JournalRecord>& records, std::string& error);

// The records a trimmed journal keeps: at most `keep` rounds and `keep`
// session starts, the newest; what the rounds before them staked and won
// goes into one Carried record at the front. The records unchanged when
// there is nothing to trim.
std::vector<JournalRecord> TrimJournal(const std::vector<JournalRecord>& records, int32_t keep);

}  // namespace tavlo
