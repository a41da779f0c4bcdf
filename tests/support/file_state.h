// What a set of folders holds, to show that an operation changed nothing
// but what it was meant to.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace tavlo::test {

struct EntryState {
  mode_t mode = 0;      // type and permission bits, from lstat
  std::string content;  // a regular file's bytes, a link's target
  bool operator==(const EntryState&) const = default;
};

// Every entry below the folders, by full path; folders not descended into
// when they are links.
std::map<std::string, EntryState> FolderState(const std::vector<std::string>& folders);

// "" when the two states differ only at the paths in `allowed`; otherwise a
// line per difference.
std::string StateDifferences(const std::map<std::string, EntryState>& before,
                             const std::map<std::string, EntryState>& after,
                             const std::vector<std::string>& allowed = {});

// Runs fn in a child process as the given user and group (when running as
// root) and returns its exit status; 255 when the child died otherwise.
int RunAsUser(uid_t uid, gid_t gid, int (*fn)(void*), void* arg);

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes, mode_t mode = 0644);

// A small tmpfs mounted at the folder (root only): true when it was mounted.
bool MountSmallTmpfs(const std::string& folder, const std::string& size, bool readOnly = false);
void Unmount(const std::string& folder);

}  // namespace tavlo::test
