// The media layer: display and sheets, drawing primitives, the sound bank
// and the input devices, over the platform layer. No operation here reports
// an error: a platform call that fails is skipped and the operation goes on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/sounds.h"
#include "platform/entry_limits.h"
#include "platform/platform.h"

namespace tavlo {

// A loaded picture. The surface is shared so that a game value can be copied.
struct Sheet {
  std::shared_ptr<Surface> surface;  // none if loading failed
  int16_t width = 0;
  int16_t height = 0;
};

struct MediaState {
  bool initialised = false;  // InitMedia ran
  bool windowOpen = false;
  bool displayModeSet = false;
  int16_t backWidth = content::kBackWidth;
  int16_t backHeight = content::kBackHeight;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  Rect windowRect{};
  bool hasBackBuffer = false;
  Surface backBuffer;
  uint64_t spriteBytes = 0;  // source bytes DrawSprite has copied, for measuring
};

// The twelve sheets, in load order, and our own pack's extra one.
struct Sheets {
  Sheet backSheet;
  Sheet dataSheet;
  std::array<Sheet, 7> horseSheets;  // [1..6]
  Sheet handSheet;
  Sheet numSheet;
  Sheet textSheet;
  Sheet doorSheet;
  Sheet bendSheet;  // our own pack's extra picture; none with other packs
};

constexpr int kSoundCount = static_cast<int>(content::kSoundCount);

struct SoundBank {
  bool deviceOpen = false;
  int32_t slotCount = 0;          // n of LoadSounds
  std::array<bool, 22> loaded{};  // [1..21]
};

struct InputState {
  bool opened = false;
  std::array<uint8_t, 256> keyState{};
  std::array<uint8_t, 4> mouseButtons{};  // as last read
  PointerImage pointer = PointerImage::Arrow;
  PadButtons pads;           // as last read...
  bool padsPlugged = false;  // ...while some pad is there
};

// Where pictures and sounds come from: entries of the pack file, extracted
// through the file services. afterExtraction, when set, runs after each
// entry is extracted and before it is used (the start-up's loading bar).
struct PackAccess {
  FileService& files;
  std::string packPath;
  std::function<void()> afterExtraction;
  // Told why an entry could not be loaded (a missing or damaged pack, a
  // missing entry, no temporary folder), once per entry.
  std::function<void(const std::string&)> onProblem = nullptr;
  // What the pack's pictures and sounds may still take in all, shared by
  // the copies: entries each within bounds can still add up.
  struct Budget {
    int64_t picturePixels = kMaxPackPicturePixels;
    int64_t soundBytes = kMaxBankSoundBytes;
  };
  std::shared_ptr<Budget> budget = std::make_shared<Budget>();
};
// Runs a header check on a file through the file services; "" when the
// file can't be opened (the loader then fails on it as it would).
std::string CheckEntryHeader(FileService& files, const std::string& path,
                             const std::function<std::string(const ReadBytesAt&)>& check);
// The slot of a sheet by its place in the load order.
Sheet& SheetSlot(Sheets& sheets, content::SheetId id);

// --- display, surfaces and presentation ---
void InitMedia(MediaState& m, InputState& in, VideoService& video, InputService& input,
               int16_t backWidth, int16_t backHeight, int16_t modeWidth, int16_t modeHeight,
               int16_t bitsPerPixel);
void ReadPixelFormat(MediaState& m, VideoService& video);
uint32_t ColorToPixel(const MediaState& m, uint8_t red, uint8_t green, uint8_t blue);
void InitClipper(MediaState& m, VideoService& video);
// An optional entry that the pack does not hold loads as no picture with
// no word to onProblem; one that is there but damaged is told as any other.
enum class EntryNeed : uint8_t { Required, Optional };
Sheet LoadSheet(const PackAccess& pack, VideoService& video, const std::string& name,
                uint32_t colorKey, EntryNeed need = EntryNeed::Required);
void RestoreSurfaces(const MediaState& m, VideoService& video);
void PresentFrame(MediaState& m, VideoService& video);
void ReleaseMedia(MediaState& m, SoundBank& bank, InputState& in, VideoService& video,
                  AudioService& audio);

// --- drawing primitives (back-buffer pixels) ---
void DrawSprite(MediaState& m, const Sheet& sheet, int16_t x, int16_t y, int16_t w, int16_t h,
                int16_t sx, int16_t sy);
void DrawOutlinedText(MediaState& m, VideoService& video, const std::string& text, int16_t x,
                      int16_t y, int16_t size, int32_t colour, int32_t outlineColour);
void DrawLine(MediaState& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
              int32_t width);
// The rectangle's pixels at a sixth of their brightness: a dark panel
// that text reads on, with the picture still showing through.
void DarkenRect(MediaState& m, const Rect& r);
// A border `width` pixels wide just inside the rectangle.
void DrawFrameRect(MediaState& m, const Rect& r, int32_t colour, int32_t width);
// The pointing hand of the mouse pointer, its fingertip at (x, y).
void DrawHand(MediaState& m, int32_t x, int32_t y);

// --- sound bank ---
// names[0] is unused: the list is numbered from 1.
void LoadSounds(SoundBank& bank, AudioService& audio, const PackAccess& pack,
                const std::vector<std::string>& names);
void PlaySoundCue(AudioService& audio, const SoundBank& bank, SoundId id, CueAction action);
// The 21 pack entry names in SoundId order, numbered from 1 (entry 0 empty).
const std::vector<std::string>& SoundEntryNames();

// --- input devices and pointer ---
void InitInput(InputState& in, InputService& input);
void ReadKeyState(InputState& in, InputService& input);
// What one poll of the pointer found: the board cell under the cursor (0
// for none) and the button held, 1 left, 2 right, 0 neither.
struct PointerPoll {
  int32_t cell = 0;
  int32_t button = 0;
};
// The cell comes from cellAtPoint: the board is the rules'. The pointer
// image becomes the hand over a cell.
PointerPoll PollPointer(InputState& in, InputService& input,
                        const std::function<int32_t(int32_t x, int32_t y)>& cellAtPoint);

// Scan codes read by the round cycle.
constexpr int kKeyEsc = 1;
constexpr int kKeyEnter = 28;
constexpr int kKeySpace = 57;
constexpr int kKeyPadEnter = 156;

}  // namespace tavlo
