/*
 * Replaces the game's picture sheets with ones in which each region is filled with a single colour
 * code, so a test can tell from a drawn pixel which region it came from. Plans lists the
 * rectangles, Catalogue gives them codes and paints the surfaces once, and UseSyntheticSheets
 * copies those into a game. After drawing, RegionAt and Extent read the back buffer through the
 * same codes. The order of the plans decides the codes, so reordering them changes the hashes of
 * golden frames.
 */
#include "support/synthetic_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "content/content.h"

namespace tavlo::test {

namespace {

struct Area {
  int16_t x, y, w, h;
  bool painted = true;  // false: only keeps its turn in the numbering
};

// Width and height must cover all areas, as painting writes to the surface at their coordinates.
struct SheetPlan {
  std::string name;
  int16_t width, height;
  std::vector<Area> areas;  // painted in order: a later one overwrites
};

// A painted area with its code. The name is the sheet's name and the area's top left corner, such
// as "data 486,1797".
struct Region {
  std::string name;
  size_t sheet;
  Area area;
  uint16_t code;
};

// The index of each sheet in the plans, in load order.
enum : size_t {
  kBack,
  kData,
  kHorse1,
  // Leaves room for six horse sheets, of which only the first has a name: horse h is at kHorse1 +
  // h - 1.
  kHand = kHorse1 + 6,
  kNum,
  kText,
  kDoor,
  kBend,
  kSheetCount
};

// Codes go in plan order, and the golden frames' hashes are made of them. So
// that a change to the tables changes a golden frame only where its picture
// changes, a rectangle the game no longer draws from keeps its turn in the
// numbering and hands its code on to the region that took its place, and a
// region added since takes a code after all the others.
struct Retired {
  // The successor is given by region name, and its area must come later in the plans than the
  // retired one.
  size_t sheet;
  Area area;
  const char* successor;
};
const Retired kRetired[] = {
    {kData, {385, 1435, 127, 78, false}, "bend 0,0"},  // the rail bend, now a sheet of its own
};
const char* const kAddedLater[] = {"data 486,1797"};  // the rail left of its end post

std::vector<SheetPlan> Plans() {
  std::vector<SheetPlan> p(kSheetCount);
  p[kBack] = {"back", 496, 385, {{0, 0, 496, 349}, {0, 349, 496, 36}}};
  // The board pages, then every track piece's rectangle once, by sheet row.
  p[kData] = {"data", 512, 2374, {{0, 0, 496, 88}, {0, 89, 496, 246}}};
  std::vector<Area> pieces;
  for (std::span<const content::TrackPiece> list : content::kTrackLists)
    for (const content::TrackPiece& t : list)
      if (t.sheet == content::PieceSheet::Data) pieces.push_back({t.sx, t.sy, t.w, t.h});
  // Added before the sort, so a retired rectangle takes its old place among the rows.
  for (const Retired& r : kRetired)
    if (r.sheet == kData) pieces.push_back(r.area);
  auto byRow = [](const Area& l, const Area& r) {
    return std::tie(l.y, l.x, l.w, l.h) < std::tie(r.y, r.x, r.w, r.h);
  };
  auto same = [](const Area& l, const Area& r) {
    return std::tie(l.y, l.x, l.w, l.h) == std::tie(r.y, r.x, r.w, r.h);
  };
  // The track lists may use a rectangle more than once. Sorting brings equal ones together for
  // unique, and makes the codes independent of the order of the lists.
  std::sort(pieces.begin(), pieces.end(), byRow);
  pieces.erase(std::unique(pieces.begin(), pieces.end(), same), pieces.end());
  p[kData].areas.insert(p[kData].areas.end(), pieces.begin(), pieces.end());
  for (size_t h = 1; h <= 6; ++h) {
    SheetPlan& s = p[kHorse1 + h - 1];
    s = {"m" + std::to_string(h), 512, 704, {}};
    // Eight rows of four 128 by 88 pictures fill the 512 by 704 sheet exactly.
    for (int16_t row = 0; row < 8; ++row)
      for (int16_t col = 0; col < 4; ++col)
        s.areas.push_back({int16_t(col * 128), int16_t(row * 88), 128, 88});
  }
  p[kHand] = {"hand", 100, 126, {}};
  // One row of overlays per horse, 21 pixels apart: 6 * 21 gives the sheet's height of 126.
  for (int16_t h = 0; h < 6; ++h)
    for (const content::DriveOverlay& o : content::kDriveOverlays)
      p[kHand].areas.push_back({o.sx, int16_t(21 * h), o.w, o.h});
  p[kNum] = {"num", 327, 117, {}};
  for (int16_t d = 0; d < 10; ++d) p[kNum].areas.push_back({int16_t(4 + 32 * d), 0, 32, 40});
  // The 48 pixel wide areas start 49 apart, leaving one column between neighbours.
  for (int16_t x : {1, 50, 99, 148, 197, 246}) p[kNum].areas.push_back({x, 43, 48, 74});
  p[kNum].areas.push_back({295, 43, 32, 74});
  p[kText] = {"text", 174, 120, {}};
  for (int16_t s = 0; s < 4; ++s)
    for (int16_t d = 0; d < 10; ++d)
      p[kText].areas.push_back({int16_t(16 * d), int16_t(15 * s), 16, 15});
  for (Area a : {Area{164, 15, 10, 15}, Area{0, 60, 145, 15}, Area{0, 75, 145, 15},
                 Area{2, 105, 46, 15}, Area{50, 105, 78, 15}})
    p[kText].areas.push_back(a);
  p[kDoor] = {"door", 453, 133, {}};
  // Twelve areas of 34 columns end at 408, where the wider last one begins.
  for (int16_t i = 0; i < 12; ++i) p[kDoor].areas.push_back({int16_t(34 * i), 0, 34, 106});
  p[kDoor].areas.push_back({408, 0, 45, 133});
  p[kBend] = {"bend", 0, 0, {}};
  for (const content::TrackPiece& t : content::kTrackFront)
    if (t.sheet == content::PieceSheet::Bend) {
      // The size comes from the track table, so this sheet follows a change made there.
      p[kBend].width = static_cast<int16_t>(t.sx + t.w);
      p[kBend].height = static_cast<int16_t>(t.sy + t.h);
      p[kBend].areas.push_back({t.sx, t.sy, t.w, t.h});
    }
  return p;
}

// Plans() fills the first member before the constructor body runs, and the body builds the rest
// from it.
struct Catalogue {
  std::vector<SheetPlan> plans = Plans();
  std::vector<Region> regions;
  std::map<std::string, size_t> byName;
  std::map<uint16_t, size_t> byCode;
  std::vector<Surface> surfaces;  // painted once, copied into each game

