#include "platform/platform.h"

namespace tavlo {

bool FileService::SaveFileAtomic(const std::string& path, const void* data, size_t count) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string tmp = MakeTempFile(folder, "." + base + ".");
  if (tmp.empty()) return false;
  const bool ok = MatchPermissions(tmp, path) && WriteFileBytes(tmp, data, count) &&
                  SyncFile(tmp) && RenameFile(tmp, path);
  if (!ok) {
    DeleteFile(tmp);
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace tavlo
