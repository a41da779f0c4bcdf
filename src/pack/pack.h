// The resource pack TAVLO.dat: "RES", a count, 28-byte directory records and
// the scrambled entries. Reader shared by the game and the pack tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class FileService;

constexpr const char* kPackFileName = "TAVLO.dat";

struct PackRecord {
  int32_t position = 0;  // of the first byte, counted from 1
  int32_t size = 0;
  std::string name;  // as stored, 20 bytes with padding
};

// Extracts the named entry of the pack file into a new temporary file and
// returns its path, or "" (leaving no file behind) when it can't; `problem`
// then says why, naming the pack or the entry. `absent` is set when the
// pack itself is whole and only holds no entry of that name.
std::string ReadPackEntry(FileService& files, const std::string& packPath, const std::string& name,
                          std::string* problem = nullptr, bool* absent = nullptr);
// A new empty file in the temporary folder, or "".
std::string MakeTempFileName(FileService& files);
void UnscrambleBytes(std::vector<uint8_t>& buffer);

}  // namespace tavlo
