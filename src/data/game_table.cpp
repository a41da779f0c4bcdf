#include "data/file_codec.h"
#include "game/game.h"

namespace tavlo {

bool ReadGameTable(Game& g) {
  std::string path = DataFilePath(g, kGameTableFileName);
  std::vector<uint8_t> bytes;
  if (!g.platform->ReadWholeFile(path, bytes, kGameTableFileSize)) {
    g.persist.loadError =
        "The record file " + path + " is missing or cannot be read. " + InitHint(g);
    return false;
  }
  // The game gives the record's other fields no meaning: a short file is
  // read with zeros past its end.
  g.table = DecodeGameTable(bytes.data(), bytes.size());
  return true;
}

bool WriteGameTable(Game& g) {
  if (!g.persist.dataLoaded) return true;
  std::string path = DataFilePath(g, kGameTableFileName);
  GameTableBytes bytes = EncodeGameTable(g.table);
  if (!g.platform->SaveFileAtomic(path, bytes.data(), bytes.size())) {
    g.platform->PrintError("Could not write " + path + "; the previous file is kept.");
    return false;
  }
  return true;
}

void SaveCreditsToTable(Game& g) {
  g.table.savedCredits = g.accounts.credits;
  WriteGameTable(g);
}

}  // namespace tavlo
