// Reading, replacing and locking files without being tricked by what a path
// turns out to be. A link is followed to the file it names and that file is
// replaced, the link kept; anything but a regular file is refused before it
// could block or be destroyed; every failure says which file and why.
// Plain POSIX: usable by the game and by the tools alike.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// The cause of a failed call, for the end of a message ("the disk is full").
std::string FileErrorText(int err);

// "a FIFO", "a folder", "a device", ... for a message about a st_mode.
std::string FileKindText(mode_t mode);

// Reads at most maxBytes from the start of a regular file. The file is opened
// so that a FIFO or a device can't block, and checked before anything is read.
// `fileSize` gets the file's real size (it may be larger than maxBytes).
// On failure `error` names the file and the cause.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                     std::string* error = nullptr, uint64_t* fileSize = nullptr);

// Opens a regular file for reading (close-on-exec), refusing anything else
// without blocking on it. -1 with `error` set on failure.
int OpenRegularFile(const std::string& path, std::string* error = nullptr);

// Where a save of `path` goes: the path itself, or the file at the end of its
// chain of links. The file may be missing (a new file), but a link to nothing
// is refused, as is anything but a regular file, a file without any write
// permission bit (0444) and a file the user may not write.
struct SaveTarget {
  std::string path;     // the file that is replaced
  bool exists = false;  // false: it is created
  mode_t mode = 0;      // permission bits of the old file, without setuid, setgid, sticky
  uid_t owner = 0;
  gid_t group = 0;
};
bool CheckSaveTarget(const std::string& path, SaveTarget& target, std::string& error);

// The steps of a save that a test can make fail.
enum class SaveStep { Create, Write, Sync, Rename };
// Returns the errno a step fails with, or 0 to let it run.
using SaveFault = std::function<int(SaveStep)>;

// Replaces the file `path` resolves to with the bytes: written to a new file
// beside it (".NAME.XXXXXX"), flushed, and renamed over it, so a reader or a
// crash sees the old or the new file, never a mix. The new file gets the old
// one's permission bits (never setuid, setgid or sticky) and, where allowed,
// its owner; a new file gets 0644 less the umask. On failure nothing is
// changed and `error` names the file and the cause.
bool SafeReplaceFile(const std::string& path, const void* data, size_t count, std::string& error,
                     const SaveFault& fault = {});

// Appends the bytes to the file `path` resolves to, made when missing, and
// flushes them to disk (fdatasync) before it returns; a new file's folder is
// flushed as well, so that its name lasts. Links are followed and anything
// but a writable regular file is refused, as for a save. A failure part way
// leaves the file's old bytes and perhaps some of the new ones: a reader
// must check what it reads. Faults at SaveStep::Write and SaveStep::Sync.
bool AppendToFile(const std::string& path, const void* data, size_t count, std::string& error,
                  const SaveFault& fault = {});

// Removes what interrupted saves of these files left in the folder: regular
// files named ".NAME.XXXXXX" as SafeReplaceFile makes them. Call it only
// while holding the folder's lock, so no save is under way. Returns how many
// were removed.
int RemoveStaleSaveFiles(const std::string& folder, const std::vector<std::string>& names);

// An exclusive lock on a lock file, held until Release or destruction. The
// descriptor is close-on-exec, so no child keeps the lock.
class FileLock {
 public:
  enum class State { Free, Taken, Held, Failed };

  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Creates the lock file if needed; an existing one that the user may only
  // read still serves. Held: someone else holds it. Failed: `error()` gives the
  // real cause (permission, read-only file system, no lock support, ...).
  State Take(const std::string& lockPath);
  void Release();
  State state() const { return state_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Free;
  std::string error_;
};

// The temporary folder: TMPDIR when it names a folder the user can write in,
// otherwise /tmp, with `warning` saying why TMPDIR was passed over. "" when
// not even /tmp can be used (`warning` says why). With a trailing "/".
std::string UsableTempFolder(std::string* warning = nullptr);

// A new temporary file in `folder` whose bytes are the data, already removed
// from the folder: nothing is left behind whatever happens to the process.
// Returns the open descriptor (close-on-exec) or -1 with `error` set; the
// file lives until the descriptor is closed, and can be opened by name
// through DescriptorPath.
// `prefix` starts the brief name where one is needed.
int MakeAnonymousTempFile(const std::string& folder, const void* data, size_t count,
                          std::string& error, const std::string& prefix = "tmp");
std::string DescriptorPath(int fd);

}  // namespace tavlo
