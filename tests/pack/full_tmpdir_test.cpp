// A temporary folder that is full: the entry goes to the fallback folder,
// and when that fails too the message names the entry and each cause.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "pack_fixture.h"
#include "platform/posix_services.h"

namespace tavlo::test {
namespace {

// The POSIX services with a temporary folder whose writes fail as a full
// disk fails them, and a fallback of the test's choosing.
class FullFolderFiles : public PosixServices {
 public:
  std::string full, fallback;
  int writesInFull = 0;

  std::string TempFolder() override { return full; }
  std::string FallbackTempFolder() override { return fallback; }
  std::string MakeTempFile(const std::string& folder, const std::string& prefix) override {
    const std::string path = PosixServices::MakeTempFile(folder, prefix);
    if (!path.empty() && folder == full) inFull_.insert(path);
    return path;
  }
  bool DeleteFile(const std::string& path) override {
    inFull_.erase(path);
    return PosixServices::DeleteFile(path);
  }
  bool WriteFileBytes(const std::string& path, const void* data, size_t count) override {
    problem_.clear();
    if (inFull_.count(path)) {
      ++writesInFull;
      problem_ = "the disk is full";
      return false;
    }
    return PosixServices::WriteFileBytes(path, data, count);
  }
  std::string LastWriteProblem() override {
    return problem_.empty() ? PosixServices::LastWriteProblem() : problem_;
  }

 private:
  std::set<std::string> inFull_;
  std::string problem_;
};

std::vector<uint8_t> ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FullTempFolder, TheEntryGoesToTheFallbackFolder) {
  PackGame pg;
  const std::vector<uint8_t> wav = MakeWav();
  pg.WritePack(std::vector<PackInput>{{"win.wav", wav}});
  ScratchDir full, fallback;
  FullFolderFiles files;
  files.full = full.path();
  files.fallback = fallback.path();
  std::string problem;
  const std::string path = ReadPackEntry(files, pg.PackPath(), "win.wav", &problem);
  ASSERT_FALSE(path.empty()) << problem;
  EXPECT_EQ(files.writesInFull, 1);
  EXPECT_EQ(ReadBack(path), wav);
  files.DeleteFile(path);
}

TEST(FullTempFolder, WithNowhereToGoTheMessageNamesTheEntryAndTheCauses) {
  PackGame pg;
  pg.WritePack(std::vector<PackInput>{{"back.bmp", MakeBmp(2, 2, [](int, int) { return 0u; })}});
  ScratchDir full;
  FullFolderFiles files;
  files.full = full.path();
  for (const std::string& fallback : {std::string(), full.path() + "/gone/"}) {
    SCOPED_TRACE(fallback);
    files.fallback = fallback;
    std::string problem;
    EXPECT_EQ(ReadPackEntry(files, pg.PackPath(), "back.bmp", &problem), "");
    for (const std::string& part :
         {std::string("\"back.bmp\""), full.path(), std::string("(the disk is full)")})
      EXPECT_NE(problem.find(part), std::string::npos) << problem;
    if (!fallback.empty()) {
      EXPECT_NE(problem.find("nor in " + fallback), std::string::npos) << problem;
    }
  }
}

// The cause of a failed write is kept for the message.
TEST(FullTempFolder, PosixWritesTellWhyTheyFailed) {
  PosixServices files;
  EXPECT_FALSE(files.WriteFileBytes("/dev/full", "abc", 3));
  EXPECT_EQ(files.LastWriteProblem(), "the disk is full");
  ScratchDir dir;
  const std::string fine = dir.File("f");
  WriteFile(fine, {});
  EXPECT_TRUE(files.WriteFileBytes(fine, "abc", 3));
  EXPECT_EQ(files.LastWriteProblem(), "");
  // TMPDIR elsewhere falls back to /tmp; /tmp itself has none.
  EXPECT_EQ(files.FallbackTempFolder(), files.TempFolder() == "/tmp/" ? "" : "/tmp/");
}

}  // namespace
}  // namespace tavlo::test
