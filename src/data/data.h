// The persistent files (TAVLO.opt, GameTable.dat) and the random and
// ordering routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class FileService;
class SystemService;

constexpr const char* kSettingsFileName = "TAVLO.opt";
constexpr const char* kGameTableFileName = "GameTable.dat";
constexpr size_t kSettingsFileSize = 528;
constexpr size_t kGameTableFileSize = 17;
constexpr size_t kMessageBytes = 200;

struct OddsSetEntry {
  int32_t oddsValue = 0;
  std::array<uint8_t, 2> spare{};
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
};

// ...and the round state that survives a restart.
struct RoundRecord {
  std::array<int32_t, 16> lastOdds{};     // [1..15]
  std::array<int32_t, 16> lastBets{};     // [1..15]
  std::array<int32_t, 4> lastForecast{};  // [1..3]
  int32_t lastWinningPair = 0;
  std::array<int32_t, 16> resultHistory{};  // [1..15]
};

struct PersistState {
  bool dataLoaded = false;
  std::string loadError;  // why the start-up load failed ("" when it did not)
  std::string saveError;  // the lines of the saves that failed, since it was last cleared
};

// The payout balance controller. Its stored progress (givingPhase,
// takenSoFar, givenSoFar) lives in TAVLO.opt; the game derives the rest.
struct Controller {
  bool givingPhase = false;  // the give phase; in the file any non-zero value, -1 as written
  int16_t storedPhase = 0;   // the file's value, written back while it still reads as givingPhase
  int32_t takenSoFar = 0;
  int32_t givenSoFar = 0;
  int32_t takeBase = 0;
  int32_t giveBase = 0;
  int32_t giveTarget = 0;
};

struct GameTableRecord {
  std::array<uint8_t, 4> tableHead{};
  std::array<uint8_t, 5> tableText{};  // ANSI text, written back as read
  int32_t savedCredits = 0;
  std::array<uint8_t, 4> tableTail{};
};

// One uniform generator of fractions in [0, 1). Tests and the simulator
// inject a fixed seed or a scripted list of fractions.
struct Rng {
  uint64_t state = 0x853c49e6748fea9bULL;
  std::vector<double> script;  // used first, in order, while it lasts
  size_t scriptPos = 0;
};

// --- settings and round-state file, in a folder ---
// Each reader returns why the file can't be used, or "" when it was read;
// a missing, short or unreadable file fills nothing.
std::string ReadSettingsFile(FileService& files, const std::string& folder, int codePage,
                             Settings& settings, RoundRecord& record, Controller& controller);
// Each writer returns "" or, when the save failed, the line it printed,
// which names the file and the cause; the old file is kept.
std::string WriteSettingsFile(FileService& files, SystemService& system, const std::string& folder,
                              int codePage, const Settings& settings, const RoundRecord& record,
                              const Controller& controller);

// --- GameTable record ---
std::string ReadGameTable(FileService& files, const std::string& folder, GameTableRecord& table);
std::string WriteGameTable(FileService& files, SystemService& system, const std::string& folder,
                           const GameTableRecord& table);

// --- random and ordering ---
void SeedRandom(Rng& rng, float secondsSinceMidnight);
void SeedRandomWith(Rng& rng, uint64_t seed);
double NextFraction(Rng& rng);
// The generator's next raw word (the script is not used).
uint64_t NextRandomWord(Rng& rng);
int32_t RandomInRange(Rng& rng, int32_t low, int32_t high);
void ShuffleRange(Rng& rng, int32_t* list, int32_t low, int32_t high);
void SortPaired(int32_t* keys, int32_t* carried, int32_t lo, int32_t hi);
// Bytes the text takes in the code page.
int32_t AnsiByteLength(int codePage, const std::string& text);

// Round to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);

// --- ANSI code page conversion (iconv) ---
// Bytes that don't convert are kept: nothing is lost.
std::string AnsiToUtf8(int codePage, const uint8_t* bytes, size_t count);
std::vector<uint8_t> Utf8ToAnsi(int codePage, const std::string& text);

}  // namespace tavlo
