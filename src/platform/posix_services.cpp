// Files, clock, lock and messages on POSIX.
#include "platform/posix_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/safe_file.h"

namespace tavlo {

// Temporary files that were never passed to DeleteFile are still held open here; closing the
// descriptors lets the system free their space.
PosixServices::~PosixServices() {
  for (const auto& [path, fd] : tempFiles_) close(fd);
}

int64_t PosixServices::CounterFrequency() {
  return 1000000;  // microseconds: fits 31 bits
}

int64_t PosixServices::ReadCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The unit must match CounterFrequency: 5 s and 250,000,000 ns give 5,250,000. The monotonic
  // clock does not jump when the system time is set, so the difference of two readings is a true
  // duration.
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void PosixServices::SleepMs(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double PosixServices::SecondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t now = ts.tv_sec;
  tm local{};
  localtime_r(&now, &local);
  // Local wall-clock time, so 13:30:15.5 gives 48615.5. The value falls back to 0 at midnight and
  // moves with any change of the system time.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

std::string PosixServices::ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink adds no terminating zero, so the length has to come from n. The slash is kept below,
  // so callers can append a file name directly.
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string PosixServices::TempFolder() { return UsableTempFolder(); }

std::string PosixServices::TempFolderProblem() {
  std::string warning;
  UsableTempFolder(&warning);
  return warning;
}

// The returned path leads through the open descriptor, not to a name in the folder, so it works
// only while tempFiles_ holds that descriptor. An empty folder gives "" without touching
// lastWriteProblem_.
std::string PosixServices::MakeTempFile(const std::string& folder, const std::string& prefix) {
  if (folder.empty()) return "";
  std::string error;
  const int fd = MakeAnonymousTempFile(folder, nullptr, 0, error, prefix);
  if (fd < 0) {
    lastWriteProblem_ = FileErrorText(errno);
    return "";
  }
  const std::string path = DescriptorPath(fd);
  tempFiles_[path] = fd;
  return path;
}

bool PosixServices::DeleteFile(const std::string& path) {
  // A temporary file has no name to remove: closing it ends it.
  if (auto it = tempFiles_.find(path); it != tempFiles_.end()) {
    close(it->second);
    // The entry must go with the descriptor: the system may hand out the same number again, and a
    // stale entry would then close someone else's file.
    tempFiles_.erase(it);
    return true;
  }
  return unlink(path.c_str()) == 0;
}

bool PosixServices::ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                                  size_t maxBytes, std::string* error) {
  return ReadRegularFile(path, out, maxBytes, error);
}

int PosixServices::OpenForRead(const std::string& path, std::string* error) {
  return OpenRegularFile(path, error);
}

int64_t PosixServices::FileSize(int handle) {
  struct stat st {};
  if (handle < 0 || fstat(handle, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

// Returns the bytes read, which is less than count only when the file ends first, or -1 on an
// error even if some bytes had already arrived. pread leaves the descriptor's own position alone,
// so reads at different offsets do not disturb each other.
int64_t PosixServices::ReadAt(int handle, int64_t offset, void* buffer, int64_t count) {
  if (handle < 0 || offset < 0 || count < 0) return -1;
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = pread(handle, p + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0) {
      // A signal interrupted the call before it read anything, so the same range is asked for
      // again.
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

void PosixServices::CloseFile(int handle) {
  if (handle >= 0) close(handle);
}

static bool WriteAll(int fd, const void* data, size_t count, int& err) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    // write may take fewer bytes than asked, so each round goes on from the first byte not yet
    // written.
    ssize_t n = write(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PosixServices::WriteFileBytes(const std::string& path, const void* data, size_t count) {
  lastWriteProblem_.clear();
  int err = 0;
  // Without O_CREAT the file must already exist, as one from MakeTempFile does; a missing path
  // fails. The old contents are gone once this succeeds, even if the write then fails.
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    lastWriteProblem_ = FileErrorText(errno);
    return false;
  }
  bool ok = WriteAll(fd, data, count, err);
  if (close(fd) != 0) {
    // Some file systems report a failed write only at close, so it counts as a failure too. An
    // earlier error from WriteAll is kept, being the first cause.
    if (ok) err = errno;
    ok = false;
  }
  if (!ok) lastWriteProblem_ = FileErrorText(err);
  return ok;
}

std::string PosixServices::FallbackTempFolder() {
  // The folder of last resort, as UsableTempFolder falls back to it.
  if (TempFolder() == "/tmp/" || access("/tmp", W_OK | X_OK) != 0) return "";
  return "/tmp/";
}

bool PosixServices::AppendAndSync(const std::string& path, const void* data, size_t count,
                                  std::string* error) {
  std::string why;
  const bool ok =
      AppendToFile(path, data, count, why, [this](SaveStep step) { return SaveStepFault(step); });
  // The caller's string is left as it was on success, unlike in AcquireInstanceLock, which
  // overwrites it every time and so empties it when the lock is taken.
  if (!ok && error) *error = why;
  return ok;
}

FileLock::State PosixServices::AcquireInstanceLock(const std::string& lockPath,
                                                   std::string* error) {
  const FileLock::State state = lock_.Take(lockPath);
  if (error) *error = lock_.error();
  return state;
}

void PosixServices::PrintError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string CurrentLocaleName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to an empty string counts as unset and the next one is tried.
    if (v && *v) return v;
  }
  return "C";
}

int CodePageForLocale(const std::string& localeName) {
  // Cuts the encoding and modifier, then the country: "ko_KR.UTF-8" gives lang "ko_KR" and code
  // "ko". Where a separator is missing, substr keeps the whole string.
  std::string lang = localeName.substr(0, localeName.find_first_of(".@"));
  std::string code = lang.substr(0, lang.find('_'));
  if (code == "ko") return 949;
  if (code == "ja") return 932;
  // These must be tested before the plain "zh" below, which would otherwise claim them: zh_TW
  // gives 950, zh_CN gives 936.
  if (lang == "zh_TW" || lang == "zh_HK" || lang == "zh_MO") return 950;
  if (code == "zh") return 936;
  if (code == "ru" || code == "uk" || code == "bg") return 1251;
  if (code == "el") return 1253;
  if (code == "tr") return 1254;
  if (code == "he") return 1255;
  if (code == "ar") return 1256;
  if (code == "lt" || code == "lv" || code == "et") return 1257;
  if (code == "vi") return 1258;
  if (code == "th") return 874;
  if (code == "cs" || code == "pl" || code == "hu" || code == "sk" || code == "sl" ||
      code == "hr" || code == "ro")
    return 1250;
  return 1252;
}

int PosixServices::AnsiCodePage() { return CodePageForLocale(CurrentLocaleName()); }

}  // namespace tavlo
