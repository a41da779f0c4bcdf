/*
 * Loads sheets from packs built on the spot and checks the pixels, the reported problems and what
 * is left in the temporary folder. PackGame::Pack supplies the access to the pack and counts
 * extractions; LoadSheet extracts the entry to a temporary file, has the video service decode it,
 * sets the color key and deletes the file. A failure at any of these stages shows as a sheet
 * without a surface.
 */
#include <gtest/gtest.h>

#include "pack_fixture.h"

namespace tavlo::test {
namespace {

constexpr uint32_t kKey = 0x07E0;  // pure green in 565

TEST(LoadSheet, DecodesTheBitmapKeysItAndDeletesTheTemporaryFile) {
  PackGame pg;
  // 3 x 2: green, red, white over blue, black, green.
  const uint32_t px[2][3] = {{0x00FF00, 0xFF0000, 0xFFFFFF}, {0x0000FF, 0x000000, 0x00FF00}};
  // Rows of px run from the top while MakeBmp stores them from the bottom, so a decoder that did
  // not flip them would swap the two rows. Three pixels take 9 bytes, padded to 12, which also
  // brings row padding into play.
  pg.WritePack(
      std::vector<PackInput>{{"back.bmp", MakeBmp(3, 2, [&](int x, int y) { return px[y][x]; })}});

  Sheet s = LoadSheet(pg.Pack(), pg.t.g.platform.video, "BACK.BMP", kKey);
  ASSERT_TRUE(s.surface);
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.height, 2);
  EXPECT_TRUE(s.surface->keyed);
  EXPECT_EQ(s.surface->colorKey, kKey);
  EXPECT_EQ(s.surface->At(0, 0), 0x07E0);
  // Full red fills the top 5 of the 16 bits; full blue, below, fills the lowest 5.
  EXPECT_EQ(s.surface->At(1, 0), 0xF800);
  EXPECT_EQ(s.surface->At(2, 0), 0xFFFF);
  EXPECT_EQ(s.surface->At(0, 1), 0x001F);
  EXPECT_EQ(s.surface->At(2, 1), 0x07E0);
  EXPECT_EQ(pg.TempFileCount(), 0);
  EXPECT_EQ(pg.extractions, 1);
}

// Whatever fails, the sheet has no surface and the temporary folder ends
// empty; only a successful extraction advances the bar.
TEST(LoadSheet, FailuresGiveAnEmptySheetAndLeaveNoFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> entry;
    const char* wanted;
    // The bar moves once the entry is out of the pack, even if its bytes then turn out not to be a
    // picture.
    bool extracted;
  } cases[] = {
      {"name missing from the pack", MakeBmp(1, 1, [](int, int) { return 0u; }), "door.bmp", false},
      {"entry that is not a bitmap", Bytes("not a bitmap at all"), "back.bmp", true},
      {"empty entry", {}, "back.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackGame pg;
    pg.WritePack(std::vector<PackInput>{{"back.bmp", c.entry}});
    Sheet s = LoadSheet(pg.Pack(), pg.t.g.platform.video, c.wanted, kKey);
    EXPECT_FALSE(s.surface);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(pg.TempFileCount(), 0);
    EXPECT_EQ(pg.extractions > 0, c.extracted);
  }
}

// An optional entry may be missing without a word; everything else that
// keeps a sheet from loading is told, optional or not.
TEST(LoadSheet, OnlyAMissingOptionalEntryGoesUntold) {
  const auto bmp = MakeBmp(2, 2, [](int, int) { return 0u; });
  struct Case {
    const char* what;
    std::vector<PackInput> pack;  // none: no pack file at all
    EntryNeed need;
    const char* toldHas;  // "" for nothing told
  } cases[] = {
      {"optional, not in the pack", {{"back.bmp", bmp}}, EntryNeed::Optional, ""},
      {"required, not in the pack", {{"back.bmp", bmp}}, EntryNeed::Required, "has no entry"},
      {"optional, no picture",
       {{"bend.bmp", Bytes("no")}},
       EntryNeed::Optional,
       "is not a picture"},
      {"optional, no pack", {}, EntryNeed::Optional, "cannot be used"},
      {"optional, there", {{"bend.bmp", bmp}}, EntryNeed::Optional, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackGame pg;
    // An empty list must skip the write: EncodePack would turn it into a pack with a count of 0,
    // not a missing file.
    if (!c.pack.empty()) pg.WritePack(c.pack);
    std::vector<std::string> told;
    PackAccess pack = pg.Pack();
    pack.onProblem = [&told](const std::string& why) { told.push_back(why); };
    const Sheet s = LoadSheet(pack, pg.t.g.platform.video, "bend.bmp", kKey, c.need);
    // A surface is due only when the single entry has the wanted name and the real bitmap's bytes,
    // which rules out the "no" entry.
    EXPECT_EQ(s.surface != nullptr,
              c.pack.size() == 1 && c.pack[0].name == "bend.bmp" && c.pack[0].data == bmp);
    if (std::string(c.toldHas).empty()) {
      // The message is evaluated only if the check fails, and then told has a first element.
      EXPECT_TRUE(told.empty()) << told.front();
    } else {
      // Exactly one message, and a fatal check, since the next line reads told[0].
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find(c.toldHas), std::string::npos) << told[0];
    }
  }
}

TEST(LoadSheet, PlatformThatCannotDecodeLeavesNoFile) {
  PackGame pg;
  pg.WritePack(std::vector<PackInput>{{"back.bmp", MakeBmp(2, 2, [](int, int) { return 0u; })}});
  // The picture itself is valid, so the failure comes from the decoding call alone, after the
  // temporary file was made.
  pg.t.faults.FailCall(Call::LoadBitmap);
  EXPECT_FALSE(LoadSheet(pg.Pack(), pg.t.g.platform.video, "back.bmp", kKey).surface);
  EXPECT_EQ(pg.TempFileCount(), 0);
}

}  // namespace
}  // namespace tavlo::test
