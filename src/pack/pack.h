// The resource pack TAVLO.dat: "RES", a count, 28-byte directory records and
// the scrambled entries. Reader shared by the game and the pack tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct Game;
class Platform;

constexpr const char* kPackFileName = "TAVLO.dat";

struct PackState {
  std::string tempFilePath;  // written by the last successful extraction
  int32_t loadProgress = 0;  // right end of the loading bar
};

struct PackRecord {
  int32_t position = 0;  // of the first byte, counted from 1
  int32_t size = 0;
  std::string name;  // as stored, 20 bytes with padding
};

// Extracts the named entry of the pack into a new temporary file; on
// success tempFilePath names it and the loading bar advances.
bool ReadPackEntry(Game& g, const std::string& name);
std::string MakeTempFileName(Game& g);
void UnscrambleBytes(std::vector<uint8_t>& buffer);
void AdvanceLoadingBar(Game& g);

}  // namespace tavlo
