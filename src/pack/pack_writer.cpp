// A pack made from files: the directory, the scrambled entries.
#include "pack/pack_writer.h"

#include <cstdint>
#include <set>

#include "pack/pack.h"
#include "pack/pack_reader.h"

namespace tavlo {

namespace {

// Appends the low 32 bits of v, least significant byte first, so 258 goes out as 02 01 00 00. The
// cast drops anything higher, so callers must pass values that fit.
void PutI32(std::vector<uint8_t>& out, int64_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// Changes only the bytes a to z, whatever the locale, so two names compare equal here just when
// they differ in ASCII case alone.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string CheckPackEntryName(const std::string& name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kPackNameSize) return "the name \"" + name + "\" is longer than 20 characters";
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E)
      return "the name \"" + name + "\" has a character that is not printable ASCII";
  }
  if (name.front() == ' ' || name.back() == ' ')
    return "the name \"" + name + "\" starts or ends with a space";
  return "";
}

std::string CheckPackEntries(const std::vector<PackInput>& entries) {
  // The count field is 16 bits wide and a count read as negative is refused, so the positive half
  // of the range is the limit.
  if (entries.size() > INT16_MAX) return "a pack holds at most 32767 entries";
  std::set<std::string> seen;
  // The total starts with the fixed part: two entries take 5 + 2 * 28 = 61 bytes before any data.
  int64_t total = kPackHeaderSize + static_cast<int64_t>(entries.size()) * kPackRecordSize;
  for (const PackInput& e : entries) {
    if (std::string why = CheckPackEntryName(e.name); !why.empty()) return why;
    // insert reports false when the upper-case form is already in the set. A lookup returns the
    // first matching record, so a second one could never be reached.
    if (!seen.insert(Upper(e.name)).second)
      return "two entries are named \"" + e.name + "\" (names ignore case)";
    total += static_cast<int64_t>(e.data.size());
    if (total > INT32_MAX) return "the pack would be larger than 2 GiB";
  }
  return "";
}

std::vector<uint8_t> EncodePack(const std::vector<PackInput>& entries) {
  const int64_t dirEnd = kPackHeaderSize + static_cast<int64_t>(entries.size()) * kPackRecordSize;
  int64_t total = dirEnd;
  for (const PackInput& e : entries) total += static_cast<int64_t>(e.data.size());
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  const auto count = static_cast<uint16_t>(entries.size());
  for (char c : {'R', 'E', 'S'}) out.push_back(static_cast<uint8_t>(c));
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
  // Stored positions count from 1. With two entries the directory ends at 61, so the first entry
  // gets position 62; if it holds 10 bytes, the second gets 72.
  int64_t position = dirEnd + 1;
  for (const PackInput& e : entries) {
    PutI32(out, position);
    PutI32(out, static_cast<int64_t>(e.data.size()));
    // Cutting and then padding makes each name exactly 20 bytes. Any other length would shift the
    // records and data behind it.
    std::string name = e.name.substr(0, kPackNameSize);
    name.resize(kPackNameSize, ' ');
    out.insert(out.end(), name.begin(), name.end());
    position += static_cast<int64_t>(e.data.size());
  }
  // The data must follow in the same order as the records, because the positions above were added
  // up in that order.
  for (const PackInput& e : entries) {
    std::vector<uint8_t> data = e.data;
    UnscrambleBytes(data);  // its own inverse
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace tavlo
