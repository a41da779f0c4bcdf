// The default pack built with the game: every entry is there, every sheet
// holds the regions the game draws from it, the board cells sit under the
// pointer, and the track joins up wherever the camera can look.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "media/media.h"
#include "pack/pack.h"
#include "shell/game.h"
#include "support/rail_ends.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

constexpr uint16_t kKey = 0x07E0;  // pure green in RGB565

std::string Named(const char* prefix, int n, const char* suffix) {
  std::string s(prefix);
  s += std::to_string(n);
  s += suffix;
  return s;
}

using content::SheetEntry;
using content::SheetId;

// The sheets, our own pack's extra picture, then the sounds in SoundId
// order: the pack's order.
const std::vector<std::string>& EntryNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(content::kSheetEntries.begin(), content::kSheetEntries.end());
    n.emplace_back(content::kBendEntry);
    n.insert(n.end(), content::kSoundEntries.begin() + 1, content::kSoundEntries.end());
    return n;
  }();
  return names;
}

std::string SheetName(SheetId id) { return std::string(SheetEntry(id)); }
std::string HorseSheetName(int h) { return SheetName(content::HorseSheet(h)); }

// For looking at: a 16-bit picture written as a 24-bit bitmap beside the
// test binary.
void WriteViewBmp(const std::vector<uint16_t>& px, int w, int h, const std::string& name) {
  const std::string dir = std::string(TAVLO_BINARY_DIR) + "/asset-views";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream f(dir + "/" + name + ".bmp", std::ios::binary);
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>(i < 4 ? value >> (8 * i) : 0));
  };
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t size = static_cast<uint32_t>(rowBytes * h);
  f.write("BM", 2);
  put(54 + size, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(w), 4);
  put(static_cast<uint32_t>(h), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(size, 4);
  put(0, 16);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint16_t c = px[static_cast<size_t>(y) * w + x];
      f.put(static_cast<char>((c & 31) << 3));
      f.put(static_cast<char>(((c >> 5) & 63) << 2));
      f.put(static_cast<char>((c >> 11) << 3));
    }
    for (int pad = w * 3; pad < rowBytes; ++pad) f.put(0);
  }
}

// The sheets and raw entries are read once through the game's own pack
// reader and sheet loader.
class DefaultPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::TestGame t;
    const PackAccess pack{t.p, std::string(TAVLO_BINARY_DIR) + "/game/" + kPackFileName, {}};
    sheets_ = new std::map<std::string, Sheet>;
    entries_ = new std::map<std::string, std::vector<uint8_t>>;
    for (const std::string& name : EntryNames()) {
      const std::string path = ReadPackEntry(t.p, pack.packPath, name);
      if (path.empty()) continue;
      std::vector<uint8_t> bytes;
      t.p.ReadWholeFile(path, bytes, 64u << 20);
      t.p.DeleteFile(path);
      (*entries_)[name] = bytes;
      if (name.ends_with(".bmp")) (*sheets_)[name] = LoadSheet(pack, t.p, name, kKey);
    }
  }
  static void TearDownTestSuite() {
    delete sheets_;
    delete entries_;
  }
  static const Surface& S(const std::string& name) {
    const Sheet& s = (*sheets_)[name];
    if (!s.surface) {
      static Surface empty;
      ADD_FAILURE() << name << " did not load";
      return empty;
    }
    return *s.surface;
  }
  static std::map<std::string, Sheet>* sheets_;
  static std::map<std::string, std::vector<uint8_t>>* entries_;
};
std::map<std::string, Sheet>* DefaultPack::sheets_ = nullptr;
std::map<std::string, std::vector<uint8_t>>* DefaultPack::entries_ = nullptr;

