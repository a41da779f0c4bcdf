// The folder lock's path rules, the tools' way of taking it, and the
// start's check that the folder can be written to.
#include "files/folder_lock.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "data/records.h"

namespace tavlo {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string FolderWriteProblem(const std::string& folder) {
  const std::string path = folder.empty() ? "." : folder;
  // Creating or replacing a file in a folder takes both write and search permission on the folder.
  if (access(path.c_str(), W_OK | X_OK) == 0) return "";
  // Kept at once, since building the message may change errno.
  const int err = errno;
  return "cannot save in " + FolderOfPath(path + "/.") + ": " + FileErrorText(err);
}

std::string FolderOfPath(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  // For a file directly under the root, such as "/TAVLO.opt", the substr below would give an empty
  // folder.
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

bool IsDataFileName(const std::string& fileName) {
  const std::string n = Lower(fileName);
  return n == Lower(kSettingsFileName) || n == Lower(kGameTableFileName);
}

std::string LockFolderForTool(FileLock& lock, const std::string& folder) {
  std::string shown = folder;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  // The root already ends in its slash and gives "/.tavlo.lock"; "saves/" is first stripped to
  // "saves" and gives "saves/.tavlo.lock".
  switch (lock.Take((shown == "/" ? shown : shown + "/") + kLockFileName)) {
    case FileLock::State::Taken:
      return "";
    case FileLock::State::Held:
      return "the game is running in " + shown + "; quit it first";
    default:
      return lock.error();
  }
}

}  // namespace tavlo
