// The lock on the folder of the game's files. The game holds it while it
// runs; a tool that writes TAVLO.opt or GameTable.dat takes it first, so it
// never changes a file that the running game would write back over.
#pragma once

#include <string>

#include "platform/safe_file.h"

namespace tavlo {

constexpr const char* kLockFileName = ".tavlo.lock";

// The folder part of a path as the user wrote it, for locking and messages:
// "dir" for "dir/TAVLO.opt", "." for "TAVLO.opt".
std::string FolderOfPath(const std::string& path);

// TAVLO.opt or GameTable.dat, in any case.
bool IsDataFileName(const std::string& fileName);

// For a tool about to write the game's files in `folder`: takes the lock and
// returns "", or returns why it may not write ("the game is running in
// FOLDER; quit it first", or the lock's own trouble).
std::string LockFolderForTool(FileLock& lock, const std::string& folder);

// Why the game could not save into the folder (read-only, no permission),
// or "" when it can: asked at start, so that a session is never played
// that cannot be kept.
std::string FolderWriteProblem(const std::string& folder);

}  // namespace tavlo