TEST_F(DefaultPack, HoldsEveryPictureAndSoundAsTheRightKindOfFile) {
  ASSERT_EQ(entries_->size(), EntryNames().size())
      << "pack missing or incomplete: build the tavlo-assets target";
  for (const std::string& name : EntryNames()) {
    SCOPED_TRACE(name);
    const auto& b = entries_->at(name);
    ASSERT_GE(b.size(), 44u);
    if (name.ends_with(".bmp")) {
      EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "BM");
      EXPECT_TRUE(sheets_->at(name).surface);
    } else {
      EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
      EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
      EXPECT_EQ(b[20] | (b[21] << 8), 1) << "PCM";
      EXPECT_EQ(b[34] | (b[35] << 8), 16) << "bits per sample";
    }
  }
}

struct Region {
  std::string sheet;
  int x, y, w, h;
};

std::string SheetOf(content::PieceSheet sheet) { return std::string(content::PieceEntry(sheet)); }

// The board pages and the status bar: they cover the whole view.
const std::vector<Region>& Pages() {
  static const std::vector<Region> pages = {
      {SheetName(SheetId::Back), 0, 0, 496, 348},
      {SheetName(SheetId::Back), 0, 349, 496, 36},
      {SheetName(SheetId::Data), 0, 0, 496, 88},
      {SheetName(SheetId::Data), 0, 89, 496, 246},
  };
  return pages;
}

// Every rectangle the game copies from a sheet: the pages, the race scene's
// track pieces, and the sprites.
const std::vector<Region>& Regions() {
  static const std::vector<Region> regions = [] {
    std::vector<Region> r = Pages();
    for (std::span<const content::TrackPiece> list : content::kTrackLists)
      for (const content::TrackPiece& p : list)
        r.push_back({SheetOf(p.sheet), p.sx, p.sy, p.w, p.h});
    const Region sprites[] = {
        {SheetName(SheetId::Door), 0, 0, 408, 106},   {SheetName(SheetId::Door), 408, 0, 45, 133},
        {SheetName(SheetId::Hand), 0, 105, 100, 21},  {SheetName(SheetId::Text), 0, 0, 160, 60},
        {SheetName(SheetId::Text), 164, 15, 10, 15},  {SheetName(SheetId::Text), 0, 60, 145, 15},
        {SheetName(SheetId::Text), 0, 75, 145, 15},   {SheetName(SheetId::Text), 2, 105, 46, 15},
        {SheetName(SheetId::Text), 50, 105, 78, 15},  {SheetName(SheetId::Num), 4, 0, 320, 40},
        {SheetName(SheetId::Num), 1, 43, 294, 74},    {SheetName(SheetId::Num), 295, 43, 32, 74},
        {SheetName(SheetId::Horse1), 0, 0, 512, 704}, {SheetName(SheetId::Horse6), 0, 0, 512, 704},
    };
    r.insert(r.end(), std::begin(sprites), std::end(sprites));
    return r;
  }();
  return regions;
}

bool Inked(const Surface& s, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (s.At(i, j) != kKey) return true;
  return false;
}

TEST_F(DefaultPack, EverySheetHoldsEveryRegionDrawnFromIt) {
  for (const Region& r : Regions()) {
    SCOPED_TRACE(r.sheet + " " + std::to_string(r.x) + "," + std::to_string(r.y));
    const Surface& s = S(r.sheet);
    ASSERT_GE(s.width, r.x + r.w);
    ASSERT_GE(s.height, r.y + r.h);
    EXPECT_TRUE(Inked(s, r.x, r.y, r.w, r.h));
  }
  // Each small glyph on its own: a missing digit would show as a gap.
  const Surface& text = S(SheetName(SheetId::Text));
  for (int style = 0; style < 4; ++style)
    for (int d = 0; d < 10; ++d)
      EXPECT_TRUE(Inked(text, 16 * d, 15 * style, 16, 15)) << style << " " << d;
  const Surface& num = S(SheetName(SheetId::Num));
  for (int d = 0; d < 10; ++d) EXPECT_TRUE(Inked(num, 4 + 32 * d, 0, 32, 40)) << d;
  for (int h = 1; h <= 6; ++h) {
    EXPECT_TRUE(Inked(num, 1 + 49 * (h - 1), 43, 48, 74)) << h;
    EXPECT_TRUE(Inked(S(SheetName(SheetId::Hand)), 0, 21 * (h - 1), 100, 21)) << h;
  }
}

