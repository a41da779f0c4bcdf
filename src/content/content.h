// What the pack holds and where the game puts it on the screen: the entry
// names, the pair order, the board cells, the track pieces of the race scene,
// the horses' places at the gate and the screen geometry. The game, the asset
// generator and the tests all read these tables, so a piece moved here moves
// everywhere. Depends on nothing but the standard library, so every layer and
// every tool can include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavlo::content {

// --- screen geometry ---
// Every frame is drawn into the back buffer and stretched onto the screen.
constexpr int16_t kBackWidth = 496;
constexpr int16_t kBackHeight = 384;
constexpr int16_t kScreenWidth = 640;
constexpr int16_t kScreenHeight = 480;
constexpr int16_t kScreenBits = 16;
constexpr int32_t kFramesPerSecond = 30;
// Back-buffer rows from here down hold the status bar, which does not move
// with the camera; the view above it is 349 rows high.
constexpr int16_t kStatusBarTop = 349;
constexpr int16_t kStatusBarHeight = 36;

// --- pack entries ---
// The twelve sheets, in load order.
enum class SheetId : uint8_t {
  Back,
  Data,
  Horse1,
  Horse2,
  Horse3,
  Horse4,
  Horse5,
  Horse6,
  Hand,
  Num,
  Text,
  Door,
};
constexpr size_t kSheetCount = 12;
constexpr std::array<std::string_view, kSheetCount> kSheetEntries{
    "back.bmp", "data.bmp", "m1.bmp",   "m2.bmp",  "m3.bmp",   "m4.bmp",
    "m5.bmp",   "m6.bmp",   "hand.bmp", "num.bmp", "text.bmp", "door.bmp"};
constexpr std::string_view SheetEntry(SheetId id) { return kSheetEntries[static_cast<size_t>(id)]; }
// One picture more that only our own pack holds: the outer rail where it
// bends away into the turn. A pack made by anyone else has no such entry
// and shows nothing there; its absence is no problem.
constexpr std::string_view kBendEntry = "bend.bmp";
// The sheet of horse 1..6.
constexpr SheetId HorseSheet(int horse) {
  return static_cast<SheetId>(static_cast<int>(SheetId::Horse1) + horse - 1);
}

// The sounds by SoundId, numbered from 1 (entry 0 is empty): the fifteen
// pair announcements in PairIndex order, then the cues.
constexpr size_t kSoundCount = 21;
constexpr std::array<std::string_view, kSoundCount + 1> kSoundEntries{
    "",         "1-6.wav",     "1-5.wav",   "1-4.wav",         "1-3.wav",
    "1-2.wav",  "2-6.wav",     "2-5.wav",   "2-4.wav",         "2-3.wav",
    "3-6.wav",  "3-5.wav",     "3-4.wav",   "4-6.wav",         "4-5.wav",
    "5-6.wav",  "prepare.wav", "start.wav", "start_sound.wav", "win.wav",
    "bite.wav", "horseRun.wav"};
constexpr size_t kPairSoundCount = 15;  // entries 1..15 announce the pairs

// --- pairs and the board ---
// The two horses of each PairIndex 1..15, smaller first; entry 0 is no pair.
struct HorsePairEntry {
  int16_t first, second;
};
constexpr HorsePairEntry kPairHorses[16] = {{0, 0}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},
                                            {2, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 6}, {3, 5},
                                            {3, 4}, {4, 6}, {4, 5}, {5, 6}};

// Board cells in screen pixels, half-open, by row and by column 1..5; the
// gaps between them belong to no cell. Row r holds the pairs whose smaller
// horse is r, in columns 1 to 6 - r.
struct Span {
  int32_t lo, hi;
};
constexpr std::array<Span, 6> kBoardColumns{
    {{0, 0}, {45, 126}, {128, 209}, {210, 291}, {293, 374}, {375, 456}}};
