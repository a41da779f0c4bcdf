// The game's lock: taken, held, and every way it can fail, each with its
// real cause. Cases for a second user run in a child that really is user
// 65534 (nobody) when the tests run as root; they are skipped otherwise.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/safe_file.h"
#include "support/file_state.h"
#include "support/test_game.h"

extern char** environ;

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string g_lockPath;  // for the child functions
std::string g_whyPath;   // where a child leaves the lock's message

// Exit status of a child that tried the lock: 0 taken, 1 held, 2 failed; the
// failure's text goes to a file beside the lock.
int TryLockAsChild(void*) {
  FileLock lock;
  const FileLock::State s = lock.Take(g_lockPath);
  WriteAll(g_whyPath, lock.error(), 0666);
  return s == FileLock::State::Taken ? 0 : s == FileLock::State::Held ? 1 : 2;
}

TEST(Lock, TakenHeldAndFreeAgain) {
  ScratchDir dir;
  const std::string path = dir.File(".lock");
  FileLock first, second;
  EXPECT_EQ(first.Take(path), FileLock::State::Taken);
  EXPECT_EQ(second.Take(path), FileLock::State::Held);
  first.Release();
  EXPECT_EQ(second.Take(path), FileLock::State::Taken);
}

TEST(Lock, ChildProcessesDoNotKeepIt) {
  ScratchDir dir;
  const std::string path = dir.File(".lock");
  FileLock lock;
  ASSERT_EQ(lock.Take(path), FileLock::State::Taken);
  pid_t child = 0;
  char sleepArg[] = "3";
  char prog[] = "/bin/sleep";
  char* argv[] = {prog, sleepArg, nullptr};
  ASSERT_EQ(posix_spawn(&child, prog, nullptr, nullptr, argv, environ), 0);
  lock.Release();
  FileLock again;
  EXPECT_EQ(again.Take(path), FileLock::State::Taken) << "the child kept the lock";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(Lock, SpecialLockFilesAreRefused) {
  ScratchDir dir;
  ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    const char* errorHas;
  } cases[] = {{"link", "is a link"}, {"fifo", "is a FIFO"}};
  for (const Case& c : cases) {
    FileLock lock;
    EXPECT_EQ(lock.Take(dir.File(c.name)), FileLock::State::Failed) << c.name;
    EXPECT_NE(lock.error().find(c.errorHas), std::string::npos) << lock.error();
  }
  EXPECT_FALSE(fs::exists(dir.File("elsewhere"))) << "nothing is made through the link";
}

TEST(Lock, ReadOnlyFileSystem) {
  ScratchDir dir;
  const std::string mnt = dir.File("ro");
  fs::create_directory(mnt);
  if (!MountSmallTmpfs(mnt, "64k", true)) GTEST_SKIP() << "needs root to mount a tmpfs";
  FileLock lock;
  EXPECT_EQ(lock.Take(mnt + "/.lock"), FileLock::State::Failed);
  EXPECT_NE(lock.error().find("the file system is read-only"), std::string::npos) << lock.error();
  Unmount(mnt);

  // An existing lock file on a read-only file system still serves.
  ASSERT_TRUE(MountSmallTmpfs(mnt, "64k"));
  WriteAll(mnt + "/.lock", "");
  ASSERT_EQ(mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(lock.Take(mnt + "/.lock"), FileLock::State::Taken) << lock.error();
  lock.Release();
  Unmount(mnt);
}

TEST(Lock, UnwritableFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  ScratchDir dir, why;
  chmod(why.path().c_str(), 0777);
  g_whyPath = why.File("why");
  chmod(dir.path().c_str(), 0555);  // root's, nobody may not write in it
  g_lockPath = dir.File(".lock");
  EXPECT_EQ(RunAsUser(kNobody, kNobody, TryLockAsChild, nullptr), 2);
  chmod(dir.path().c_str(), 0755);
  EXPECT_NE(ReadAll(g_whyPath).find("permission denied (the folder is not writable"),
            std::string::npos);
}

TEST(Lock, LockFileLeftByAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  ScratchDir dir, why;
  chmod(why.path().c_str(), 0777);
  g_whyPath = why.File("why");
  // A shared folder where root once ran the game: the lock file is root's,
  // 0644, and nobody may only read it.
  chmod(dir.path().c_str(), 01777);
  g_lockPath = dir.File(".lock");
  WriteAll(g_lockPath, "", 0644);
  EXPECT_EQ(RunAsUser(kNobody, kNobody, TryLockAsChild, nullptr), 0) << ReadAll(g_whyPath);
  // And it still excludes: while root holds it, nobody is told it is held.
  FileLock root;
  ASSERT_EQ(root.Take(g_lockPath), FileLock::State::Taken);
  EXPECT_EQ(RunAsUser(kNobody, kNobody, TryLockAsChild, nullptr), 1);
}

TEST(Lock, UnreadableLockFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  ScratchDir dir, why;
  chmod(why.path().c_str(), 0777);
  g_whyPath = why.File("why");
  chmod(dir.path().c_str(), 01777);
  g_lockPath = dir.File(".lock");
  WriteAll(g_lockPath, "", 0600);
  EXPECT_EQ(RunAsUser(kNobody, kNobody, TryLockAsChild, nullptr), 2);
  EXPECT_NE(ReadAll(g_whyPath).find("cannot open the lock file"), std::string::npos);
}

}  // namespace
}  // namespace tavlo::test
