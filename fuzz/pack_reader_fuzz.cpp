// Any bytes as a pack: the reader must never read out of bounds, allocate
// more than the file holds or return an entry that isn't there; whatever it
// reads must survive a write and read back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pack/pack_reader.h"
#include "pack/pack_writer.h"

namespace {

using namespace tavlo;

// Keeps only the pointer, so the bytes must outlive the source. Reads are cut short at the end:
// with 10 bytes, asking for 4 at offset 8 gives 2, at offset 10 gives 0 and at offset 11 gives -1.
PackSource SourceOver(const uint8_t* data, size_t size) {
  PackSource src;
  src.size = static_cast<int64_t>(size);
  src.read = [data, size](int64_t offset, void* buffer, int64_t count) -> int64_t {
    if (offset < 0 || count < 0 || offset > static_cast<int64_t>(size)) return -1;
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(size) - offset);
    // An empty input may come with a null pointer, which memcpy must not be given even for no
    // bytes.
    if (n > 0) std::memcpy(buffer, data + offset, static_cast<size_t>(n));
    return n;
  };
  return src;
}

// Traps instead of using assert, so the checks also hold in builds with NDEBUG.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PackSource src = SourceOver(data, size);
  std::vector<PackRecord> records;
  if (ReadPackDirectory(src, records) != PackError::None) return 0;
  Check(kPackHeaderSize + static_cast<int64_t>(records.size()) * kPackRecordSize <= src.size);
  // Only the lookup itself is exercised here, on whatever records came out, even none.
  FindPackRecord(records, "back.bmp");

  std::vector<PackInput> readBack;
  for (const PackRecord& rec : records) {
    const std::string name = TrimSpaces(rec.name);
    const PackRecord* found = FindPackRecord(records, name);
    Check(found != nullptr && found <= &rec);  // the first of that name
    std::vector<uint8_t> bytes;
    if (ReadPackData(src, rec, bytes) != PackError::None) {
      // A failed read must not leave part of an entry behind.
      Check(bytes.empty());
      continue;
    }
    Check(static_cast<int64_t>(bytes.size()) == rec.size && rec.size <= src.size);
    // Of entries sharing a name only the first is kept, as lookup can't reach the others: if
    // records 0 and 2 match, both find record 0.
    if (found == &rec) readBack.push_back({name, std::move(bytes)});
  }

  // Names the writer's own check objects to can't be written back, so such an input ends here.
  if (!CheckPackEntries(readBack).empty()) return 0;
  const std::vector<uint8_t> again = EncodePack(readBack);
  const PackSource src2 = SourceOver(again.data(), again.size());
  std::vector<PackRecord> records2;
  Check(ReadPackDirectory(src2, records2) == PackError::None);
  Check(records2.size() == readBack.size());
  for (size_t i = 0; i < readBack.size(); ++i) {
    std::vector<uint8_t> bytes;
    const PackRecord* rec = FindPackRecord(records2, readBack[i].name);
    // The names are now distinct, so each lookup must land on the same index, which also shows
    // that the order was kept.
    Check(rec == &records2[i]);
    Check(ReadPackData(src2, *rec, bytes) == PackError::None && bytes == readBack[i].data);
  }
  return 0;
}