constexpr std::array<Span, 6> kBoardRows{
    {{0, 0}, {202, 237}, {240, 275}, {277, 311}, {314, 349}, {357, 385}}};

// Where each pair's odds stand on the board page, by PairIndex: right edge
// and top, in board-page pixels (entry 0 unused).
struct FigurePoint {
  int16_t x, y;
};
constexpr FigurePoint kBoardFigures[16] = {
    {0, 0},     {96, 162},  {161, 162}, {224, 162}, {288, 162}, {352, 162}, {96, 192},  {161, 192},
    {224, 192}, {288, 192}, {96, 222},  {161, 222}, {224, 222}, {96, 251},  {161, 251}, {96, 281}};

// --- the gate ---
// The horses' start points, horse 1..6 (entry 0 unused): world x, screen y.
struct GatePoint {
  int16_t x, y;
};
constexpr std::array<GatePoint, 7> kGate{
    {{0, 0}, {513, 236}, {545, 207}, {577, 177}, {609, 148}, {641, 118}, {673, 89}}};

// --- the race ---
// The rider's driving arm on the home straight, by gait column: its cell on
// the hand sheet (row 21 * (horse - 1)) and its offset from the horse's cell.
struct DriveOverlay {
  int16_t column, sx, w, h, dx, dy;
};
constexpr std::array<DriveOverlay, 4> kDriveOverlays{{
    {0, 0, 30, 15, 36, -15},
    {128, 31, 16, 7, 80, 8},
    {256, 47, 38, 8, 56, -6},
    {384, 86, 14, 21, 48, -21},
}};

// --- the track pieces of the race scene ---
// Camera conditions, inclusive. They only spare draws that would be clipped
// away, except for the home-straight strip at 4104 (see the table).
struct CameraWindow {
  int32_t minX, maxX, minY, maxY;
  constexpr bool Holds(int32_t cx, int32_t cy) const {
    return cx >= minX && cx <= maxX && cy >= minY && cy <= maxY;
  }
};
constexpr int32_t kNone = 1 << 30;
constexpr CameraWindow OutStraight(int32_t lo, int32_t hi) { return {lo, hi, -kNone, 348}; }
constexpr CameraWindow HomeStraight(int32_t hi) { return {-kNone, hi, 392, kNone}; }

enum class PieceSheet : uint8_t { Data, Door, Bend };
// The pack entry a piece's sheet comes from.
constexpr std::string_view PieceEntry(PieceSheet sheet) {
  return sheet == PieceSheet::Door   ? SheetEntry(SheetId::Door)
         : sheet == PieceSheet::Bend ? kBendEntry
                                     : SheetEntry(SheetId::Data);
}

// How the asset generator makes the pixels of a piece: painted from the
// world at the piece's own world point (opaque strips keep the turf, keyed
// rails let the view background show; a keyed strip is painted across the
// sheet's whole 512-pixel width although the piece shows only its left
// part), a distance marker, the finish post, or nothing (the piece repeats
// or cuts one painted elsewhere, or lies on the door sheet, which is drawn
// on its own).
enum class PieceArt : uint8_t { None, Opaque, Keyed, KeyedStrip, Marker, FinishPost };
constexpr int16_t kStripWidth = 512;

struct TrackPiece {
  CameraWindow when;
  PieceSheet sheet;
  int16_t sx, sy, w, h;
  int16_t x, y;  // world point
  PieceArt art = PieceArt::None;
  bool screenY = false;  // y is a back-buffer y: the camera's y is not taken off
};

using Art = PieceArt;
using PS = PieceSheet;

// The finish area, which the result page shows too: behind the horses the
// finish strip, its left end and the finish post; in front the last two
// outer-rail pieces and the rail's left end.
constexpr TrackPiece kFinishStrip{HomeStraight(1136), PS::Data, 0, 2022, 512, 101, 8, 740,
                                  Art::Opaque};