// Pieces that cover the whole picture behind them must have no see-through
// pixel: a hole would show whatever was drawn before.
TEST_F(DefaultPack, BackgroundsPagesAndStripsAreFullyOpaque) {
  std::vector<Region> opaque = Pages();
  for (const content::TrackPiece& p : content::kTrackBack)
    if (p.art == content::PieceArt::Opaque)
      opaque.push_back({SheetOf(p.sheet), p.sx, p.sy, p.w, p.h});
  for (const Region& r : opaque) {
    const Surface& s = S(r.sheet);
    int holes = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) holes += s.At(x, y) == kKey;
    EXPECT_EQ(holes, 0) << r.sheet << " " << r.x << "," << r.y;
  }
}

// A sprite touching the edge of its cell would be cut off on screen. On the
// home straight (the last row) the rider's back lies along the top edge,
// where the whip-arm overlay above the cell carries it on.
TEST_F(DefaultPack, HorsesStayInsideTheirCells) {
  for (int h = 1; h <= 6; ++h) {
    const Surface& s = S(HorseSheetName(h));
    ASSERT_GE(s.width, 512);
    ASSERT_GE(s.height, 704);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE("horse " + std::to_string(h) + " row " + std::to_string(row) + " col " +
                     std::to_string(col));
        const int x0 = 128 * col, y0 = 88 * row;
        EXPECT_TRUE(Inked(s, x0 + 8, y0 + 8, 112, 72));
        if (row < 7) {
          EXPECT_FALSE(Inked(s, x0, y0, 128, 1));
        }
        EXPECT_FALSE(Inked(s, x0, y0, 1, 88));
        EXPECT_FALSE(Inked(s, x0 + 127, y0, 1, 88));
      }
  }
}

// The driving overlay of each gait column, as the race draws it; and, by
// column, a nudge of three pixels away from where the rider is, which must
// leave it detached.
using content::kDriveOverlays;
struct Nudge {
  int x, y;
};
constexpr Nudge kAway[4] = {{0, -3}, {3, 0}, {0, -3}, {0, -3}};

// Whether some opaque pixel of the overlay, placed at (dx, dy) from the
// horse's home-straight cell, lies on or beside (8-neighbour) an opaque
// pixel of that cell. The overlay sits above and behind the rider, where
// no part of the horse reaches, so the figure it meets is the rider.
bool OverlayMeetsRider(const Surface& horse, const Surface& hand, int h, int col, int dx, int dy) {
  const content::DriveOverlay& o = kDriveOverlays[static_cast<size_t>(col)];
  const int hy = 21 * (h - 1);
  auto rider = [&](int x, int y) {
    return x >= 0 && x < 128 && y >= 0 && y < 88 && horse.At(128 * col + x, 616 + y) != kKey;
  };
  for (int j = 0; j < o.h; ++j)
    for (int i = 0; i < o.w; ++i) {
      if (hand.At(o.sx + i, hy + j) == kKey) continue;
      for (int v = -1; v <= 1; ++v)
        for (int u = -1; u <= 1; ++u)
          if (rider(dx + i + u, dy + j + v)) return true;
    }
  return false;
}

