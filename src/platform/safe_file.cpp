// Reading regular files safely and replacing them whole.
#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tavlo {

namespace {

// The slash stays on the result so a name can be appended: "/a/b" gives "/a/", and a bare "b"
// gives "./".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file named, and the link that led there when there was one.
std::string Shown(const std::string& target, const std::string& asked) {
  if (target == asked) return target;
  return target + " (the file " + asked + " links to)";
}

// On failure err holds the errno and part of the data may already be written; on success err is
// left untouched. A count of 0 succeeds without using data, which may then be null.
bool WriteAll(int fd, const void* data, size_t count, int& err) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Follows a chain of links to the file at its end. A missing path is fine (a
// new file); a link to nothing is not: creating whatever it names could put a
// file anywhere.
bool ResolveLinks(const std::string& path, std::string& out, struct stat& st, bool& exists,
                  std::string& error) {
  std::string current = path;
  // The limit also ends a loop of links that point at each other. st always describes the last
  // path looked at, so on success with exists true it belongs to out.
  for (int hop = 0; hop < 40; ++hop) {
    if (lstat(current.c_str(), &st) != 0) {
      const int err = errno;
      // Only the path as given may be missing. From the second round on, the missing name came out
      // of a link, and that is refused.
      if (err == ENOENT && hop == 0) {
        out = current;
        exists = false;
        return true;
      }
      if (err == ENOENT) {
        error = path + " is a link to " + current + ", which does not exist";
        return false;
      }
      error = "cannot look at " + Shown(current, path) + ": " + FileErrorText(err);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) {
      out = current;
      exists = true;
      return true;
    }
    // Some file systems report a link's size as 0, so 255 is assumed then. The spare bytes leave
    // room beyond the reported length.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) {
      error = "cannot read the link " + current + ": " + FileErrorText(errno);
      return false;
    }
    std::string next(buf.data(), static_cast<size_t>(n));
    // A relative link counts from the folder the link is in, not from the working directory:
    // "/a/b" pointing to "../c" leads to "/a/../c".
    current = next.front() == '/' ? next : FolderOf(current) + next;
  }
  error = path + " is a chain of more than 40 links";
  return false;
}

mode_t NewFileMode() {
  // umask can be read only by setting it, so the old value is put back at once. A mask of 022
  // leaves 0644, and 077 gives 0600.
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

bool IsTempSuffix(const std::string& s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool UsableFolder(const std::string& dir, std::string& why) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    why = FileErrorText(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = "it is " + FileKindText(st.st_mode) + ", not a folder";
    return false;
  }
  // Creating a file in a folder needs both write and search permission.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    why = FileErrorText(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string FileErrorText(int err) {
  switch (err) {
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the file system is read-only";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOENT:
      return "no such file or folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EISDIR:
      return "it is a folder";
    case ELOOP:
      return "too many links";
    case EIO:
      return "an input/output error";
    default: {
      std::string text = std::strerror(err);
      if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

std::string FileKindText(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a link";
  return "a special file";
}

// The type is checked twice: by path, so that a device is not opened at all, and again on the
// descriptor, which speaks for the very file that was opened. The caller owns the descriptor and
// must close it.
int OpenRegularFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return -1;
  };
  // Looked at before it is opened: opening some devices does something.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return fail("cannot read " + path + ": " + FileErrorText(errno));
  if (!S_ISREG(st.st_mode))
    return fail(path + " is " + FileKindText(st.st_mode) + ", not a regular file");
  // Non-blocking, in case it was swapped for a FIFO in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail("cannot read " + path + ": " + FileErrorText(errno));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(path + " is " + FileKindText(st.st_mode) + ", not a regular file");
  }
  return fd;
}

// A file longer than maxBytes is not an error: out holds its first maxBytes and fileSize tells the
// caller that there was more. out is emptied at the start and again after a read error, so old or
// partial bytes never go with a false result.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                     std::string* error, uint64_t* fileSize) {
  out.clear();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  struct stat st {};
  fstat(fd, &st);
  if (fileSize) *fileSize = static_cast<uint64_t>(st.st_size);
  uint8_t chunk[4096];
  while (out.size() < maxBytes) {
    // The last chunk is cut to the limit: with maxBytes 10000 the largest reads are 4096, 4096 and
    // 1808.
    const size_t want = std::min(sizeof chunk, maxBytes - out.size());
    const ssize_t n = read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may change errno.
      const int err = errno;
      close(fd);
      out.clear();
      return fail("cannot read " + path + ": " + FileErrorText(err));
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  close(fd);
  return true;
}

// target is filled in as the checks go, so its fields are to be used only when this returns true.
// The answer holds for this moment; callers look again at what they open or replace.
bool CheckSaveTarget(const std::string& path, SaveTarget& target, std::string& error) {
  struct stat st {};
  bool exists = false;
  std::string resolved;
  if (!ResolveLinks(path, resolved, st, exists, error)) return false;
  target = SaveTarget{};
  target.path = resolved;
  target.exists = exists;
  if (!exists) {
    target.mode = NewFileMode();
    return true;
  }
  const std::string shown = Shown(resolved, path);
  if (!S_ISREG(st.st_mode)) {
    error = shown + " is " + FileKindText(st.st_mode) + ", not a regular file";
    return false;
  }
  // Tested apart from the access check below, because root passes that one even for a file with
  // mode 0444.
  if ((st.st_mode & 0222) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = shown + " is read-only (mode " + mode + ")";
    return false;
  }
  // AT_EACCESS asks for the effective user, the one that open goes by; plain access would ask for
  // the real user.
  if (faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0) {
    error = "cannot write " + shown + ": " + FileErrorText(errno);
    return false;
  }
  target.mode = st.st_mode & 0777;  // never setuid, setgid or sticky
  target.owner = st.st_uid;
  target.group = st.st_gid;
  return true;
}

// Until the rename, all work is on the temporary file, so a failure before it leaves the target as
// it was. The first failure clears ok and the later steps are skipped, which keeps err at the
// first cause; the descriptor is closed in either case.
bool SafeReplaceFile(const std::string& path, const void* data, size_t count, std::string& error,
                     const SaveFault& fault) {
  SaveTarget t;
  if (!CheckSaveTarget(path, t, error)) return false;
  const std::string shown = Shown(t.path, path);
  auto injected = [&](SaveStep step) { return fault ? fault(step) : 0; };
  const std::string folder = FolderOf(t.path);
  // The temporary file must be in the target's own folder, because rename cannot cross file
  // systems. For "save" the name becomes something like ".save.Ab12Cd", the form
  // RemoveStaleSaveFiles looks for, so the two must change together.
  std::string templ = folder + "." + BaseOf(t.path) + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');

  int err = injected(SaveStep::Create);
  const int fd = err ? -1 : mkostemp(name.data(), O_CLOEXEC);  // exclusive, 0600
  if (fd < 0) {
    if (!err) err = errno;
    error = "cannot write " + shown + ": " + FileErrorText(err);
    return false;
  }
  const std::string tmp(name.data());
  bool ok = true;
  if (t.exists && (t.owner != geteuid() || t.group != getegid())) {
    // The old file's owner and group where we may set them; a plain user
    // may keep only the group, and not always that. Neither is an error.
    if (fchown(fd, t.owner, t.group) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), t.group);
  }
  // mkostemp made the file 0600. fchmod is not reduced by the umask, so the old file's bits arrive
  // unchanged; for a new file NewFileMode has already taken the umask off.
  if (fchmod(fd, t.mode) != 0) {
    err = errno;
    ok = false;
  }
  if (ok && (err = injected(SaveStep::Write)) != 0) ok = false;
  if (ok) ok = WriteAll(fd, data, count, err);
  if (ok && (err = injected(SaveStep::Sync)) != 0) ok = false;
  // The data must be on disk before the rename. Otherwise a crash could leave the final name on a
  // file whose bytes never arrived.
  if (ok && fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  // Whatever was put in the target's place meanwhile is not replaced.
  struct stat now {};
  // lstat does not follow links, so a link put in place since the check is noticed too. A missing
  // target passes, which is the normal case for a new file.
  if (ok && lstat(t.path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    unlink(tmp.c_str());
    error = shown + " is " + FileKindText(now.st_mode) + ", not a regular file";
    return false;
  }
  if (ok && (err = injected(SaveStep::Rename)) != 0) ok = false;
  if (ok && rename(tmp.c_str(), t.path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    unlink(tmp.c_str());
    error = "cannot write " + shown + ": " + FileErrorText(err);
    return false;
  }
  // Make the rename itself durable.
  const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a failure to open or flush the folder is not reported as
  // a failed save.
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

// Unlike SafeReplaceFile this writes into the existing file, keeping its owner and mode. O_APPEND
// puts each write at the current end of the file, wherever other writers have moved it.
bool AppendToFile(const std::string& path, const void* data, size_t count, std::string& error,
                  const SaveFault& fault) {
  SaveTarget t;
  if (!CheckSaveTarget(path, t, error)) return false;
  const std::string shown = Shown(t.path, path);
  // O_NONBLOCK: whatever replaced the file since the check must not block us.
  const int fd = open(t.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK,
                      t.exists ? 0600 : t.mode);
  if (fd < 0) {
    error = "cannot write " + shown + ": " + FileErrorText(errno);
    return false;
  }
  struct stat st {};
  // The path may have changed since CheckSaveTarget, so the opened file itself is checked before a
  // byte is written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = shown + " is " + FileKindText(st.st_mode) + ", not a regular file";
    return false;
  }
  int err = fault ? fault(SaveStep::Write) : 0;
  bool ok = err == 0 && WriteAll(fd, data, count, err);
  if (ok && fault && (err = fault(SaveStep::Sync)) != 0) ok = false;
  // fdatasync also flushes the new file size, without which the added bytes could not be read
  // back, but may leave out details such as times.
  if (ok && fdatasync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    error = "cannot write " + shown + ": " + FileErrorText(err);
    return false;
  }
  // Only a new file changes the folder. For an existing one, the name is already recorded.
  if (!t.exists) {
    const int dfd = open(FolderOf(t.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  }
  return true;
}

// An empty folder means the current one, and a folder that cannot be opened counts as nothing to
// remove.
int RemoveStaleSaveFiles(const std::string& folder, const std::vector<std::string>& names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::string base = folder.empty() ? "./" : folder;
  if (base.back() != '/') base += '/';
  int removed = 0;
  while (dirent* e = readdir(dir)) {
    const std::string entry = e->d_name;
    for (const std::string& n : names) {
      const std::string prefix = "." + n + ".";
      // The whole name must fit: for "save" the prefix ".save." has 6 characters, so only
      // 12-character entries ending in six letters or digits match. The length test comes first,
      // so the substr after it stays in range.
      if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0 ||
          !IsTempSuffix(entry.substr(prefix.size())))
        continue;
      struct stat st {};
      const std::string full = base + entry;
      // lstat keeps a link with a matching name from being removed through what it points to. A
      // name listed twice is counted once, since the second lookup no longer finds the file.
      if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(full.c_str()) == 0)
        ++removed;
    }
  }
  closedir(dir);
  return removed;
}

// Any lock this object holds is given up first, so a Take that ends in Held or Failed leaves it
// holding nothing, even if it held a lock before. The call never waits for another holder.
FileLock::State FileLock::Take(const std::string& lockPath) {
  Release();
  error_.clear();
  // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link, which gets its
  // own message below.
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0) {
    int err = errno;
    bool exists = false;
    // A lock file left by another user serves as well when it can be read:
    // flock needs no write access.
    if (err == EACCES || err == EPERM || err == EROFS) {
      fd = open(lockPath.c_str(), O_RDONLY | flags);
      // Tells two causes apart. ENOENT means there is no lock file and the first error, from
      // trying to create it, is the one to report; any other error means the file is there but
      // cannot be opened, so the newer error is reported.
      if (fd < 0 && errno != ENOENT) {
        err = errno;
        exists = true;
      }
    }
    if (fd < 0) {
      if (err == ELOOP)
        error_ = "the lock file " + lockPath + " is a link; remove it";
      else if (exists)
        error_ = "cannot open the lock file " + lockPath + ": " + FileErrorText(err);
      else if (err == EACCES || err == EPERM)
        error_ = "cannot create the lock file " + lockPath +
                 ": permission denied (the folder is not writable by you)";
      else if (err == EROFS)
        error_ = "cannot create the lock file " + lockPath + ": the file system is read-only";
      else
        error_ = "cannot open the lock file " + lockPath + ": " + FileErrorText(err);
      state_ = State::Failed;
      return state_;
    }
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error_ = "the lock file " + lockPath + " is " + FileKindText(st.st_mode) +
             ", not a regular file; remove it";
    state_ = State::Failed;
    return state_;
  }
  // LOCK_NB returns at once with EWOULDBLOCK when the lock is taken elsewhere. That is the normal
  // sign of another holder and becomes Held, while the other errors become Failed.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    close(fd);
    if (err == EWOULDBLOCK) {
      state_ = State::Held;
      error_ = "the lock " + lockPath + " is held";
    } else if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) {
      state_ = State::Failed;
      error_ = "cannot lock " + lockPath + ": the file system does not support locks";
    } else {
      state_ = State::Failed;
      error_ = "cannot lock " + lockPath + ": " + FileErrorText(err);
    }
    return state_;
  }
  // Stored only now, so fd_ is 0 or more exactly while the lock is held. The lock belongs to this
  // open descriptor and lasts until it is closed.
  fd_ = fd;
  state_ = State::Taken;
  return state_;
}

// May be called at any time, also twice or without a lock. The lock file stays on disk: if it were
// deleted, one process could hold the old file while another locks a new one of the same name.
void FileLock::Release() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
  state_ = State::Free;
}