constexpr TrackPiece kFinishStripEnd{HomeStraight(1136), PS::Data, 500, 1859, 8, 101, 0, 740};
constexpr TrackPiece kFinishPost{HomeStraight(1136), PS::Data, 500, 0, 8, 349, 119, 744,
                                 Art::FinishPost};
constexpr TrackPiece kFinishRailBefore{HomeStraight(1136), PS::Data, 0, 1961, 512, 60, 520, 1033};
constexpr TrackPiece kFinishRail{HomeStraight(1136), PS::Data, 0, 2124, 512, 60, 8, 1033,
                                 Art::Keyed};
constexpr TrackPiece kFinishRailEnd{HomeStraight(1136), PS::Data, 500, 2124, 8, 60, 0, 1033};

// Behind the horses, in drawing order.
constexpr std::array<TrackPiece, 28> kTrackBack{{
    {OutStraight(0, 1008), PS::Data, 0, 335, 512, 103, 496, 0, Art::Opaque},
    {OutStraight(0, 1008), PS::Door, 408, 0, 45, 133, 787, 15},
    {OutStraight(512, 1520), PS::Data, 0, 569, 512, 103, 1008, 0, Art::Opaque},
    {OutStraight(1024, 2032), PS::Data, 0, 569, 512, 103, 1520, 0},
    {OutStraight(1536, 2544), PS::Data, 0, 569, 512, 103, 2032, 0},
    {OutStraight(2048, 3056), PS::Data, 0, 569, 512, 103, 2544, 0},
    {OutStraight(2560, 3568), PS::Data, 0, 823, 512, 103, 3056, 0, Art::Opaque},
    {OutStraight(3072, 4080), PS::Data, 0, 823, 512, 103, 3568, 0},
    {OutStraight(3584, 4592), PS::Data, 0, 1063, 512, 103, 4080, 0, Art::Opaque},
    {OutStraight(4096, 5104), PS::Data, 0, 1309, 512, 103, 4592, 0, Art::Opaque},
    {{3584, kNone, -kNone, 740}, PS::Data, 0, 1554, 192, 140, 4592, 546, Art::Keyed},
    {{3584, kNone, -kNone, 740}, PS::Data, 0, 2186, 255, 188, 4337, 364, Art::Keyed},
    {{3584, kNone, -kNone, 740}, PS::Data, 199, 1554, 186, 140, 4592, 686, Art::Keyed},
    {{3584, kNone, -kNone, 740}, PS::Data, 257, 2186, 255, 188, 4337, 552, Art::Keyed},
    // Left out while the turn camera stands at 4593..4615 although its right
    // end would just show: the turn pieces cover that corner.
    {HomeStraight(4592), PS::Data, 0, 1695, 512, 101, 4104, 740, Art::Opaque},
    {HomeStraight(4608), PS::Data, 0, 1859, 512, 101, 3592, 740, Art::Opaque},
    {HomeStraight(4112), PS::Data, 0, 1859, 512, 101, 3080, 740},
    {HomeStraight(4112), PS::Data, 438, 1413, 24, 22, 3098, 760, Art::Marker},
    {HomeStraight(3616), PS::Data, 0, 1859, 512, 101, 2568, 740},
    {HomeStraight(3120), PS::Data, 0, 1859, 512, 101, 2056, 740},
    {HomeStraight(3120), PS::Data, 413, 1413, 24, 22, 2074, 760, Art::Marker},
    {HomeStraight(2624), PS::Data, 0, 1859, 512, 101, 1544, 740},
    {HomeStraight(2128), PS::Data, 0, 1859, 512, 101, 1032, 740},
    {HomeStraight(2128), PS::Data, 388, 1413, 24, 22, 1050, 760, Art::Marker},
    {HomeStraight(1632), PS::Data, 0, 1859, 512, 101, 520, 740},
    kFinishStrip,
    kFinishStripEnd,
    kFinishPost,
}};

