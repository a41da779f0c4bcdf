// A pack file opened through the platform as a source for the reader. The
// file stays open, for the reader's callbacks, until the value goes.
#pragma once

#include <string>

#include "pack/pack_reader.h"
#include "platform/platform.h"

namespace tavlo {

class OpenPack {
 public:
  OpenPack(FileService& p, const std::string& path, std::string* error = nullptr)
      : p_(p), handle_(p.OpenForRead(path, error)) {
    src_.size = handle_ >= 0 ? p.FileSize(handle_) : -1;
    src_.read = [this](int64_t offset, void* buffer, int64_t count) {
      return p_.ReadAt(handle_, offset, buffer, count);
    };
  }
  ~OpenPack() { p_.CloseFile(handle_); }
  OpenPack(const OpenPack&) = delete;
  OpenPack& operator=(const OpenPack&) = delete;
  bool open() const { return handle_ >= 0; }
  const PackSource& source() const { return src_; }

 private:
  FileService& p_;
  int handle_;
  PackSource src_;
};

}  // namespace tavlo
