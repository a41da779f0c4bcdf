// The tavlo-frames tool, run as a person runs it, on a pack made of the
// synthetic sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "../pack/pack_fixture.h"
#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

// The line is split at spaces, so an argument that holds one needs single quotes. The output keeps
// standard error as well, which lets the tests look for messages on either stream.
test::ToolRun Frames(const std::string& args) { return test::RunToolLine("tavlo-frames", args); }

// Width and height from a PNG's header, or 0 x 0 if it is not one.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& b) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The first 24 bytes hold the signature (8), the first chunk's length and type (8), then width
  // and height (4 each). Testing the size first keeps the reads below inside the data.
  if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 01 F0 gives 256 + 240 = 496.
  auto be = [&b](size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  return {be(16), be(20)};
}

// Each test gets its own folder with a pack and a settings file. The game that makes them lives
// only inside the constructor, so the tool works from the files alone.
struct FramesToolTest : ::testing::Test {
  // Must stay ahead of the two paths: members are initialised in order of declaration, and both
  // paths are built from this one.
  test::ScratchDir dir;
  std::string pack = dir.File("TAVLO.dat"), opt = dir.File("TAVLO.opt");

  FramesToolTest() {
    // A pack of the synthetic sheets, as 24-bit bitmaps.
    test::TestGame t;
    test::UseSyntheticSheets(t.g);
    std::vector<PackInput> entries;
    for (size_t i = 0; i < content::kSheetCount; ++i) {
      const Surface& surf = *SheetSlot(t.g.sheets, static_cast<content::SheetId>(i)).surface;
      entries.push_back({std::string(content::kSheetEntries[i]),
                         test::MakeBmp(surf.width, surf.height, [&surf](int x, int y) {
                           const uint32_t p = surf.At(x, y);
                           const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
                           // Repeating the top bits in the low ones stretches each field to
                           // 0..255: red 31 gives 248 | 7 = 255, green 63 gives 252 | 3 = 255. The
                           // key 0x07E0 thus becomes 0x00FF00, and cutting the low bits off again
                           // gives back the exact sheet colour.
                           return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) |
                                  (b << 3 | b >> 2);
                         })});
    }
    test::WriteFile(pack, EncodePack(entries));

    Settings& st = t.g.rules.settings;
    st.betUnit = 10;
    st.pairBetLimit = 100;
    st.roundBetLimit = 1000;
    st.minRoundBet = 10;
    st.creditCeiling = 1000000;
    st.takeTarget = 500;
    st.payoutPercent = 90;
    // Pairs count from 1 to 15 and get the odds 3 to 17, all different; entry 0 is left as it was.
    for (size_t k = 1; k <= 15; ++k) st.oddsSet[k].oddsValue = static_cast<int32_t>(k + 2);
    st.marqueeMessage = "Good luck";
    // Makes the scratch folder the program folder, so that the save below lands where opt points.
    t.g.shell.programFolder = dir.path();
    t.g.persist.dataLoaded = true;  // the save is only made for loaded data
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used
    // in a constructor.
    EXPECT_TRUE(SaveSettingsFile(t.g));
  }
};

TEST_F(FramesToolTest, WritesTheChosenFramesAsPictures) {
  // The numbers are out of order on purpose of the check: each frame is looked up by its own
  // number, and frame 2, which was not asked for, must not appear.
  const test::ToolRun r = Frames("--pack " + pack + " --opt " + opt + " --out " + dir.File("out") +
                                 " --frames 40,1,400 --seed 3");
  // Stops here on failure, as the checks below need the pictures to exist.
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"frame-00001.png", "frame-00040.png", "frame-00400.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PngSize(test::ReadFile(dir.File("out/") + name)), std::make_pair(496u, 384u));
  }
  EXPECT_NE(r.output.find("3 frames written"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/frame-00002.png")));
  // The files it was given are only read.
  EXPECT_FALSE(std::filesystem::exists(dir.File("GameTable.dat")));
}

TEST_F(FramesToolTest, RefusesBadArguments) {
  // Status 2 is expected for arguments the tool refuses, 1 for an input file that is not there.
  // The first case leaves out --frames altogether, and the one with 0 shows that frame numbers
  // start at 1.
  const struct {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--pack " + pack + " --opt " + opt + " --out " + dir.File("o"), 2, "required"},
      {"--pack " + pack + " --opt " + opt + " --out " + dir.File("o") + " --frames 1,x", 2,
       "--frames"},
      {"--pack " + pack + " --opt " + opt + " --out " + dir.File("o") + " --frames 0", 2,
       "--frames"},
      {"--pack " + pack + " --opt " + opt + " --out " + dir.File("o") + " --frames 1 --zoom 2", 2,
       "unknown"},
      {"--pack " + pack + " --opt " + opt + " --out " + dir.File("o") + " --frames 1 --sign x", 2,
       "--sign"},
      {"--pack " + dir.File("none.dat") + " --opt " + opt + " --out " + dir.File("o") +
           " --frames 1",
       1, "none.dat"},
      {"--pack " + pack + " --opt " + dir.File("none.opt") + " --out " + dir.File("o") +
           " --frames 1",
       1, "none.opt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const test::ToolRun r = Frames(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    // The message has to name the option or file at fault, so a refusal for some other reason does
    // not pass.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace tavlo
