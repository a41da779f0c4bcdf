// The pack layout and a reader that trusts nothing in the file: every count,
// position and size is checked against the real file size before anything
// is allocated or read. Pure: no platform, no game; the game, the pack tool
// and the fuzzer all read packs through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/bytes.h"  // TrimSpaces for stored names
#include "pack/pack.h"

namespace tavlo {

constexpr int64_t kPackHeaderSize = 5;   // "RES" and the 16-bit count
constexpr int64_t kPackRecordSize = 28;  // position, size, name
constexpr size_t kPackNameSize = 20;

enum class PackError {
  None,
  Unreadable,   // no size, or a read that failed
  ShortHeader,  // fewer than 5 bytes
  BadMagic,     // not exactly "RES"
  BadCount,     // negative, or more records than the file can hold
  ShortRead,    // the file gave fewer bytes than it claimed to have
  NotFound,     // no record of that name
  BadSize,      // negative size
  OutOfRange,   // the entry does not lie inside the file
};

const char* PackErrorText(PackError e);

// Random access to the pack's bytes: reads up to count bytes at offset and
// returns how many it got, or -1.
struct PackSource {
  std::function<int64_t(int64_t offset, void* buffer, int64_t count)> read;
  int64_t size = 0;  // the file's real size in bytes
};

// Header and directory, in file order. Stored names keep their padding.
PackError ReadPackDirectory(const PackSource& src, std::vector<PackRecord>& out);

// The first record whose trimmed name equals the wanted name, ignoring
// ASCII case; the wanted name itself is not trimmed. nullptr if none.
const PackRecord* FindPackRecord(const std::vector<PackRecord>& records, const std::string& wanted);

// Checks that the record lies inside the file.
PackError CheckPackRecord(const PackSource& src, const PackRecord& rec);

// The record's bytes, unscrambled. Nothing is allocated for a record that
// does not lie inside the file.
PackError ReadPackData(const PackSource& src, const PackRecord& rec, std::vector<uint8_t>& out);

}  // namespace tavlo
