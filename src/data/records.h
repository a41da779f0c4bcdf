// What the two data files hold, as plain values: the settings and the round
// state of TAVLO.opt, the controller's progress, and the GameTable.dat
// record. The files themselves are read and written in files/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlo {

constexpr const char* kSettingsFileName = "TAVLO.opt";
constexpr const char* kGameTableFileName = "GameTable.dat";
constexpr size_t kSettingsFileSize = 528;
constexpr size_t kGameTableFileSize = 17;
constexpr size_t kMessageBytes = 200;

// Every start of play begins with this balance, whatever was saved.
constexpr int32_t kStartingCredits = 10000;

struct OddsSetEntry {
  int32_t oddsValue = 0;
  std::array<uint8_t, 2> spare{};
  bool operator==(const OddsSetEntry&) const = default;
};

// TAVLO.opt: the settings, never changed while the game runs...
struct Settings {
  int32_t creditCeiling = 0;
  int32_t roundBetLimit = 0;
  int32_t minRoundBet = 0;
  int32_t giveMargin = 0;
  int32_t pairBetLimit = 0;
  int32_t betUnit = 0;
  std::array<OddsSetEntry, 16> oddsSet{};  // [1..15]
  int32_t payoutPercent = 0;
  int32_t takeTarget = 0;
  std::string marqueeMessage;                       // UTF-8, 200 characters as read
  std::array<uint8_t, kMessageBytes> marqueeRaw{};  // the file's bytes, written back as read
  bool operator==(const Settings&) const = default;
};

// ...and the round state that survives a restart.
struct RoundRecord {
  std::array<int32_t, 16> lastOdds{};     // [1..15]
  std::array<int32_t, 16> lastBets{};     // [1..15]
  std::array<int32_t, 4> lastForecast{};  // [1..3]
  int32_t lastWinningPair = 0;
  std::array<int32_t, 16> resultHistory{};  // [1..15]
  bool operator==(const RoundRecord&) const = default;
};

// The payout balance controller's state. Its stored progress (givingPhase,
// takenSoFar, givenSoFar) lives in TAVLO.opt; the rest is derived at the
// start of play. Its rules are in rules/controller.h.
struct Controller {
  bool givingPhase = false;  // the give phase; in the file any non-zero value, -1 as written
  int16_t storedPhase = 0;   // the file's value, written back while it still reads as givingPhase
  int32_t takenSoFar = 0;
  int32_t givenSoFar = 0;
  int32_t takeBase = 0;
  int32_t giveBase = 0;
  int32_t giveTarget = 0;
  bool operator==(const Controller&) const = default;
};

struct GameTableRecord {
  std::array<uint8_t, 4> tableHead{};
  std::array<uint8_t, 5> tableText{};  // ANSI text, written back as read
  int32_t savedCredits = 0;
  std::array<uint8_t, 4> tableTail{};
  bool operator==(const GameTableRecord&) const = default;
};

}  // namespace tavlo