// Composes the driven horses as the race draws them, for looking at: a row
// per horse, a column per gait frame, with room above each cell for the arm.
void DumpDrivenHorses(const Surface& hand, const std::function<const Surface&(int)>& horse) {
  const int cw = 130, ch = 114;
  std::vector<uint16_t> px(static_cast<size_t>(4 * cw) * 6 * ch, 0x4A89);
  auto put = [&](int x, int y, uint16_t c) {
    if (c != kKey) px[static_cast<size_t>(y) * 4 * cw + x] = c;
  };
  for (int h = 1; h <= 6; ++h)
    for (int col = 0; col < 4; ++col) {
      const int ox = cw * col + 1, oy = ch * (h - 1) + 25;
      for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 128; ++x) put(ox + x, oy + y, horse(h).At(128 * col + x, 616 + y));
      const content::DriveOverlay& o = kDriveOverlays[static_cast<size_t>(col)];
      for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x)
          put(ox + o.dx + x, oy + o.dy + y, hand.At(o.sx + x, 21 * (h - 1) + y));
    }
  WriteViewBmp(px, 4 * cw, 6 * ch, "driven-horses");
}

TEST_F(DefaultPack, WhipArmJoinsTheRiderInEveryGaitFrame) {
  const Surface& hand = S(SheetName(SheetId::Hand));
  ASSERT_GE(hand.width, 100);
  ASSERT_GE(hand.height, 126);
  for (int h = 1; h <= 6; ++h) {
    const Surface& horse = S(HorseSheetName(h));
    ASSERT_GE(horse.height, 704);
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE("horse " + std::to_string(h) + " column " + std::to_string(128 * col));
      const content::DriveOverlay& o = kDriveOverlays[static_cast<size_t>(col)];
      EXPECT_TRUE(Inked(hand, o.sx, 21 * (h - 1), o.w, o.h));
      EXPECT_TRUE(OverlayMeetsRider(horse, hand, h, col, o.dx, o.dy));
      // A few pixels of gap must show, not only a far-off arm.
      EXPECT_FALSE(
          OverlayMeetsRider(horse, hand, h, col, o.dx + kAway[col].x, o.dy + kAway[col].y));
    }
  }
  DumpDrivenHorses(hand, [&](int h) -> const Surface& { return S(HorseSheetName(h)); });
}

// The pointer rectangles in screen pixels; the board body is drawn at world
// y 103 from sheet y 89, and the screen shows the picture stretched by
// 640/496 across and 1.25 down.
TEST_F(DefaultPack, BoardCellsLieUnderThePointerRectangles) {
  const auto& columns = content::kBoardColumns;
  const auto& rows = content::kBoardRows;
  const Surface& data = S(SheetName(SheetId::Data));
  auto at = [&](double sx, double sy) {
    const int bx = static_cast<int>(sx * content::kBackWidth / content::kScreenWidth);
    const int by = static_cast<int>(sy * content::kBackHeight / content::kScreenHeight);
    return data.At(bx, by - 103 + 89);
  };
  const double row1 = (rows[1].lo + rows[1].hi) / 2.0;
  const uint16_t cell = at((columns[1].lo + columns[1].hi) / 2.0, row1);
  const uint16_t border = at(columns[1].hi + 0.5, row1);
  ASSERT_NE(cell, border);
  for (size_t r = 1; r <= 5; ++r)
    for (size_t c = 1; r + c <= 6; ++c) {
      SCOPED_TRACE("cell row " + std::to_string(r) + " column " + std::to_string(c));
      const double cx = (columns[c].lo + columns[c].hi) / 2.0, cy = (rows[r].lo + rows[r].hi) / 2.0;
      EXPECT_EQ(at(cx, cy), cell);
      // Well inside each corner too, so a shifted or shrunken cell shows.
      EXPECT_EQ(at(columns[c].lo + 2, rows[r].lo + 2), cell);
      EXPECT_EQ(at(columns[c].hi - 2, rows[r].hi - 2), cell);
      // The gap to the right and the first row of the gap below, where there
      // is a neighbour. (Row 5's cell is painted up from where its odds are
      // drawn, five picture rows above its pointer rectangle, so only the
      // top of the gap above it is border.)
      if (r + c + 1 <= 6) {
        EXPECT_EQ(at((columns[c].hi + columns[c + 1].lo) / 2.0 + 0.5, cy), border);
      }
      if (r + 1 + c <= 6) {
        EXPECT_EQ(at(cx, rows[r].hi + 0.5), border);
      }
    }
}

