#include "data/file_codec.h"
#include "platform/platform.h"

namespace tavlo {

std::string ReadGameTable(FileService& files, const std::string& folder, GameTableRecord& table) {
  const std::string path = DataFilePath(folder, kGameTableFileName);
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(path, bytes, kGameTableFileSize))
    return "The record file " + path + " is missing or cannot be read. " + InitHint(folder);
  // The game gives the record's other fields no meaning: a short file is
  // read with zeros past its end.
  table = DecodeGameTable(bytes.data(), bytes.size());
  return "";
}

bool WriteGameTable(FileService& files, SystemService& system, const std::string& folder,
                    const GameTableRecord& table) {
  const std::string path = DataFilePath(folder, kGameTableFileName);
  const GameTableBytes bytes = EncodeGameTable(table);
  if (!files.SaveFileAtomic(path, bytes.data(), bytes.size())) {
    system.PrintError("Could not write " + path + "; the previous file is kept.");
    return false;
  }
  return true;
}

}  // namespace tavlo
