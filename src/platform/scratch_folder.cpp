// A private folder that is removed with everything in it.
#include "platform/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace tavlo {

// Creates a uniquely named folder through mkdtemp and deletes it on destruction; path_ stays empty
// if creation fails, which tells the destructor to remove nothing.
ScratchFolder::ScratchFolder(const std::string& prefix, const std::string& base) {
  std::error_code ec;
  const std::filesystem::path root =
      base.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(base);
  if (ec) return;
  const std::string templ = (root / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = std::string(buf.data()) + "/";
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // With ec, filesystem errors don't throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tavlo