// --- the race track composed from the race scene's tables ---

struct Piece {
  std::string sheet;
  int sx, sy, w, h, wx, wy;
  content::CameraWindow when;
  bool screenY;  // y is a picture y, not a world y
};

// The race scene's pieces, back then front, in drawing order. The gate
// doors are shown open (camera past the gate).
const std::vector<Piece>& TrackPieces() {
  static const std::vector<Piece> pieces = [] {
    std::vector<Piece> out;
    auto add = [&out](const content::TrackPiece& p, int sxOffset) {
      out.push_back(
          {SheetOf(p.sheet), p.sx + sxOffset, p.sy, p.w, p.h, p.x, p.y, p.when, p.screenY});
    };
    for (const content::TrackPiece& p : content::kTrackBack) add(p, 0);
    for (size_t i = 0; i < content::kTrackFront.size(); ++i)
      add(content::kTrackFront[i], i < content::kDoorCount ? content::kDoorsOpen : 0);
    return out;
  }();
  return pieces;
}

// The 496 x 349 view above the status bar, as the race scene composes it.
struct View {
  int cx, cy;
  std::vector<uint16_t> px;
  uint16_t At(int wx, int wy) const { return px[static_cast<size_t>(wy - cy) * 496 + (wx - cx)]; }
};

constexpr int kTolerance = 4;  // a sloping rail may step at a seam

class Track : public DefaultPack {
 protected:
  View Compose(int cx, int cy, const std::vector<Piece>& pieces = TrackPieces()) {
    View v{cx, cy, std::vector<uint16_t>(496 * 349)};
    const Surface& back = S(SheetName(SheetId::Back));
    for (int y = 0; y < 349; ++y)
      for (int x = 0; x < 496; ++x)
        v.px[static_cast<size_t>(y) * 496 + x] = back.At(x, std::min(y, 347));
    for (const Piece& p : pieces) {
      if (!p.when.Holds(cx, cy)) continue;
      const Surface& s = S(p.sheet);
      const int dx = p.wx - cx, dy = p.screenY ? p.wy : p.wy - cy;
      for (int j = 0; j < p.h; ++j)
        for (int i = 0; i < p.w; ++i) {
          const int x = dx + i, y = dy + j;
          if (x < 0 || x >= 496 || y < 0 || y >= 349) continue;
          const uint16_t c = s.At(p.sx + i, p.sy + j);
          if (c != kKey) v.px[static_cast<size_t>(y) * 496 + x] = c;
        }
    }
    return v;
  }

  static bool Differ(uint16_t a, uint16_t b) {
    auto d = [](int u, int w) { return std::abs(u - w); };
    return d(a >> 11, b >> 11) > 2 || d((a >> 5) & 63, (b >> 5) & 63) > 4 || d(a & 31, b & 31) > 2;
  }

  // Pixels that change across the line x = wx (between columns wx - 1 and
  // wx) from y0 to y1; a seam where both sides agree changes almost none.
  static int BreaksAcrossColumn(const View& v, int wx, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += Differ(v.At(wx - 1, y), v.At(wx, y));
    return n;
  }
  static int BreaksAcrossRow(const View& v, int wy, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Differ(v.At(x, wy - 1), v.At(x, wy));
    return n;
  }

  // In the turn the rail and the flower beds cross piece edges at all
  // angles, so an edge joins when it breaks the picture no more than the
  // lines just beside it do.
  static bool Joins(const View& v, bool column, int at, int from, int to) {
    auto breaks = [&](int line) {
      return column ? BreaksAcrossColumn(v, line, from, to) : BreaksAcrossRow(v, line, from, to);
    };
    int beside = 0;
    for (int d = 2; d <= 6; ++d) beside = std::max({beside, breaks(at - d), breaks(at + d)});
    return breaks(at) <= beside + kTolerance;
  }

