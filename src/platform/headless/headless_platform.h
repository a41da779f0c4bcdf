// The headless platform: no window, no audio device, a scripted clock and
// scripted input. Tests, tools and benchmarks run the game on it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/posix_services.h"

namespace tavlo {

// Real pictures and text for the runs that want them, handed to the
// headless platform so that it needs no SDL itself. The SDL-backed one is
// SdlRasteriser (platform/decode.h).
class Rasteriser {
 public:
  virtual ~Rasteriser() = default;
  // Decode a Windows bitmap file and convert it to RGB565.
  virtual bool DecodeBitmap(const std::string& path, Surface& out) = 0;
  virtual bool DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                        uint32_t colour) = 0;
};

class HeadlessPlatform : public PosixServices,
                         public VideoService,
                         public InputService,
                         public AudioService {
 public:
  // A sound call as the game made it.
  struct SoundEvent {
    enum class Kind { Load, Play, Stop } kind;
    int slot;
    bool loop;
    uint64_t frame;  // presentations before the call
  };
  struct TextEvent {
    std::string text;
    int x, y, pointSize;
    uint32_t colour;
  };

  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // --- script, set by the test before a pass ---
  std::array<uint8_t, 256> keys{};
  std::array<uint8_t, 4> buttons{};
  int32_t cursorX = 0, cursorY = 0;
  bool padPlugged = false;  // ReadPads gives `pad` only while set
  PadButtons pad;
  bool active = true;
  bool closeRequest = false;  // delivered by the next PumpEvents, then cleared
  bool restoreRequest = false;
  int64_t counter = 0;          // ReadCounter returns this...
  int64_t counterStep = 33333;  // ...and then adds this
  int64_t frequency = 1000000;
  std::string programFolder = "./";  // files beside the "program"
  std::string tempFolder;            // "" = the system's
  bool audioDevice = false;          // with no device OpenAudio fails
  bool renderText = false;           // rasterise text for real (fonts vary by machine)
  // Without one, LoadBitmap fails, and so does DrawText when renderText is set.
  Rasteriser* rasteriser = nullptr;
  Rect windowRect{0, 0, 640, 480};

  // --- what the game did ---
  std::vector<SoundEvent> sounds;
  std::vector<TextEvent> texts;
  std::vector<std::string> errors;  // PrintError lines
  std::vector<std::string> errorBoxes;
  Surface lastPresented;  // the back buffer at the last Present
  uint64_t presentCount = 0;
  bool keepPresented = true;  // copying each frame costs time in benchmarks
  PointerImage pointer = PointerImage::Arrow;
  bool windowOpen = false;
  bool displayModeSet = false;
  int sleptMs = 0;
  int codePage = 1252;
  std::array<bool, 22> soundLoaded{};
  std::vector<bool> pauseCalls;  // PauseAll's argument, call by call
  int volume = 100;              // as SetVolume last left it

  bool OpenWindow(const std::string& caption, int width, int height) override;
  bool SetDisplayMode(int width, int height, int bitsPerPixel) override;
  bool RestoreDisplayMode() override;
  void CloseWindow() override;
  bool GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) override;
  bool GetWindowRect(Rect& out) override;
  bool Present(const Surface& backBuffer, const Rect& windowRect) override;
  bool RestoreSurfaces() override;
  bool WindowIsActive() override;
  bool LoadBitmap(const std::string& path, Surface& out) override;
  bool DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                uint32_t colour) override;
  bool OpenInput() override;
  bool ReadKeyboard(uint8_t keys[256]) override;
  bool ReadMouseButtons(uint8_t buttons[4]) override;
  bool GetCursorPos(int32_t& x, int32_t& y) override;
  bool SetPointer(PointerImage image) override;
  bool ReadPads(PadButtons& out) override;
  bool OpenAudio() override;
  bool LoadSound(int slot, const std::string& wavePath) override;
  bool PlaySound(int slot, bool loop) override;
  bool StopSound(int slot) override;
  bool PauseAll(bool paused) override;
  bool SetVolume(int percent) override;
  void CloseAudio() override;
  int64_t CounterFrequency() override;
  int64_t ReadCounter() override;
  void SleepMs(int32_t ms) override;
  double SecondsSinceMidnight() override;
  PendingEvents PumpEvents() override;
  std::string ProgramFolder() override;
  std::string TempFolder() override;
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  void PrintError(const std::string& line) override;
  int AnsiCodePage() override;

  // Helpers for tests.
  void PressKey(int scanCode, bool down = true) {
    keys[static_cast<size_t>(scanCode)] = down ? 1 : 0;
  }
  void ReleaseAllKeys() { keys.fill(0); }
  int CountSounds(SoundEvent::Kind kind, int slot) const;

 private:
  bool audioOpen_ = false;
};

}  // namespace tavlo
