#include <gtest/gtest.h>

#include "../pack/pack_fixture.h"

namespace tavlo::test {
namespace {

constexpr uint16_t kGreen = 0x07E0;

// The green run on row 370 of a picture: how far it reaches from x 0.
int BarLength(const Surface& s) {
  int x = 0;
  while (x < s.width && s.At(x, 370) == kGreen) ++x;
  return x;
}

bool AnyGreenFrom(const Surface& s, int from) {
  for (int x = std::max(from, 0); x < s.width; ++x)
    if (s.At(x, 370) == kGreen) return true;
  return false;
}

std::string EntryName(int i) {
  std::string name = std::to_string(i);
  name.append(".bmp");
  return name;
}

TEST(AdvanceLoadingBar, DrawsThenStepsAndPresentsEachExtraction) {
  PackGame pg;
  InitGameMedia(pg.t.g);
  std::vector<PackInput> entries;
  for (int i = 0; i < 20; ++i) entries.push_back({EntryName(i), Bytes("x")});
  pg.WritePack(entries);

  // The start-up's pack steps the bar after each extraction (the entries
  // are no pictures, so nothing else is drawn).
  const PackAccess pack = StartUpPack(pg.t.g);
  auto extract = [&](int i) { LoadSheet(pack, pg.t.g.platform.video, EntryName(i), 0); };

  // The first extraction draws a bar of length 0, then takes its step.
  extract(0);
  ASSERT_EQ(pg.t.p.presentCount, 1u);
  EXPECT_FALSE(AnyGreenFrom(pg.t.p.lastPresented, 0));
  int32_t drawnTo = pg.t.g.shell.loadProgress;
  EXPECT_GE(drawnTo, 20);
  EXPECT_LE(drawnTo, 50);

  ASSERT_FALSE(pg.t.p.texts.empty());
  const auto& text = pg.t.p.texts.back();
  EXPECT_EQ(text.text, "Loading...");
  EXPECT_EQ(text.x, 0);
  EXPECT_EQ(text.y, 340);
  EXPECT_EQ(text.colour, 0xFFFFFFu);
  for (const auto& t : pg.t.p.texts) EXPECT_EQ(t.text, "Loading...");

  // Each later one shows the bar as far as the steps before it reached.
  for (int i = 1; i < 20; ++i) {
    SCOPED_TRACE(i);
    extract(i);
    EXPECT_EQ(pg.t.p.presentCount, static_cast<uint64_t>(i + 1));
    const Surface& shown = pg.t.p.lastPresented;
    const int len = BarLength(shown);
    EXPECT_GE(len, std::min(drawnTo - 1, 496));
    EXPECT_LE(len, std::min(drawnTo + 1, 496));
    EXPECT_FALSE(AnyGreenFrom(shown, drawnTo + 2));
    const int32_t step = pg.t.g.shell.loadProgress - drawnTo;
    EXPECT_GE(step, 20);
    EXPECT_LE(step, 50);
    drawnTo = pg.t.g.shell.loadProgress;
  }
  EXPECT_EQ(BarLength(pg.t.p.lastPresented), 496);  // 19 steps of 20 or more: full
}

}  // namespace
}  // namespace tavlo::test