  static void Dump(const View& v, const std::string& name) { WriteViewBmp(v.px, 496, 349, name); }
};

TEST_F(Track, OutStraightJoinsAtEvery512PixelStep) {
  Dump(Compose(400, 0), "gate");
  for (int seam = 1008; seam <= 4592; seam += 512) {
    const View v = Compose(seam - 248, 0);
    Dump(v, Named("out-", seam, ""));
    EXPECT_LE(BreaksAcrossColumn(v, seam, 0, 349), kTolerance) << "seam at x " << seam;
  }
}

TEST_F(Track, HomeStraightJoinsAtEvery512PixelStepAndAtTheFinish) {
  for (int seam = 8; seam <= 4616; seam += 512) {
    const int cx = std::clamp(seam - 248, 0, 4592);
    const View v = Compose(cx, 740);
    Dump(v, Named("home-", seam, ""));
    EXPECT_LE(BreaksAcrossColumn(v, seam, 740, 1089), kTolerance) << "seam at x " << seam;
  }
  // Where the outer rail's first piece meets its repeat.
  const View v = Compose(4450, 740);
  EXPECT_LE(BreaksAcrossColumn(v, 4616, 740, 1089), kTolerance);
}

// Off the turn the camera drops to the home straight: from (4600, 600 or a
// few pixels more, where the lowest horse took it) down and left by 5 a
// frame to y 740, then left along the straight. The outer rail comes into
// view where it bends away into the turn; at none of these positions may
// its bar stop inside the picture.
TEST_F(Track, OuterRailHasNoEndInThePictureOffTheTurnAndDownTheStraight) {
  std::vector<std::array<int, 2>> cameras;
  for (int overshoot = 0; overshoot < 15; ++overshoot) {
    int cx = 4600, cy = 600 + overshoot;
    for (; cy < 740; cx -= 5, cy += 5) cameras.push_back({cx, cy});
    for (; cx > 4140; cx -= 25) cameras.push_back({cx, 740});
  }
  for (int cx = 4140; cx >= 0; cx -= 5) cameras.push_back({cx, 740});
  const Surface& data = S(SheetName(SheetId::Data));
  // The bar's white, from the straight's first rail piece (bar top at 1063).
  const uint16_t white = data.At(100, 1797 + 31);
  int railInView = 0;
  for (const auto& [cx, cy] : cameras) {
    const View v = Compose(cx, cy);
    auto isBar = [&](int x, int y) { return v.px[static_cast<size_t>(y) * 496 + x] == white; };
    const int top = std::max(0, 1000 - cy);  // below the home straight's inner rail
    bool any = false;
    for (int y = top; y < 349 && !any; ++y)
      for (int x = 0; x < 496 && !any; ++x) any = isBar(x, y);
    railInView += any;
    for (const test::RailEnd& e : test::RailEndsInside(496, 349, top, isBar))
      ADD_FAILURE() << "the rail stops at world " << cx + e.x << "," << cy + e.y << " seen from "
                    << cx << "," << cy;
  }
  EXPECT_GT(railInView, 100);
  Dump(Compose(4475, 725), "turn-exit");
  Dump(Compose(4435, 740), "turn-exit-home");
}

TEST_F(Track, TurnPiecesJoin) {
  struct Edge {
    int cx, cy;
    bool column;  // a vertical edge at x = at, else a horizontal one at y = at
    int at, from, to;
  };
  const Edge edges[] = {
      {4400, 40, true, 4592, 222, 389},     // rail into the turn | turn rail
      {4400, 150, true, 4592, 364, 499},    // infield | turn rail
      {4460, 600, true, 4592, 600, 949},    // infield | turn, and the home strip over it
      {4600, 300, false, 406, 4600, 4784},  // the two turn rails
      {4600, 400, false, 546, 4600, 4784},  // front rail | back turn piece
      {4600, 500, false, 686, 4600, 4778},
      {4460, 150, false, 364, 4460, 4592},  // rail into the turn | infield
      {4460, 400, false, 552, 4460, 4592},
      {4460, 600, false, 740, 4460, 4778},  // turn | home strip
  };
  for (const Edge& e : edges) {
    const View v = Compose(e.cx, e.cy);
    Dump(v, Named("turn-", e.cx, "-") + std::to_string(e.cy));
    EXPECT_TRUE(Joins(v, e.column, e.at, e.from, e.to))
        << (e.column ? "x " : "y ") << e.at << " seen from " << e.cx << "," << e.cy;
  }
}