  Catalogue() {
    // Spread codes over the 16-bit range so that frames written out as
    // pictures show distinct colours; an odd multiplier keeps them unique.
    uint32_t next = 1;
    auto nextCode = [&next] {
      for (;;) {
        // The first three values are 40503, 15470 and 55973. None repeats until the counter has
        // run through all 65536.
        const auto c = static_cast<uint16_t>((next++ * 40503u) & 0xFFFFu);
        // The key has to be skipped, or a region painted with it would be transparent.
        if (c != 0 && c != kSheetKey) return c;
      }
    };
    auto nameOf = [](const SheetPlan& plan, const Area& a) {
      return plan.name + " " + std::to_string(a.x) + "," + std::to_string(a.y);
    };
    std::map<std::string, uint16_t> handedOn;  // successor's name -> code
    std::vector<size_t> later;
    for (size_t s = 0; s < plans.size(); ++s)
      for (const Area& a : plans[s].areas) {
        // A retired area uses up a code without becoming a region. The code waits under the
        // successor's name until that area is reached: "data 385,1435" passes its code to "bend
        // 0,0".
        if (!a.painted) {
          const uint16_t code = nextCode();
          for (const Retired& r : kRetired)
            if (r.sheet == s && nameOf(plans[s], r.area) == nameOf(plans[s], a))
              handedOn[r.successor] = code;
          continue;
        }
        Region r{nameOf(plans[s], a), s, a, 0};
        if (auto it = handedOn.find(r.name); it != handedOn.end())
          r.code = it->second;
        else if (std::find(std::begin(kAddedLater), std::end(kAddedLater), r.name) !=
                 std::end(kAddedLater))
          later.push_back(regions.size());
        else
          r.code = nextCode();
        regions.push_back(r);
      }
    for (size_t i : later) regions[i].code = nextCode();
    for (size_t i = 0; i < regions.size(); ++i) {
      // Areas with the same corner on one sheet share a name, and the last one is then found by
      // it. Codes differ, so byCode keeps them all.
      byName[regions[i].name] = i;
      byCode[regions[i].code] = i;
    }
    // Painted in plan order, so that a later area overwrites.
    for (size_t s = 0; s < plans.size(); ++s) {
      const SheetPlan& plan = plans[s];
      Surface surf;
      surf.width = plan.width;
      surf.height = plan.height;
      // What no area covers keeps the key and is not drawn.
      surf.pixels.assign(static_cast<size_t>(plan.width) * plan.height, kSheetKey);
      surf.keyed = true;
      surf.colorKey = kSheetKey;
      for (const Region& r : regions) {
        if (r.sheet != s) continue;
        for (int y = r.area.y; y < r.area.y + r.area.h; ++y)
          for (int x = r.area.x; x < r.area.x + r.area.w; ++x) surf.At(x, y) = r.code;
      }
      surfaces.push_back(std::move(surf));
    }
  }
};

const Catalogue& TheCatalogue() {
  // Built on the first call and shared by all later ones.
  static const Catalogue c;
  return c;
}

Sheet& SheetSlot(Game& g, size_t index) {
  Sheets& s = g.sheets;
  switch (index) {
    case kBack:
      return s.backSheet;
    case kData:
      return s.dataSheet;
    case kHand:
      return s.handSheet;
    case kNum:
      return s.numSheet;
    case kText:
      return s.textSheet;
    case kDoor:
      return s.doorSheet;
    case kBend:
      return s.bendSheet;
    default:
      // Horse sheets count from 1 here: index kHorse1 gives horseSheets[1], and kHorse1 + 5 gives
      // horseSheets[6].
      return s.horseSheets[index - kHorse1 + 1];
  }
}

const Region& Named(const std::string& name) {
  const Catalogue& c = TheCatalogue();
  auto it = c.byName.find(name);
  if (it == c.byName.end()) {
    ADD_FAILURE() << "no synthetic region named \"" << name << "\"";
    // Static because a reference to it is returned. Its empty name lets a caller notice the miss.
    static const Region none{"", 0, {0, 0, 0, 0}, 0};
    return none;
  }
  return c.regions[it->second];
}

}  // namespace

void UseSyntheticSheets(Game& g) {
  const Catalogue& c = TheCatalogue();
  for (size_t i = 0; i < c.surfaces.size(); ++i) {
    Sheet& sheet = SheetSlot(g, i);
    // Each game gets its own copy, so MakeTransparent in one test leaves the catalogue and other
    // games unchanged.
    sheet.surface = std::make_shared<Surface>(c.surfaces[i]);
    sheet.width = static_cast<int16_t>(c.surfaces[i].width);
    sheet.height = static_cast<int16_t>(c.surfaces[i].height);
  }
  // A back buffer that exists already is kept with what is drawn on it.
  if (!g.media.hasBackBuffer) MakeBackBuffer(g);
}

void MakeBackBuffer(Game& g, uint16_t fill) {
  Surface& b = g.media.backBuffer;
  b.width = 496;
  b.height = 384;
  b.pixels.assign(496u * 384u, fill);
  g.media.backWidth = 496;
  g.media.backHeight = 384;
  g.media.hasBackBuffer = true;
}

void ClearBackBuffer(Game& g, uint16_t fill) {
  std::fill(g.media.backBuffer.pixels.begin(), g.media.backBuffer.pixels.end(), fill);
}

uint16_t CodeOf(const std::string& region) { return Named(region).code; }

std::string RegionAt(const Game& g, int x, int y) {
  const Surface& b = g.media.backBuffer;
  // "?" means a point outside the buffer, while "" means a pixel inside it that has no region's
  // code.
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return "?";
  const Catalogue& c = TheCatalogue();
  auto it = c.byCode.find(b.At(x, y));
  return it == c.byCode.end() ? "" : c.regions[it->second].name;
}

// Gives the smallest box around the region's visible pixels and their number. Where something
// covers part of it, n is less than the box's area.
std::string Extent(const Game& g, const std::string& region) {
  const uint16_t code = CodeOf(region);
  const Surface& b = g.media.backBuffer;
  int left = b.width, top = b.height, right = -1, bottom = -1, n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (b.At(x, y) != code) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      ++n;
    }
  if (n == 0) return "none";
  return "x " + std::to_string(left) + ".." + std::to_string(right) + " y " + std::to_string(top) +
         ".." + std::to_string(bottom) + " n " + std::to_string(n);
}

