/*
 * Records what folders hold and lists what changed between two such records. FolderState makes a
 * map by path, and StateDifferences compares two of them, skipping paths that were allowed to
 * change. The remaining helpers set up conditions for a test: files with a given mode, another
 * user, or a small file system.
 */
#include "support/file_state.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tavlo::test {

namespace fs = std::filesystem;

// A file that can't be opened reads as "", the same as an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The mode is set explicitly because the one given at creation depends on the umask.
  chmod(path.c_str(), mode);
}

std::map<std::string, EntryState> FolderState(const std::vector<std::string>& folders) {
  std::map<std::string, EntryState> out;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // With an error code, a folder that is missing or unreadable adds no entries instead of
    // throwing.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string path = it->path().string();
      struct stat st {};
      if (lstat(path.c_str(), &st) != 0) continue;
      EntryState e;
      e.mode = st.st_mode;
      if (S_ISREG(st.st_mode)) {
        e.content = ReadAll(path);
      } else if (S_ISLNK(st.st_mode)) {
        e.content = fs::read_symlink(path, ec).string();
      }
      out[path] = e;
    }
  }
  return out;
}

std::string StateDifferences(const std::map<std::string, EntryState>& before,
                             const std::map<std::string, EntryState>& after,
                             const std::vector<std::string>& allowed) {
  std::string diff;
  // Paths are compared in normal form, so "a/./b" matches "a/b". Allowing a folder doesn't allow
  // what lies below it.
  auto isAllowed = [&](const std::string& p) {
    for (const std::string& a : allowed)
      if (fs::path(a).lexically_normal() == fs::path(p).lexically_normal()) return true;
    return false;
  };
  for (const auto& [path, e] : before) {
    if (isAllowed(path)) continue;
    auto it = after.find(path);
    if (it == after.end())
      diff += "removed " + path + "\n";
    else if (!(it->second == e))
      diff += "changed " + path + "\n";
  }
  for (const auto& [path, e] : after)
    if (!isAllowed(path) && !before.count(path)) diff += "added " + path + "\n";
  return diff;
}

int RunAsUser(uid_t uid, gid_t gid, int (*fn)(void*), void* arg) {
  const pid_t child = fork();
  if (child == 0) {
    // The user id goes last: once root is given up, the groups could no longer be changed. Without
    // root, fn runs as the current user.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
                           setresuid(uid, uid, uid) != 0))
      _exit(254);
    // _exit skips the exit handlers and buffered output that the child inherited from the parent.
    _exit(fn(arg));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 255;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

bool MountSmallTmpfs(const std::string& folder, const std::string& size, bool readOnly) {
  if (geteuid() != 0) return false;
  const std::string opts = "size=" + size + ",mode=0777";
  return mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, opts.c_str()) == 0;
}

// A detached unmount succeeds even while files in the folder are still open.
void Unmount(const std::string& folder) { umount2(folder.c_str(), MNT_DETACH); }

}  // namespace tavlo::test