// The seam check itself must see a strip that is out of line.
TEST_F(Track, SeamCheckCatchesAMisplacedRail) {
  std::vector<Piece> shifted = TrackPieces();
  for (Piece& p : shifted)
    if (p.sy == 672 && p.wx == 1520) p.wy += 15;
  EXPECT_GT(BreaksAcrossColumn(Compose(1272, 0, shifted), 1520, 0, 349), kTolerance);
  std::vector<Piece> turned = TrackPieces();
  for (Piece& p : turned)
    if (p.sx == 187 && p.sy == 1413) p.wx += 6;
  EXPECT_FALSE(Joins(Compose(4600, 300, turned), false, 406, 4600, 4784));
}

// The 16-bit samples of a mono wave entry.
std::vector<int> Samples(const std::vector<uint8_t>& b) {
  size_t at = 12, data = 0, size = 0;
  while (at + 8 <= b.size()) {
    const size_t n =
        b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (static_cast<size_t>(b[at + 7]) << 24);
    if (std::memcmp(&b[at], "data", 4) == 0) {
      data = at + 8;
      size = std::min(n, b.size() - data);
      break;
    }
    at += 8 + n + (n & 1);
  }
  std::vector<int> s(size / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(b[data + 2 * i] | (b[data + 2 * i + 1] << 8));
  return s;
}

TEST_F(DefaultPack, GallopLoopHasNoJumpAtItsSeam) {
  const std::vector<int> s = Samples(entries_->at(std::string(content::kSoundEntries.back())));
  ASSERT_GT(s.size(), 1000u);
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
  const int usualStep = steps[steps.size() * 9 / 10];
  EXPECT_LE(std::abs(s.front() - s.back()), usualStep) << "jump where the loop wraps";
  EXPECT_LE(std::abs(s.front()), usualStep);
  EXPECT_LE(std::abs(s.back()), usualStep);
  // Centred on zero: an offset would only take headroom from the mix.
  double sum = 0;
  for (int v : s) sum += v;
  EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 0.001 * 32768) << "a DC offset";
}

// The start sound is the only cue between the gates opening and the gallop
// loop near the turn, about ten seconds later at race pace: after the crash
// the crowd must carry that whole stretch, then fade out rather than stop.
TEST_F(DefaultPack, StartSoundCarriesTheOutStraightAndFadesOut) {
  const std::vector<int> s = Samples(entries_->at("start_sound.wav"));
  constexpr size_t kRate = 22050;
  ASSERT_GT(s.size(), kRate);
  auto rms = [&](double from, double to) {
    const size_t a = std::min(s.size(), static_cast<size_t>(from * kRate));
    const size_t b = std::min(s.size(), static_cast<size_t>(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
  };
  const double crash = rms(0, 0.15);
  EXPECT_GT(crash, 1000) << "no gate crash at the start";
  // Heard in every second of the straight, with no dip to silence.
  for (double t = 0.5; t < 8.5; t += 0.5) EXPECT_GT(rms(t, t + 0.5), 1000) << "quiet at " << t;
  const double held = rms(4, 8);
  EXPECT_LT(rms(10, 10.5), held * 0.6) << "does not fade as the gallop takes over";
  const double tail = rms(static_cast<double>(s.size()) / kRate - 0.2, 1e9);
  EXPECT_LT(tail, held * 0.1) << "stops instead of fading out";
}

}  // namespace
}  // namespace tavlo
