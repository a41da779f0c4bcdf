// The one way every writer replaces a file, against targets that try to trick
// it, and the reads that must not block on special files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/safe_file.h"
#include "support/file_state.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

// Calls SafeReplaceFile on real files in scratch folders and compares a snapshot of the folder
// from before with one from after, so a leftover temporary file or a changed neighbour fails a
// test just as wrong bytes do. Targets() builds the forms that "save" can take, and HostileTargets
// runs each of them; the tests after it make single steps fail, fill a small file system and act
// as a second user. The rest cover bounded reads, clearing of leftovers, the choice of temporary
// folder and a file without a name. The umask, the alarm and TMPDIR belong to the whole process,
// so the tests that change them put them back.
const std::string kOld = "old bytes";
const std::string kNew = "the new bytes";

// Uses lstat, so a link is reported as a link and not as the file behind it. If the path is
// missing, the zeroed st gives mode 0, which fails the S_ISREG check.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

// A row is read in one of two ways: when replaced is true, resolvedRel and expectMode are checked
// and errorHas is ignored; when false, only errorHas counts.
struct Target {
  const char* name;
  // Builds the target "save" in `dir` (and whatever it points to in `other`);
  // false to skip the case here.
  std::function<bool(const std::string& dir, const std::string& other)> make;
  bool replaced;            // the save goes through
  const char* resolvedRel;  // the file that gets the bytes, relative to the scratch root
  // An existing file keeps its read, write and execute bits but loses setuid, setgid and sticky:
  // 06755 becomes 0755 and 01644 becomes 0644.
  mode_t expectMode;        // its permission bits afterwards
  const char* errorHas;     // for refusals
};

