// Extraction of pack entries into temporary files, and the loading picture
// that advances with every extraction.
#include "pack/pack.h"

#include "game/game.h"
#include "pack/open_pack.h"
#include "pack/pack_reader.h"

namespace tavlo {

namespace {}  // namespace

bool ReadPackEntry(Game& g, const std::string& name) {
  Platform& p = *g.platform;
  g.pack.tempFilePath.clear();
  std::vector<uint8_t> bytes;
  {
    OpenPack pack(p, p.ProgramFolder() + kPackFileName);
    if (!pack.open()) return false;
    // Header and directory anew every time: nothing of the pack is kept.
    std::vector<PackRecord> records;
    if (ReadPackDirectory(pack.source(), records) != PackError::None) return false;
    const PackRecord* rec = FindPackRecord(records, name);
    if (!rec) return false;
    if (ReadPackData(pack.source(), *rec, bytes) != PackError::None) return false;
  }
  const std::string path = MakeTempFileName(g);
  if (path.empty()) return false;
  if (!p.WriteFileBytes(path, bytes.data(), bytes.size())) {
    p.DeleteFile(path);  // a half-written file would be left for nobody
    return false;
  }
  g.pack.tempFilePath = path;
  AdvanceLoadingBar(g);
  return true;
}

std::string MakeTempFileName(Game& g) {
  const std::string folder = g.platform->TempFolder();
  if (folder.empty()) return "";
  return g.platform->MakeTempFile(folder, "tmp");
}

void AdvanceLoadingBar(Game& g) {
  DrawOutlinedText(g, "Loading...", 0, 340, 16, 0xFFFFFF, 0x0000FF);
  // Drawn before the step, so the first extraction shows a bar of length 0.
  DrawLine(g, 0, 370, g.pack.loadProgress, 370, 0x00FF00, 2);
  g.pack.loadProgress += RandomInRange(g, 20, 50);
  PresentFrame(g);
}

}  // namespace tavlo
