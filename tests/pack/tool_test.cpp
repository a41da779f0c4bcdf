// The tavlo-pack tool, run as the build and an operator run it.
#include <gtest/gtest.h>

#include <cstdio>

#include "pack/pack_reader.h"
#include "pack_fixture.h"

namespace tavlo::test {
namespace {

ToolRun Tool(const std::vector<std::string>& args) { return RunTool("tavlo-pack", args, 600); }

class PackTool : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing tool gives this one
  // message instead of a string of failed runs.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ToolPath("tavlo-pack")))
        << "build the tavlo-pack tool first";
  }
  ScratchDir dir;
  // Returns the full path of the file it wrote, so a call can stand directly in an argument list.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(dir.File(name), bytes);
    return dir.File(name);
  }
};

TEST_F(PackTool, CreateListExtractRoundTrip) {
  std::vector<uint8_t> big(600);
  // XOR with the index undoes itself here: in the pack each of the 600 bytes is 0x5A, so an
  // extract that forgot to unscramble would return a constant block.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i ^ 0x5A);
  const std::string pack = dir.File("TAVLO.dat");
  ToolRun c = Tool({"create", pack, File("back.bmp", big), File("horseRun.wav", MakeWav()),
                    File("empty.wav", {})});
  ASSERT_EQ(c.status, 0) << c.output;

  ToolRun l = Tool({"list", pack});
  EXPECT_EQ(l.status, 0) << l.output;
  // Positions are printed as stored, counting from 1. Header and three records take 5 + 84 = 89
  // bytes, so the first entry is at 90, the next at 90 + 600 = 690 and the last at 690 + 60 = 750.
  // An empty entry still gets a position, one past the last byte.
  EXPECT_EQ(l.output, "back.bmp\t90\t600\nhorseRun.wav\t690\t60\nempty.wav\t750\t0\n");

  // The game finds the entries it wrote.
  PackGame pg;
  std::filesystem::copy_file(pack, pg.programDir.File("TAVLO.dat"));
  ASSERT_TRUE(pg.Extract("HORSERUN.WAV"));
  EXPECT_EQ(ReadFile(pg.extracted), MakeWav());

  // Two levels deep, so extract has to create the parent folder as well.
  const std::string out = dir.File("out/sub");
  ToolRun x = Tool({"extract", pack, "BACK.BMP", "empty.wav", "-o", out});
  ASSERT_EQ(x.status, 0) << x.output;
  EXPECT_EQ(ReadFile(out + "/back.bmp"), big);  // stored name, not the one asked for
  EXPECT_TRUE(std::filesystem::exists(out + "/empty.wav"));
  EXPECT_EQ(std::filesystem::file_size(out + "/empty.wav"), 0u);
  // Only the entries asked for are written.
  EXPECT_FALSE(std::filesystem::exists(out + "/horseRun.wav"));
}

TEST_F(PackTool, CreateRefusesBadInputAndLeavesNoPack) {
  const std::string ok = File("a.bmp", Bytes("a"));
  // Where files are given, a good one comes first, so a tool that wrote the pack while still
  // checking its input would leave out.dat behind.
  struct Case {
    const char* what;
    std::vector<std::string> files;
  } cases[] = {
      {"name over 20 characters", {ok, File("a_name_of_21_chars.wav", {})}},
      {"duplicate names ignoring case", {ok, File("A.BMP.dup", {}), dir.File("sub/A.BMP")}},
      {"missing file", {ok, dir.File("missing.wav")}},
      {"a folder", {ok, dir.path()}},
      {"no files", {}},
  };
  std::filesystem::create_directories(dir.File("sub"));
  // The table only names this file. It has to exist before the loop, or the duplicate case would
  // fail as a missing file. The clash is between a.bmp and sub/A.BMP, because the folder is not
  // part of an entry's name.
  WriteFile(dir.File("sub/A.BMP"), Bytes("b"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"create", dir.File("out.dat")};
    args.insert(args.end(), c.files.begin(), c.files.end());
    ToolRun r = Tool(args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("tavlo-pack"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));
  }
}

// Entry names come from the pack, so a hostile pack must not steer where
// extract writes.
TEST_F(PackTool, ExtractNeverWritesOutsideItsFolder) {
  const std::string out = dir.File("out");
  for (const char* evil : {"../escape", "a/b", "..", ".hidden", "..\\x", "bell\x07"}) {
    SCOPED_TRACE(evil);
    // EncodePack stores the name unchecked, and the same name is asked for, so the refusal has to
    // come from the name's form and not from a failed lookup.
    const std::string pack = File("evil.dat", EncodePack({{evil, Bytes("x")}}));
    ToolRun r = Tool({"extract", pack, evil, "-o", out});
    EXPECT_NE(r.status, 0) << r.output;
    // Where "../escape" would land, seen from the out folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
    // The folder may or may not have been created; either is fine as long as nothing is in it.
    EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
  }

  // A link already in the folder is the user's: the file it names is
  // updated and the link stays.
  std::filesystem::create_directories(out);
  const std::string linked = File("linked", Bytes("old"));
  std::filesystem::create_symlink(linked, out + "/a.bmp");
  const std::string pack = File("good.dat", EncodePack({{"a.bmp", Bytes("new")}}));
  ToolRun r = Tool({"extract", pack, "a.bmp", "-o", out});
  ASSERT_EQ(r.status, 0) << r.output;
  // Read through the target's own path, which shows that the bytes went through the link.
  // Replacing a.bmp by a new file would leave "old" here and turn the link into a plain file.
  EXPECT_EQ(ReadFile(linked), Bytes("new"));
  EXPECT_TRUE(std::filesystem::is_symlink(out + "/a.bmp"));
}

TEST_F(PackTool, BadPacksAndArgumentsGiveErrors) {
  std::vector<uint8_t> lower = EncodePack({{"a.bmp", Bytes("abc")}});
  lower[0] = 'r';
  std::vector<uint8_t> past = EncodePack({{"a.bmp", Bytes("abc")}});
  // The low byte of the first record's size, 3 before. The data starts at offset 33, so the entry
  // would now end at 133 in a file of 36 bytes.
  past[5 + 4] = 100;  // size beyond the end
  const std::string good = File("good.dat", EncodePack({{"a.bmp", Bytes("abc")}}));
  const std::string out = dir.File("out");
  // The whole table is built before the first run, so the third case can use the past.dat that the
  // second one writes.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // 1 when the pack or a wanted entry is at fault, 2 when the command line is.
    int status;
  } cases[] = {
      {"list lower-case magic", {"list", File("lower.dat", lower)}, 1},
      {"list entry past the end", {"list", File("past.dat", past)}, 1},
      {"extract entry past the end", {"extract", dir.File("past.dat"), "a.bmp", "-o", out}, 1},
      {"list missing pack", {"list", dir.File("none.dat")}, 1},
      {"extract unknown name", {"extract", good, "a.bmp", "b.bmp", "-o", out}, 1},
      {"no command", {}, 2},
      {"unknown command", {"pack", good}, 2},
      {"extract without names", {"extract", good, "-o", out}, 2},
      {"-o without a folder", {"extract", good, "a.bmp", "-o"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun r = Tool(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_FALSE(r.output.empty());
    // Also holds for the case with one known and one unknown name: a.bmp must not be written
    // before b.bmp is found missing. The cases share the folder, so a file left by one would fail
    // the later ones too.
    EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
  }
}

}  // namespace
}  // namespace tavlo::test