// The text Extent gives for a fully visible rectangle: Box(10, 20, 4, 3) is "x 10..13 y 20..22 n
// 12".
std::string Box(int x, int y, int w, int h) {
  return "x " + std::to_string(x) + ".." + std::to_string(x + w - 1) + " y " + std::to_string(y) +
         ".." + std::to_string(y + h - 1) + " n " + std::to_string(w * h);
}

void MakeTransparent(Game& g, const std::string& region) {
  const Region& r = Named(region);
  if (r.name.empty()) return;
  // UseSyntheticSheets must have run before, since the sheet's surface is used without a check.
  Surface& s = *SheetSlot(g, r.sheet).surface;
  for (int y = r.area.y; y < r.area.y + r.area.h; ++y)
    for (int x = r.area.x; x < r.area.x + r.area.w; ++x) s.At(x, y) = kSheetKey;
}

uint64_t HashPixels(const Surface& s) {
  uint64_t h = 1469598103934665603ULL;
  // Each pixel goes in low byte first, so the hash doesn't depend on the machine's byte order.
  // Width and height are not part of it.
  for (uint16_t p : s.pixels) {
    h = (h ^ (p & 0xFFu)) * 1099511628211ULL;
    h = (h ^ (p >> 8)) * 1099511628211ULL;
  }
  return h;
}

}  // namespace tavlo::test
