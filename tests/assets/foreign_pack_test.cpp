// A pack made by someone else to the game's format: the same entries, and on
// data.bmp only the areas the board pages and the race scene draw from; the
// rest of the sheet may hold anything. Made here from the default pack's
// entries, without any our own pack adds, with data.bmp's free space pure
// red. No frame may show that red, and the start-up has nothing to say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../pack/pack_fixture.h"
#include "data/file_codec.h"
#include "media/media.h"
#include "support/synthetic_sheets.h"
#include "view/view.h"

namespace tavlo::test {
namespace {

constexpr uint16_t kKey = 0x07E0;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint16_t kRed565 = 0xF800;

struct Area {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The areas of data.bmp a pack is made to fill: the two board pages, then
// the race scene's strips, turn pieces, markers and posts by sheet row. The
// pieces cut from inside these (the rail and strip ends, the start of the
// home straight's outer rail) need no rows of their own.
constexpr Area kDataAreas[] = {
    {0, 0, 496, 88},     {0, 89, 496, 246},     {500, 0, 8, 349},      {0, 335, 512, 103},
    {0, 438, 512, 130},  {0, 569, 512, 103},    {0, 672, 512, 150},    {0, 823, 512, 103},
    {0, 927, 512, 135},  {0, 1063, 512, 103},   {0, 1166, 512, 142},   {0, 1309, 512, 103},
    {0, 1413, 187, 140}, {187, 1413, 192, 140}, {388, 1413, 24, 22},   {413, 1413, 24, 22},
    {438, 1413, 24, 22}, {0, 1554, 192, 140},   {199, 1554, 186, 140}, {0, 1695, 512, 101},
    {0, 1797, 512, 60},  {0, 1859, 512, 101},   {0, 1961, 512, 60},    {0, 2022, 512, 101},
    {0, 2124, 512, 60},  {0, 2186, 255, 188},   {257, 2186, 255, 188},
};

bool InDataArea(int x, int y) {
  return std::any_of(std::begin(kDataAreas), std::end(kDataAreas),
                     [&](const Area& a) { return a.Holds(x, y); });
}

// A 565 pixel as the 24-bit colour that decodes back to it.
uint32_t Widen(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The default pack's sheets and sounds as the game's format names them, in
// its order, with data.bmp's free space painted red.
std::vector<PackInput> ForeignEntries() {
  TestGame t;
  const std::string packPath = std::string(TAVLO_BINARY_DIR) + "/game/" + kPackFileName;
  std::vector<std::string> names(content::kSheetEntries.begin(), content::kSheetEntries.end());
  const std::vector<std::string>& sounds = SoundEntryNames();
  names.insert(names.end(), sounds.begin() + 1, sounds.end());
  std::vector<PackInput> entries;
  for (const std::string& name : names) {
    const std::string path = ReadPackEntry(t.p, packPath, name);
    if (path.empty()) return {};
    PackInput in{name, {}};
    t.p.ReadWholeFile(path, in.data, 64u << 20);
    t.p.DeleteFile(path);
    if (name == content::SheetEntry(content::SheetId::Data)) {
      const Sheet data = LoadSheet({t.p, packPath, {}}, t.p, name, kKey);
      if (!data.surface) return {};
      const Surface& s = *data.surface;
      in.data = MakeBmp(s.width, s.height,
                        [&s](int x, int y) { return InDataArea(x, y) ? Widen(s.At(x, y)) : kRed; });
    }
    entries.push_back(std::move(in));
  }
  return entries;
}

struct ForeignPack : ::testing::Test {
  static void SetUpTestSuite() { entries_ = new std::vector<PackInput>(ForeignEntries()); }
  static void TearDownTestSuite() { delete entries_; }
  static std::vector<PackInput>* entries_;

  TestGame t;
  Game& g = t.g;
  ScratchDir dir;

  void SetUp() override {
    ASSERT_FALSE(entries_->empty()) << "default pack missing: build the tavlo-assets target";
    WriteFile(dir.File(kPackFileName), EncodePack(*entries_));
    t.p.programFolder = dir.path();
    g.shell.programFolder = dir.path();
    g.shell.makeMissingFiles = true;
  }
  int RedPixels() const {
    return static_cast<int>(
        std::count(g.media.backBuffer.pixels.begin(), g.media.backBuffer.pixels.end(), kRed565));
  }
};
std::vector<PackInput>* ForeignPack::entries_ = nullptr;

// Stakes on one pair, starts the race, and goes on from the result and the
// recap page a second and a half after each shows.
class Player {
 public:
  FrameInput Next(const Rules& r) {
    FrameInput in;
    const RoundState state = r.cycle.roundState;
    if (state != last_) {
      last_ = state;
      inState_ = 0;
      if (state == RoundState::Betting) ++rounds;
    }
    ++inState_;
    if (state == RoundState::Betting) {
      if (inState_ == 5) in.pointer = {rounds * 4 % 15 + 1, 1};
      if (inState_ == 20) in.action = true;
    } else if (state == RoundState::Finished || state == RoundState::Recap) {
      in.action = inState_ == 45;
    }
    return in;
  }
  int rounds = 0;

 private:
  RoundState last_ = RoundState::ToBoard;
  int inState_ = 0;
};

TEST_F(ForeignPack, StartsWithoutAProblemLine) {
  ASSERT_TRUE(StartUp(g)) << g.persist.loadError;
  EXPECT_TRUE(t.p.errors.empty()) << t.p.errors.front();
  ASSERT_TRUE(g.sheets.dataSheet.surface);
  // The red is there to be shown, where the turn's outer rail once was.
  EXPECT_EQ(g.sheets.dataSheet.surface->At(440, 1470), kRed565);
}

// Off the turn, right of the home straight's last rail piece, our own pack
// shows where the rail bends away; a pack without that picture shows
// nothing there. No other piece in front of the horses reaches this view.
TEST_F(ForeignPack, ShowsNothingWhereOurPackBendsTheRail) {
  const struct {
    const char* pack;
    bool drawn;
  } cases[] = {{"foreign", false}, {"default", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    if (c.drawn)
      WriteFile(dir.File(kPackFileName),
                ReadFile(std::string(TAVLO_BINARY_DIR) + "/game/" + kPackFileName));
    TestGame fresh;
    fresh.p.programFolder = dir.path();
    fresh.g.shell.programFolder = dir.path();
    fresh.g.shell.makeMissingFiles = true;
    ASSERT_TRUE(StartUp(fresh.g)) << fresh.g.persist.loadError;
    EXPECT_TRUE(fresh.p.errors.empty()) << fresh.p.errors.front();
    fresh.g.rules.cycle.cameraX = 4600;
    fresh.g.rules.cycle.cameraY = 740;
    ClearBackBuffer(fresh.g, 0x1234);
    DrawTrackFront(fresh.g);
    const auto& px = fresh.g.media.backBuffer.pixels;
    const auto drawn = std::count_if(px.begin(), px.end(), [](uint16_t p) { return p != 0x1234; });
    if (c.drawn)
      EXPECT_GT(drawn, 1000);
    else
      EXPECT_EQ(drawn, 0);
  }
}

class ForeignPackRounds : public ForeignPack, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ForeignPackRounds, NoFrameOfARoundShowsTheSheetsFreeSpace) {
  SeedRandomWith(g.rules.rng, GetParam());
  ASSERT_TRUE(StartUp(g)) << g.persist.loadError;
  Player player;
  Canvas canvas = GameCanvas(g);
  int frame = 0, redFrames = 0, raceFrames = 0;
  while (++frame < 5000 && player.rounds < 2) {
    g.effects.Clear();
    const FrameInput in = player.Next(g.rules);
    ASSERT_TRUE(StepFrame(g.rules, in, g.effects, &g.picture)) << "frame " << frame;
    DrawFrame(canvas, g.rules, g.picture);
    raceFrames += g.rules.cycle.roundState == RoundState::Racing;
    if (const int red = RedPixels(); red > 0 && ++redFrames <= 5)
      ADD_FAILURE() << "frame " << frame << " (camera " << g.rules.cycle.cameraX << ","
                    << g.rules.cycle.cameraY << ") shows " << red << " red pixels";
  }
  EXPECT_EQ(player.rounds, 2) << "the round did not come back to the board";
  EXPECT_GT(raceFrames, 500);
  EXPECT_EQ(redFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ForeignPackRounds, ::testing::Values(7u, 11u, 23u));

// The same areas as the game's own tables see them: every piece it draws
// from data.bmp lies inside one of the areas a pack fills.
TEST(DataSheetAreas, HoldEveryPieceTheRaceSceneDrawsFromData) {
  for (std::span<const content::TrackPiece> list : content::kTrackLists)
    for (const content::TrackPiece& p : list) {
      if (p.sheet != content::PieceSheet::Data) continue;
      const bool inside = std::any_of(std::begin(kDataAreas), std::end(kDataAreas), [&](auto& a) {
        return a.Holds(p.sx, p.sy) && a.Holds(p.sx + p.w - 1, p.sy + p.h - 1);
      });
      EXPECT_TRUE(inside) << "data " << p.sx << "," << p.sy << " " << p.w << "x" << p.h;
    }
}

}  // namespace
}  // namespace tavlo::test
