// The media layer: display and sheets, drawing primitives, the sound bank
// and the input devices, over the platform layer. No operation here reports
// an error: a platform call that fails is skipped and the operation goes on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tavlo {

struct Game;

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
  int16_t backWidth = 496;
  int16_t backHeight = 384;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  Rect windowRect{};
  bool hasBackBuffer = false;
  Surface backBuffer;
  uint64_t spriteBytes = 0;  // source bytes DrawSprite has copied, for measuring
};

// The twelve sheets, in load order.
struct Sheets {
  Sheet backSheet;
  Sheet dataSheet;
  std::array<Sheet, 7> horseSheets;  // [1..6]
  Sheet handSheet;
  Sheet numSheet;
  Sheet textSheet;
  Sheet doorSheet;
};

enum SoundId : int32_t {
  Prepare = 16,
  Start = 17,
  StartSound = 18,
  Win = 19,
  Bite = 20,
  HorseRun = 21,
};
constexpr int kSoundCount = 21;

struct SoundBank {
  bool deviceOpen = false;
  int32_t slotCount = 0;          // n of LoadSounds
  std::array<bool, 22> loaded{};  // [1..21]
};

struct InputState {
  bool opened = false;
  std::array<uint8_t, 256> keyState{};
  std::array<uint8_t, 4> mouseButtons{};  // as last read
  int32_t hoveredCell = 0;
  int32_t mouseButton = 0;
  PointerImage pointer = PointerImage::Arrow;
};

// --- display, surfaces and presentation ---
void InitMedia(Game& g, int16_t backWidth, int16_t backHeight, int16_t modeWidth,
               int16_t modeHeight, int16_t bitsPerPixel, int32_t targetFps);
void ReadPixelFormat(Game& g);
uint32_t ColorToPixel(const MediaState& m, uint8_t red, uint8_t green, uint8_t blue);
void InitClipper(Game& g);
Sheet LoadSheet(Game& g, const std::string& name, uint32_t colorKey);
void RestoreSurfaces(Game& g);
void PresentFrame(Game& g);
void ReleaseMedia(Game& g);

// --- drawing primitives (back-buffer pixels) ---
void DrawSprite(Game& g, const Sheet& sheet, int16_t x, int16_t y, int16_t w, int16_t h, int16_t sx,
                int16_t sy);
void DrawOutlinedText(Game& g, const std::string& text, int16_t x, int16_t y, int16_t size,
                      int32_t colour, int32_t outlineColour);
void DrawLine(Game& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
              int32_t width);

// --- sound bank ---
// names[0] is unused: the list is numbered from 1.
void LoadSounds(Game& g, const std::vector<std::string>& names);
void PlaySoundCue(Game& g, int32_t id, int16_t stop, int16_t loop);
// The 21 pack entry names in SoundId order, numbered from 1 (entry 0 empty).
const std::vector<std::string>& SoundEntryNames();

// --- input devices and pointer ---
void InitInput(Game& g);
void ReadKeyState(Game& g);
void PollPointer(Game& g);
int32_t CellAtPoint(const Game& g, int32_t x, int32_t y);

// Scan codes read by the round cycle.
constexpr int kKeyEsc = 1;
constexpr int kKeyEnter = 28;
constexpr int kKeySpace = 57;
constexpr int kKeyPadEnter = 156;

}  // namespace tavlo
