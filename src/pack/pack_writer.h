// Building packs: used by the pack tool (and so by the build of the game's
// pack) and by tests that need packs of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct PackInput {
  std::string name;
  std::vector<uint8_t> data;  // the file as it is, before scrambling
};

// Why the name can't be an entry name, or "" if it can: 1 to 20 printable
// single-byte characters, no space at either end (the reader trims them).
std::string CheckPackEntryName(const std::string& name);

// Why these entries can't make a pack, or "" if they can: every name valid,
// no two alike ignoring case, and no more than the 16-bit count can hold.
std::string CheckPackEntries(const std::vector<PackInput>& entries);

// The pack bytes: "RES", the count, the records and the scrambled entries
// in input order straight after the directory, positions counted from 1.
// Does no checking, so tests can build packs the tool would refuse; names
// are cut or padded with spaces to 20 bytes.
std::vector<uint8_t> EncodePack(const std::vector<PackInput>& entries);

}  // namespace tavlo
