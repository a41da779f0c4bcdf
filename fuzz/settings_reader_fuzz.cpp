// Fuzzes the readers of TAVLO.opt and GameTable.dat. Whatever the bytes, a
// file read and written back unchanged must come out byte for byte the same,
// in every code page the game can meet.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/file_codec.h"

namespace {

constexpr int kCodePages[] = {1252, 949,  932,  936,  950,  1250, 1251,
                              1253, 1254, 1255, 1256, 1257, 1258, 874};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlo;
  if (size < 1) return 0;
  const int codePage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
  ++data;
  --size;

  SettingsBytes bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  Settings settings;
  RoundRecord record;
  Controller controller;
  DecodeSettingsFile(bytes, codePage, settings, record, controller);
  if (EncodeSettingsFile(codePage, settings, record, controller) != bytes) std::abort();
  // The trimmed message is what the marquee measures.
  (void)TrimSpaces(settings.marqueeMessage);

  const GameTableRecord table = DecodeGameTable(data, size);
  const GameTableBytes tableBytes = EncodeGameTable(table);
  const size_t kept = size < tableBytes.size() ? size : tableBytes.size();
  for (size_t i = 0; i < kept; ++i)
    if (tableBytes[i] != data[i]) std::abort();
  return 0;
}
