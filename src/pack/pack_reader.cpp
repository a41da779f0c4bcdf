// The pack's directory and entries read from bytes, with every size checked
// against the file.
#include "pack/pack_reader.h"

#include <array>
#include <cstring>

#include "content/bytes.h"

namespace tavlo {

namespace {

// Turns the bytes of a pack into a directory and then into the plain contents of one entry.
// ReadPackDirectory comes first, FindPackRecord picks a record from its result, and ReadPackData
// checks that record, reads it and unscrambles it. Nothing is kept between calls, failures come
// back as a PackError, and both readers leave their output empty when they fail.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// All or nothing: a short read is as bad as a failed one.
PackError ReadExactly(const PackSource& src, int64_t offset, void* buffer, int64_t count) {
  // An empty directory or entry succeeds without a read, so the source never sees a request for no
  // bytes.
  if (count == 0) return PackError::None;
  int64_t got = src.read(offset, buffer, count);
  if (got < 0) return PackError::Unreadable;
  if (got != count) return PackError::ShortRead;
  return PackError::None;
}

}  // namespace

const char* PackErrorText(PackError e) {
  switch (e) {
    case PackError::None:
      return "no error";
    case PackError::Unreadable:
      return "the pack cannot be read";
    case PackError::ShortHeader:
      return "the pack is shorter than its header";
    case PackError::BadMagic:
      return "not a pack (the file does not start with \"RES\")";
    case PackError::BadCount:
      return "the entry count does not fit the file";
    case PackError::ShortRead:
      return "the pack ends early";
    case PackError::NotFound:
      return "no entry of that name";
    case PackError::BadSize:
      return "an entry has a negative size";
    case PackError::OutOfRange:
      return "an entry lies outside the pack";
  }
  return "unknown error";
}

// Each byte is XORed with the low byte of its index in the entry, so running it twice restores the
// input. The buffer must start at the entry's first byte, or the pattern is out of step.
void UnscrambleBytes(std::vector<uint8_t>& buffer) {
  // Whole 256-byte blocks share one pattern, which the compiler vectorises;
  // the pictures are megabytes and this runs at every start.
  static constexpr auto kPattern = [] {
    std::array<uint8_t, 256> p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
    return p;
  }();
  uint8_t* data = buffer.data();
  // Rounded down to a multiple of 256: of 300 bytes, 256 go through the block loop and the last 44
  // through the tail, where index 256 starts again at 0.
  const size_t whole = buffer.size() & ~size_t{0xFF};
  for (size_t block = 0; block < whole; block += 256)
    for (size_t j = 0; j < 256; ++j) data[block + j] ^= kPattern[j];
  for (size_t i = whole; i < buffer.size(); ++i) data[i] ^= static_cast<uint8_t>(i & 0xFF);
}

PackError ReadPackDirectory(const PackSource& src, std::vector<PackRecord>& out) {
  out.clear();
  if (src.size < 0) return PackError::Unreadable;
  if (src.size < kPackHeaderSize) return PackError::ShortHeader;
  uint8_t header[kPackHeaderSize];
  if (PackError e = ReadExactly(src, 0, header, kPackHeaderSize); e != PackError::None) return e;
  if (std::memcmp(header, "RES", 3) != 0) return PackError::BadMagic;
  const int16_t count = LoadI16LE(header + 3);
  // The count comes from the file, so it is checked before it sizes any allocation. Zero is
  // accepted and gives an empty directory.
  if (count < 0 || kPackHeaderSize + count * kPackRecordSize > src.size) return PackError::BadCount;

  std::vector<uint8_t> dir(static_cast<size_t>(count * kPackRecordSize));
  if (PackError e = ReadExactly(src, kPackHeaderSize, dir.data(), static_cast<int64_t>(dir.size()));
      e != PackError::None)
    return e;
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* r = dir.data() + static_cast<size_t>(i) * kPackRecordSize;
    PackRecord& rec = out[static_cast<size_t>(i)];
    rec.position = LoadI32LE(r);
    rec.size = LoadI32LE(r + 4);
    // Copied by length, so padding and zero bytes stay in the name; FindPackRecord trims the
    // spaces when it compares.
    rec.name.assign(reinterpret_cast<const char*>(r + 8), kPackNameSize);
  }
  return PackError::None;
}

// Only the stored name is trimmed, and case is ignored for ASCII letters alone. Of duplicate names
// the first wins. The pointer leads into `records`, so it lasts only while that vector is left
// unchanged.
const PackRecord* FindPackRecord(const std::vector<PackRecord>& records,
                                 const std::string& wanted) {
  for (const PackRecord& rec : records) {
    const std::string name = TrimSpaces(rec.name);
    if (name.size() != wanted.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = UpperAscii(name[i]) == UpperAscii(wanted[i]);
    if (same) return &rec;
  }
  return nullptr;
}

PackError CheckPackRecord(const PackSource& src, const PackRecord& rec) {
  if (rec.size < 0) return PackError::BadSize;
  // Positions count from 1; 64-bit sums cannot overflow here.
  const int64_t offset = static_cast<int64_t>(rec.position) - 1;
  // An entry may end exactly at the end of the file: in 100 bytes, position 91 with size 10 gives
  // 90 + 10 = 100 and passes, while position 92 is refused. Position 0 gives offset -1 and is
  // refused too.
  if (offset < 0 || offset + rec.size > src.size) return PackError::OutOfRange;
  return PackError::None;
}

PackError ReadPackData(const PackSource& src, const PackRecord& rec, std::vector<uint8_t>& out) {
  out.clear();
  // Checked before the resize, so a size larger than the file never becomes an allocation.
  if (PackError e = CheckPackRecord(src, rec); e != PackError::None) return e;
  out.resize(static_cast<size_t>(rec.size));
  if (PackError e = ReadExactly(src, static_cast<int64_t>(rec.position) - 1, out.data(), rec.size);
      e != PackError::None) {
    out.clear();
    return e;
  }
  UnscrambleBytes(out);
  return PackError::None;
}

}  // namespace tavlo
