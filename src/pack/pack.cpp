// Extraction of pack entries into temporary files.
#include "pack/pack.h"

#include "pack/open_pack.h"
#include "pack/pack_reader.h"

namespace tavlo {

std::string ReadPackEntry(FileService& files, const std::string& packPath,
                          const std::string& name) {
  std::vector<uint8_t> bytes;
  {
    OpenPack pack(files, packPath);
    if (!pack.open()) return "";
    // Header and directory anew every time: nothing of the pack is kept.
    std::vector<PackRecord> records;
    if (ReadPackDirectory(pack.source(), records) != PackError::None) return "";
    const PackRecord* rec = FindPackRecord(records, name);
    if (!rec) return "";
    if (ReadPackData(pack.source(), *rec, bytes) != PackError::None) return "";
  }
  const std::string path = MakeTempFileName(files);
  if (path.empty()) return "";
  if (!files.WriteFileBytes(path, bytes.data(), bytes.size())) {
    files.DeleteFile(path);  // a half-written file would be left for nobody
    return "";
  }
  return path;
}

std::string MakeTempFileName(FileService& files) {
  const std::string folder = files.TempFolder();
  if (folder.empty()) return "";
  return files.MakeTempFile(folder, "tmp");
}

}  // namespace tavlo
