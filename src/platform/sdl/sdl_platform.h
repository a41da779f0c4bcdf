// The product's platform: one window over SDL2, full screen or not, with
// the back buffer scaled onto the largest 4:3 part of it, the keyboard and
// mouse read from SDL's state, sound through SDL's own audio with one
// voice per slot.
//
// The picture is scaled by the graphics card where an accelerated one is
// there; otherwise by the CPU, into the window a strip at a time on X11 or
// into the window's own surface elsewhere (and, where a window has no
// surface, through whatever renderer SDL has).
#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/click_latch.h"
#include "platform/hand_pointer.h"
#include "platform/letterbox.h"
#include "platform/posix_services.h"
#include "platform/sdl/x11_window.h"
#include "platform/sound_mixer.h"
#include "platform/stretch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Surface;
struct _SDL_GameController;

namespace tavlo {

class TextRenderer;

struct SdlDisplayOptions {
  bool window = false;  // a resizable window rather than the full screen
  int windowWidth = 640, windowHeight = 480;
  bool integerScale = false;  // the picture only in whole multiples of 640 x 480
  ScaleMode scale = ScaleMode::Sharp;
  bool windowPlaced = false;     // the window goes where the player last had it...
  int windowX = 0, windowY = 0;  // ...here
  std::string iconPath;          // a Windows bitmap, "" for none
};

// The smallest window the game opens or lets the player make.
constexpr int kSdlMinWindowWidth = 320;
constexpr int kSdlMinWindowHeight = 240;

class SdlPlatform : public PosixServices,
                    public VideoService,
                    public InputService,
                    public AudioService {
 public:
  // Installs the close-request signal handlers; SDL itself is started only
  // when the window opens, so a refused start never touches the display.
  explicit SdlPlatform(const SdlDisplayOptions& options = {});
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool OpenWindow(const std::string& caption, int width, int height) override;
  // The display alone, before any window: false (DisplayProblem says why)
  // when there is none to show the game on.
  bool StartDisplay();
  std::string DisplayProblem() override;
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
  PendingEvents PumpEvents() override;
  // The window as the player last had it out of the full screen, kept
  // after it closes: what the next start opens.
  SdlDisplayOptions WindowedPlace() const { return options_; }
  void ShowErrorBox(const std::string& title, const std::string& text) override;

 private:
  void DestroyTexture();
  // Alt+Enter: full screen to window and back.
  void SetFullscreen(bool fullscreen);
  // Notes the window's size and place while it is a window.
  void RememberWindowedPlace();
  bool Usable() const { return window_ != nullptr && !displayLost_ && !windowGone_; }
  PictureRect PictureIn(int w, int h) const;
  bool PresentToWindowSurface(const Surface& backBuffer);
  bool PresentWithRenderer(const Surface& backBuffer);
  bool PresentInStrips(const Surface& backBuffer);
  // An accelerated renderer that scales on the graphics card, where one is
  // worth having; false leaves the window surface.
  bool OpenRenderer();
  static void MixInto(void* self, uint8_t* stream, int bytes);

  SdlDisplayOptions options_;
  bool fullscreen_ = true;
  bool x11_ = false;
  volatile std::sig_atomic_t displayLost_ = 0;  // set by Xlib's handler
  bool lossReported_ = false;
  volatile std::sig_atomic_t windowGone_ = 0;  // set by Xlib's error handler
  bool goneReported_ = false;
  std::string problem_;  // why the display could not be opened
  bool videoUp_ = false;
  bool audioUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  uint32_t textureFormat_ = 0;
  SDL_Texture* prescaled_ = nullptr;  // the render target of sharp scaling
  int prescaledW_ = 0, prescaledH_ = 0;
  std::vector<uint64_t> textureRows_;  // a hash of each row the texture holds
  std::vector<uint32_t> stretched_;    // the nearest picture, for the texture
  PictureRect presented_;              // the picture rectangle last drawn
  bool useRenderer_ = false;           // the window surface could not be had
  uint32_t lutFormat_ = 0;             // window pixel format the table is for
  std::vector<uint32_t> lut_;          // RGB565 -> window pixel
  StretchState stretch_;               // what the window surface shows
  PictureRect barsDrawn_;              // the picture whose black bars the surface has
  SDL_Surface* barsSurface_ = nullptr;
  X11Strips strips_;       // the window's pixels, straight on X11
  PictureRect stripsPic_;  // the picture whose bars the window has
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool pointerKnown_ = false;
  PointerImage pointer_ = PointerImage::Arrow;
  bool audioSubsystemUp_ = false;
  uint32_t audioDevice_ = 0;
  SoundMixer mixer_;                               // runs on SDL's audio thread
  std::array<std::vector<int16_t>, 22> sounds_{};  // [1..21], 16-bit mono 22050 Hz
  std::array<uint8_t, 256> tapped_{};              // went down since the last keyboard read
  std::array<ButtonLatch, 4> buttons_{};           // left, right, middle, extra
  bool enterHeldForToggle_ = false;                // the Enter of Alt+Enter is no action key
  bool toggleOwed_ = false;                        // a mode switch waits for its spacing
  bool toggled_ = false;
  uint32_t lastToggleMs_ = 0;
  std::unique_ptr<TextRenderer> text_;
  bool padsUp_ = false;  // the game-controller subsystem runs
  bool padsTried_ = false;
  std::vector<_SDL_GameController*> pads_;  // open now, by the order they came
};

// The PC set-1 scan code (as the keyboard state is indexed) for an SDL
// scan code; 0 for keys a PC keyboard doesn't have.
int ScanCodeForSdl(int sdlScancode);

}  // namespace tavlo
