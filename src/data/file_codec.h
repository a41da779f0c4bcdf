// Byte-exact encoding of TAVLO.opt and GameTable.dat, shared by the game and
// the operator's settings tool. Every field is moved one by one, little-endian,
// so the in-memory layout never leaks into a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/bytes.h"
#include "data/ansi.h"
#include "data/records.h"

namespace tavlo {

// GameTable.dat field offsets.
namespace table_offset {
constexpr size_t kTableHead = 0;
constexpr size_t kTableText = 4;
constexpr size_t kSavedCredits = 9;
constexpr size_t kTableTail = 13;
}  // namespace table_offset

using SettingsBytes = std::array<uint8_t, kSettingsFileSize>;
using GameTableBytes = std::array<uint8_t, kGameTableFileSize>;
using MessageBytes = std::array<uint8_t, kMessageBytes>;

// Fills settings, record and the stored controller progress (givingPhase,
// takenSoFar, givenSoFar) from the first 528 bytes; the other controller
// fields are left alone. The message is kept raw and converted to UTF-8.
void DecodeSettingsFile(const SettingsBytes& bytes, int codePage, Settings& settings,
                        RoundRecord& record, Controller& controller);
// The message is written from marqueeRaw while marqueeMessage still reads as
// those bytes, so an untouched message keeps even bytes that don't convert.
SettingsBytes EncodeSettingsFile(int codePage, const Settings& settings, const RoundRecord& record,
                                 const Controller& controller);

// The givingPhase value the file gets: the one read while the phase has not
// changed, so an untouched file keeps its bytes; otherwise -1 or 0.
int16_t StoredGivingPhase(const Controller& c);

// Bytes past the end of a short file read as 0.
GameTableRecord DecodeGameTable(const uint8_t* bytes, size_t count);
GameTableBytes EncodeGameTable(const GameTableRecord& record);

// A message as the file holds it: cut to 200 bytes between characters, then
// padded with spaces.
struct FittedMessage {
  MessageBytes bytes{};
  size_t needed = 0;  // bytes the whole text takes in the code page
  bool exact = true;
};
FittedMessage FitMessage(int codePage, const std::string& utf8);

// Settings that fit the rest of the game and give a lively game from 10000
// credits: what `tavlo-settings init` writes.
Settings DefaultSettings(int codePage);

// The data file's path in the program folder.
std::string DataFilePath(const std::string& folder, const char* fileName);
// How to make working files in the folder; `inTheWay` names a file that
// has a data file's name but is not one.
std::string InitHint(const std::string& folder, const std::string& inTheWay = "");

}  // namespace tavlo
