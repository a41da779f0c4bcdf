// Messages about data files that could not be used.
#include "files/data_file_checks.h"

#include <cerrno>

#include "data/file_codec.h"
#include "platform/safe_file.h"

namespace tavlo {

std::string CheckDataFileToRead(const std::string& path, bool settingsFile) {
  std::vector<uint8_t> none;
  std::string error;
  uint64_t size = 0;
  if (!ReadRegularFile(path, none, 0, &error, &size)) return error;
  const size_t want = settingsFile ? kSettingsFileSize : kGameTableFileSize;
  if (size == want || (!settingsFile && size < want)) return "";
  return path + " is " + std::to_string(size) + " bytes long; " +
         (settingsFile ? "a settings file is exactly " : "a GameTable.dat record is at most ") +
         std::to_string(want) + " bytes";
}

std::string ReadFailure(const std::string& what, const std::string& path, const std::string& folder,
                        const std::string& error) {
  // The error names the file itself: "cannot read PATH: why" or "PATH is ...".
  const std::string cannot = "cannot read " + path + ": ";
  std::string line = "The " + what + " ";
  if (error.rfind(cannot, 0) == 0)
    line += path + " cannot be read: " + error.substr(cannot.size());
  else if (error.rfind(path, 0) == 0)
    line += error;
  else
    line += path + " cannot be read" + (error.empty() ? "" : ": " + error);
  line += ". ";
  // Created where missing; moved aside where something else has the name.
  if (error.find(FileErrorText(ENOENT)) != std::string::npos) return line + InitHint(folder);
  if (error.find("not a regular file") != std::string::npos) return line + InitHint(folder, path);
  return line;
}

}  // namespace tavlo
