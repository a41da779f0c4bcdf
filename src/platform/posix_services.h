// The file, clock, lock and system services on POSIX: what the tools use
// on their own, and what both platform implementations build on.
#pragma once

#include <map>

#include "platform/platform.h"

namespace tavlo {

class PosixServices : public FileService,
                      public ClockService,
                      public LockService,
                      public SystemService {
 public:
  PosixServices() = default;
  ~PosixServices() override;
  PosixServices(const PosixServices&) = delete;
  PosixServices& operator=(const PosixServices&) = delete;

  int64_t CounterFrequency() override;
  int64_t ReadCounter() override;
  void SleepMs(int32_t ms) override;
  double SecondsSinceMidnight() override;

  std::string ProgramFolder() override;
  std::string TempFolder() override;
  std::string TempFolderProblem() override;
  std::string MakeTempFile(const std::string& folder, const std::string& prefix) override;
  bool DeleteFile(const std::string& path) override;
  bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                     std::string* error = nullptr) override;
  int OpenForRead(const std::string& path, std::string* error = nullptr) override;
  int64_t FileSize(int handle) override;
  int64_t ReadAt(int handle, int64_t offset, void* buffer, int64_t count) override;
  void CloseFile(int handle) override;
  bool WriteFileBytes(const std::string& path, const void* data, size_t count) override;
  std::string LastWriteProblem() override { return lastWriteProblem_; }
  // /tmp, when the temporary folder is another (TMPDIR) and /tmp is usable.
  std::string FallbackTempFolder() override;
  bool AppendAndSync(const std::string& path, const void* data, size_t count,
                     std::string* error = nullptr) override;
  FileLock::State AcquireInstanceLock(const std::string& lockPath,
                                      std::string* error = nullptr) override;
  void ReleaseInstanceLock() override { lock_.Release(); }
  void PrintError(const std::string& line) override;
  int AnsiCodePage() override;

 private:
  FileLock lock_;
  std::map<std::string, int> tempFiles_;  // open temporary files by path
  std::string lastWriteProblem_;
};

// The Windows ANSI code page for a POSIX locale name ("ko_KR.UTF-8" -> 949),
// chosen as Wine chooses it; anything unknown, "C" and "POSIX" give 1252.
int CodePageForLocale(const std::string& localeName);

// The locale name in force: LC_ALL, then LC_CTYPE, then LANG.
std::string CurrentLocaleName();

}  // namespace tavlo
