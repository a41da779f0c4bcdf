// A fresh empty folder, removed with everything in it when the value goes:
// for the tools' working copies and the tests' and benchmarks' files.
#pragma once

#include <string>

namespace tavlo {

class ScratchFolder {
 public:
  // Named prefix-XXXXXX under base (the system's temporary folder when
  // empty). made() tells whether it could be made.
  explicit ScratchFolder(const std::string& prefix, const std::string& base = "");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }  // with a trailing "/", or ""
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

}  // namespace tavlo