// The warning is written only when something is wrong and is not cleared first, so pass an empty
// string and test whether it is still empty. A result can come with a warning, when TMPDIR was
// refused but /tmp works.
std::string UsableTempFolder(std::string* warning) {
  std::string why;
  const char* t = std::getenv("TMPDIR");
  if (t && *t) {
    std::string dir = t;
    if (UsableFolder(dir, why)) return dir.back() == '/' ? dir : dir + "/";
    if (warning) *warning = "TMPDIR " + dir + " cannot be used (" + why + "); using /tmp";
  }
  if (UsableFolder("/tmp", why)) return "/tmp/";
  if (warning) {
    // Text is already here when TMPDIR was refused as well, so both reasons end up in one message.
    if (!warning->empty()) *warning += "; ";
    *warning += "the temporary folder /tmp cannot be used (" + why + ")";
  }
  return "";
}

int MakeAnonymousTempFile(const std::string& folder, const void* data, size_t count,
                          std::string& error, const std::string& prefix) {
  std::string dir = folder.empty() ? "./" : folder;
  if (dir.back() != '/') dir += '/';
  // No name at all where the file system allows it; otherwise the name goes
  // the moment the file exists.
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These errors mean that the kernel or file system does not know O_TMPFILE, where an ordinary
  // named file may still work. Others, such as a missing permission, are reported as they are.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string templ = dir + prefix + "XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.data());
  }
  if (fd < 0) {
    error = "cannot make a temporary file in " + dir + ": " + FileErrorText(errno);
    return -1;
  }
  int err = 0;
  // Writing leaves the position at the end, so it is moved back for a caller that reads from the
  // descriptor. err is still 0 when only lseek failed, and errno is then taken before close can
  // change it.
  if (!WriteAll(fd, data, count, err) || lseek(fd, 0, SEEK_SET) != 0) {
    if (!err) err = errno;
    close(fd);
    error = "cannot write a temporary file in " + dir + ": " + FileErrorText(err);
    return -1;
  }
  return fd;
}

// "self" is whichever process opens the path, so the result is of use only in this process and
// while fd is open. Opening it gives a separate descriptor with its own position.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace tavlo
