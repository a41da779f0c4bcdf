// GameTable.dat read whole (a short record reads as zeros past its end) and
// saved through the safe replace.
#include "files/game_table.h"

#include "data/file_codec.h"
#include "files/data_file_checks.h"
#include "platform/platform.h"

namespace tavlo {

std::string ReadGameTable(FileService& files, const std::string& folder, GameTableRecord& table) {
  const std::string path = DataFilePath(folder, kGameTableFileName);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!files.ReadWholeFile(path, bytes, kGameTableFileSize + 1, &error))
    return ReadFailure("record file", path, folder, error);
  if (bytes.size() > kGameTableFileSize) {
    // Something else with the name: a save would cut it to 17 bytes.
    return "The record file " + path + " is longer than the " + std::to_string(kGameTableFileSize) +
           " bytes of a GameTable.dat record. " + InitHint(folder, path);
  }
  // The game gives the record's other fields no meaning: a short file is
  // read with zeros past its end.
  table = DecodeGameTable(bytes.data(), bytes.size());
  return "";
}

std::string WriteGameTable(FileService& files, SystemService& system, const std::string& folder,
                           const GameTableRecord& table) {
  const std::string path = DataFilePath(folder, kGameTableFileName);
  const GameTableBytes bytes = EncodeGameTable(table);
  std::string error;
  if (files.SaveFileAtomic(path, bytes.data(), bytes.size(), &error)) return "";
  const std::string line = "Could not save the balance: " + error + "; the previous file is kept.";
  system.PrintError(line);
  return line;
}

}  // namespace tavlo