// In front of the horses, in drawing order. Rows 1 to 6 are the stall
// doors; their source x is added to the closed or open offset of the frame.
constexpr size_t kDoorCount = 6;
// The home straight's first outer-rail strip (world 4104..4615) carries
// the rail's end post near its right end, for the start piece at 4616 to
// show where the straight rail ends. Along the straight the strip stops
// short of the post, and the plain rail just left of it fills the gap.
constexpr int16_t kEndPostX = 499;  // the post's first column on its strip
constexpr int16_t kRailFillWidth = 4616 - 4104 - kEndPostX;

constexpr std::array<TrackPiece, 30> kTrackFront{{
    {OutStraight(0, 1008), PS::Door, 0, 0, 34, 106, 783, 15, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 34, 0, 34, 106, 751, 44, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 68, 0, 34, 106, 719, 74, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 102, 0, 34, 106, 687, 103, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 136, 0, 34, 106, 655, 133, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 170, 0, 34, 106, 623, 162, Art::None, true},
    {OutStraight(0, 1008), PS::Door, 408, 0, 45, 133, 595, 192},
    {OutStraight(0, 1008), PS::Data, 0, 438, 512, 130, 496, 227, Art::Keyed},
    {OutStraight(512, 1520), PS::Data, 0, 672, 512, 150, 1008, 268, Art::Keyed},
    {OutStraight(1024, 2032), PS::Data, 0, 672, 512, 150, 1520, 253},
    {OutStraight(1536, 2544), PS::Data, 0, 672, 512, 150, 2032, 238},
    {OutStraight(2048, 3056), PS::Data, 0, 672, 512, 150, 2544, 223},
    {OutStraight(2560, 3568), PS::Data, 0, 927, 512, 135, 3056, 222, Art::Keyed},
    {OutStraight(3072, 4080), PS::Data, 0, 927, 512, 135, 3568, 222},
    {{3584, kNone, -kNone, 406}, PS::Data, 0, 1166, 512, 142, 4080, 222, Art::Keyed},
    {{3584, kNone, -kNone, 406}, PS::Data, 0, 1413, 187, 140, 4592, 266, Art::Keyed},
    {{3584, kNone, -348, 546}, PS::Data, 187, 1413, 192, 140, 4592, 406, Art::Keyed},
    {HomeStraight(4592), PS::Data, 220, 1797, 292, 60, 4616, 1033},
    // Where the rail bends away into the turn, right of the straight's last
    // piece; it shows only as the camera comes down off the turn.
    {{4413, kNone, 667, kNone}, PS::Bend, 0, 0, 127, 78, 4908, 1015, Art::Keyed},
    {HomeStraight(4592), PS::Data, 0, 1797, kEndPostX, 60, 4104, 1033, Art::KeyedStrip},
    {HomeStraight(4592), PS::Data, kEndPostX - kRailFillWidth, 1797, kRailFillWidth, 60,
     4104 + kEndPostX, 1033},
    {HomeStraight(4608), PS::Data, 0, 1961, 512, 60, 3592, 1033, Art::Keyed},
    {HomeStraight(4112), PS::Data, 0, 1961, 512, 60, 3080, 1033},
    {HomeStraight(3616), PS::Data, 0, 1961, 512, 60, 2568, 1033},
    {HomeStraight(3120), PS::Data, 0, 1961, 512, 60, 2056, 1033},
    {HomeStraight(2624), PS::Data, 0, 1961, 512, 60, 1544, 1033},
    {HomeStraight(1632), PS::Data, 0, 1961, 512, 60, 1032, 1033},
    kFinishRailBefore,
    kFinishRail,
    kFinishRailEnd,
}};

// Both tables, back then front, for whatever walks every piece.
constexpr std::array<std::span<const TrackPiece>, 2> kTrackLists{{kTrackBack, kTrackFront}};

// The doors open once the camera has passed the gate, the frame the horses
// start to run.
constexpr int16_t kDoorsClosed = 0;
constexpr int16_t kDoorsOpen = 204;
constexpr int32_t kGateEnd = 496;

}  // namespace tavlo::content