std::vector<Target> Targets() {
  return {
      {"missing", [](auto&, auto&) { return true; }, true, "dir/save", 0644, ""},
      {"regular 0640",
       [](auto& d, auto&) {
         // 0640 differs from the 0644 expected for a new file, so a save that forgets the old mode
         // is noticed.
         WriteAll(d + "save", kOld, 0640);
         return true;
       },
       true, "dir/save", 0640, ""},
      {"link",
       [](auto& d, auto& o) {
         WriteAll(o + "real", kOld, 0600);
         // A relative link counts from the folder that holds it, here dir/, and not from the
         // working directory of the process.
         return symlink("../other/real", (d + "save").c_str()) == 0;
       },
       true, "other/real", 0600, ""},
      {"link to link",
       [](auto& d, auto& o) {
         // Under the test's umask of 022, creating a file with 0660 would give 0640, so keeping
         // this mode takes more than passing it to open.
         WriteAll(o + "real", kOld, 0660);
         return symlink((o + "real").c_str(), (o + "hop").c_str()) == 0 &&
                symlink((o + "hop").c_str(), (d + "save").c_str()) == 0;
       },
       true, "other/real", 0660, ""},
      {"link to setuid file",
       [](auto& d, auto& o) {
         WriteAll(o + "real", kOld, 06755);
         return symlink((o + "real").c_str(), (d + "save").c_str()) == 0;
       },
       true, "other/real", 0755, ""},
      {"sticky file",
       [](auto& d, auto&) {
         WriteAll(d + "save", kOld, 01644);
         return true;
       },
       true, "dir/save", 0644, ""},
      {"link to nothing",
       [](auto& d, auto& o) { return symlink((o + "gone").c_str(), (d + "save").c_str()) == 0; },
       false, "", 0, "which does not exist"},
      {"link loop",
       [](auto& d, auto&) { return symlink((d + "save").c_str(), (d + "save").c_str()) == 0; },
       false, "", 0, "more than 40 links"},
      {"FIFO", [](auto& d, auto&) { return mkfifo((d + "save").c_str(), 0644) == 0; }, false, "", 0,
       "is a FIFO, not a regular file"},
      {"link to FIFO",
       [](auto& d, auto& o) {
         // The type that matters is that of the file at the end of the link, so a FIFO is refused
         // behind a link as well.
         return mkfifo((o + "pipe").c_str(), 0644) == 0 &&
                symlink((o + "pipe").c_str(), (d + "save").c_str()) == 0;
       },
       false, "", 0, "is a FIFO, not a regular file"},
      {"folder",
       [](auto& d, auto&) {
         fs::create_directory(d + "save");
         WriteAll(d + "save/inside", kOld);
         return true;
       },
       false, "", 0, "is a folder, not a regular file"},
      {"0444 file",
       [](auto& d, auto&) {
         // Root could write this file anyway, so the refusal has to come from the mode bits and
         // not from a failed open.
         WriteAll(d + "save", kOld, 0444);
         return true;
       },
       false, "", 0, "is read-only (mode 0444)"},
      {"device node",
       [](auto& d, auto&) {
         // Like /dev/null; only root may make one.
         return geteuid() == 0 && mknod((d + "save").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       false, "", 0, "is a character device, not a regular file"},
      {"socket",
       [](auto& d, auto&) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         const std::string path = d + "save";
         // sun_path is a short fixed array. Using >= leaves room for a closing zero byte, which
         // the zeroed addr already holds.
         if (path.size() >= sizeof addr.sun_path) return false;
         std::copy(path.begin(), path.end(), addr.sun_path);
         const bool ok = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
         // bind made the socket's entry in the folder, and closing the descriptor does not remove
         // it, so the target stays in place for the test.
         close(s);
         return ok;
       },
       false, "", 0, "is a socket, not a regular file"},
  };
}

TEST(SafeReplace, HostileTargets) {
  // Pins the umask so that the 0644 expected for a missing target does not depend on the shell
  // that started the tests.
  const mode_t mask = umask(022);
  for (const Target& t : Targets()) {
    SCOPED_TRACE(t.name);
    ScratchDir root;
    const std::string dir = root.File("dir/"), other = root.File("other/");
    fs::create_directories(dir);
    fs::create_directories(other);
    // GTEST_SKIP would end the whole test here, so a case that can't be made is printed and passed
    // over, and the others still run.
    if (!t.make(dir, other)) {
      std::printf("[ SKIPPED  ] %s: cannot be made here\n", t.name);
      continue;
    }
    // Taken after the target is built and over the whole root, so both dir/ and other/ are
    // covered.
    const auto before = FolderState({root.path()});
    std::string error;
    const bool ok = SafeReplaceFile(dir + "save", kNew.data(), kNew.size(), error);
    const auto after = FolderState({root.path()});
    EXPECT_EQ(ok, t.replaced) << error;
    if (t.replaced) {
      const std::string resolved = root.File(t.resolvedRel);
      EXPECT_EQ(ReadAll(resolved), kNew);
      EXPECT_TRUE(S_ISREG(ModeOf(resolved)));
      EXPECT_EQ(ModeOf(resolved) & 07777, t.expectMode);
      // Only the resolved file may differ. In the link cases that is the file in other/, so the
      // entry at dir/save has to stay as it was.
      EXPECT_EQ(StateDifferences(before, after, {resolved}), "");
    } else {
      EXPECT_NE(error.find(t.errorHas), std::string::npos) << error;
      EXPECT_NE(error.find("save"), std::string::npos) << "the message names the file: " << error;
      EXPECT_EQ(StateDifferences(before, after), "");
    }
  }
  umask(mask);
}

// The callback is asked at each step, and a nonzero answer is taken as that step's errno. ENOSPC
// from any of the four must lead to the same "disk is full" text, with the old file intact.
TEST(SafeReplace, FailedStepLeavesOldFileAndNoTemporaryFile) {
  for (SaveStep failing : {SaveStep::Create, SaveStep::Write, SaveStep::Sync, SaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    ScratchDir dir;
    WriteAll(dir.File("save"), kOld);
    const auto before = FolderState({dir.path()});
    std::string error;
    const bool ok = SafeReplaceFile(dir.File("save"), kNew.data(), kNew.size(), error,
                                    [&](SaveStep s) { return s == failing ? ENOSPC : 0; });
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_NE(error.find(dir.File("save")), std::string::npos) << error;
    EXPECT_EQ(StateDifferences(before, FolderState({dir.path()})), "");
  }
}

TEST(SafeReplace, FullFileSystemKeepsOldFile) {
  ScratchDir dir;
  const std::string mnt = dir.File("small");
  fs::create_directory(mnt);
  if (!MountSmallTmpfs(mnt, "16k")) GTEST_SKIP() << "needs root to mount a small tmpfs";
  WriteAll(mnt + "/save", kOld);
  const auto before = FolderState({mnt});
  // 64 KiB can't fit in a 16 KiB file system, so here the failure comes from the kernel and not
  // from a callback.
  const std::string big(64 * 1024, 'x');
  std::string error;
  EXPECT_FALSE(SafeReplaceFile(mnt + "/save", big.data(), big.size(), error));
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  EXPECT_EQ(StateDifferences(before, FolderState({mnt})), "");
  // The mount must be gone before ScratchDir cleans up, since a folder in use as a mount point
  // can't be removed. The checks above are EXPECTs, so a failed one still gets here.
  Unmount(mnt);
}

TEST(SafeReplace, UnwritableFileOfAnotherUserIsRefused) {
  // A file the user may not write is not swapped out from under its owner,
  // even where the folder would allow the rename.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  ScratchDir dir;
  // With the folder open to everybody, a rename would succeed; only the file's own 0644 mode
  // stands in the way.
  chmod(dir.path().c_str(), 0777);
  WriteAll(dir.File("save"), kOld, 0644);  // root's
  // Static because the lambda is passed as a plain function pointer and can't capture a local.
  static std::string path;
  path = dir.File("save");
  const int status = RunAsUser(
      65534, 65534,
      [](void*) {
        std::string error;
        // The child's exit status tells the outcomes apart: 0 refused for the right reason, 1
        // replaced the file, 2 refused with some other message.
        if (SafeReplaceFile(path, kNew.data(), kNew.size(), error)) return 1;
        return error.find("permission denied") != std::string::npos ? 0 : 2;
      },
      nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadAll(dir.File("save")), kOld);
}

TEST(SafeRead, SpecialFilesAreRefusedWithoutBlocking) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  fs::create_directory(dir.File("folder"));
  WriteAll(dir.File("file"), std::string(1000, 'a'));
  ASSERT_EQ(symlink(dir.File("file").c_str(), dir.File("link").c_str()), 0);
  alarm(20);  // a read that blocks ends the test program instead of hanging it
  std::vector<uint8_t> out;
  std::string error;
  uint64_t size = 0;
  // Opening a FIFO for reading normally waits for a writer, and this one has none.
  EXPECT_FALSE(ReadRegularFile(dir.File("fifo"), out, 100, &error));
  EXPECT_NE(error.find("is a FIFO"), std::string::npos) << error;
  EXPECT_FALSE(ReadRegularFile(dir.File("folder"), out, 100, &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_FALSE(ReadRegularFile(dir.File("missing"), out, 100, &error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  // Making a device node takes root, so other users run the test without this part.
  if (geteuid() == 0) {
    ASSERT_EQ(mknod(dir.File("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    EXPECT_FALSE(ReadRegularFile(dir.File("zero"), out, 100, &error));
    EXPECT_NE(error.find("is a character device"), std::string::npos) << error;
  }
  // A link is read through; at most maxBytes come back, with the real size.
  EXPECT_TRUE(ReadRegularFile(dir.File("link"), out, 100, &error, &size));
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(size, 1000u);
  // Cancels the alarm, which would otherwise end the program during a later test.
  alarm(0);
}

// A leftover is a dot, one of the given names, a dot and exactly six characters. "short" has five
// and "abcdefg" seven, so both stay, as does a well-formed leftover of a file that was not named.
TEST(StaleSaveFiles, OnlyInterruptedSavesOfTheNamedFilesGo) {
  ScratchDir dir;
  for (const char* name : {".TAVLO.opt.a1B2c3", ".GameTable.dat.ZZZZZZ", ".TAVLO.opt.short",
                           ".TAVLO.opt.abcdefg", ".other.dat.abcdef", "TAVLO.opt"})
    WriteAll(dir.File(name), "x");
  // "folder" has six letters, so this name fits the pattern and is kept only because it is a
  // folder.
  fs::create_directory(dir.File(".GameTable.dat.folder"));
  EXPECT_EQ(RemoveStaleSaveFiles(dir.path(), {"TAVLO.opt", "GameTable.dat"}), 2);
  EXPECT_FALSE(fs::exists(dir.File(".TAVLO.opt.a1B2c3")));
  EXPECT_FALSE(fs::exists(dir.File(".GameTable.dat.ZZZZZZ")));
  for (const char* kept : {".TAVLO.opt.short", ".TAVLO.opt.abcdefg", ".other.dat.abcdef",
                           "TAVLO.opt", ".GameTable.dat.folder"})
    EXPECT_TRUE(fs::exists(dir.File(kept))) << kept;
}

TEST(TempFolder, UnusableTmpdirFallsBackToTmp) {
  ScratchDir dir;
  WriteAll(dir.File("plain"), "x");
  const char* saved = std::getenv("TMPDIR");
  // Copied because the setenv calls below may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  // An empty TMPDIR counts as not set: /tmp/ is used and there is no warning. A value that is set
  // but unusable gets the same fallback, with a warning that gives both the cause and the folder.
  struct Case {
    std::string tmpdir;
    std::string expect;
    const char* warningHas;
  } cases[] = {{dir.path(), dir.path(), ""},
               {dir.File("missing"), "/tmp/", "no such file"},
               {dir.File("plain"), "/tmp/", "not a folder"},
               {"", "/tmp/", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpdir);
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    std::string warning;
    EXPECT_EQ(UsableTempFolder(&warning), c.expect);
    if (*c.warningHas) {
      EXPECT_NE(warning.find(c.warningHas), std::string::npos) << warning;
      EXPECT_NE(warning.find(c.tmpdir), std::string::npos) << warning;
    } else {
      EXPECT_EQ(warning, "");
    }
  }
  // A variable that was unset has to be removed again, since setting it to "" would leave it
  // present in the environment.
  if (saved)
    setenv("TMPDIR", keep.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(TempFolder, AnonymousFileLeavesNothingBehind) {
  ScratchDir dir;
  const std::string bytes = "BM some picture";
  std::string error;
  const int fd = MakeAnonymousTempFile(dir.path(), bytes.data(), bytes.size(), error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(fs::is_empty(dir.path())) << "the file has no name in the folder";
  EXPECT_EQ(ReadAll(DescriptorPath(fd)), bytes) << "but it can be opened by its descriptor";
  // The descriptor is the file's only hold; with no name in the folder, closing it frees the
  // bytes.
  close(fd);
  // A failure returns a negative number, so there is no descriptor to close on this path.
  EXPECT_LT(MakeAnonymousTempFile(dir.File("missing/"), bytes.data(), bytes.size(), error), 0);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace tavlo::test
