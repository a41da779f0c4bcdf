// Extraction of pack entries into temporary files.
#include "pack/pack.h"

#include "pack/open_pack.h"
#include "pack/pack_reader.h"
#include "platform/text_checks.h"

namespace tavlo {

std::string ReadPackEntry(FileService& files, const std::string& packPath, const std::string& name,
                          std::string* problem, bool* absent) {
  if (absent) *absent = false;
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return std::string();
  };
  std::string entry = "\"";
  entry += EscapeControlBytes(name);
  entry += '"';
  std::vector<uint8_t> bytes;
  {
    std::string error;
    OpenPack pack(files, packPath, &error);
    if (!pack.open()) return fail("the resource pack cannot be used: " + error);
    // Header and directory anew every time: nothing of the pack is kept.
    std::vector<PackRecord> records;
    if (const PackError e = ReadPackDirectory(pack.source(), records); e != PackError::None)
      return fail("the resource pack " + packPath + " is damaged: " + PackErrorText(e));
    const PackRecord* rec = FindPackRecord(records, name);
    if (!rec) {
      if (absent) *absent = true;
      return fail("the resource pack " + packPath + " has no entry " + entry);
    }
    if (const PackError e = ReadPackData(pack.source(), *rec, bytes); e != PackError::None)
      return fail("the entry " + entry + " of the resource pack " + packPath +
                  " is damaged: " + PackErrorText(e));
  }
  const std::string folder = files.TempFolder();
  if (folder.empty()) {
    const std::string why = files.TempFolderProblem();
    return fail(why.empty() ? "there is no temporary folder to extract the pack's entries to"
                            : why);
  }
  // A folder that can't take the entry (a full TMPDIR) gives way to the
  // fallback; the message names the entry and each folder's cause.
  std::string causes;
  for (const std::string& dir : {folder, files.FallbackTempFolder()}) {
    if (dir.empty()) continue;
    const std::string path = files.MakeTempFile(dir, "tmp");
    const bool written = !path.empty() && files.WriteFileBytes(path, bytes.data(), bytes.size());
    if (written) return path;
    const std::string why = files.LastWriteProblem();
    if (!path.empty()) files.DeleteFile(path);  // a half-written file would be left for nobody
    causes += (causes.empty() ? "" : ", nor in ") + dir + (why.empty() ? "" : " (" + why + ")");
  }
  return fail("the entry " + entry + " of the resource pack " + packPath +
              " cannot be written to a temporary file in " + causes);
}

std::string MakeTempFileName(FileService& files) {
  const std::string folder = files.TempFolder();
  if (folder.empty()) return "";
  return files.MakeTempFile(folder, "tmp");
}

}  // namespace tavlo
