// The product's platform: one window over SDL2, full screen or not, with
// the back buffer stretched onto the largest 4:3 part of the window's own
// surface (or, where a window has none, by the renderer), the keyboard and
// mouse read from SDL's state, sound on SDL2_mixer with one channel per
// slot.
#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/click_latch.h"
#include "platform/hand_pointer.h"
#include "platform/letterbox.h"
#include "platform/limiter.h"
#include "platform/posix_services.h"
#include "platform/stretch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Surface;
struct _SDL_GameController;
struct Mix_Chunk;

namespace tavlo {

class TextRenderer;

struct SdlDisplayOptions {
  bool window = false;  // a resizable window rather than the full screen
  int windowWidth = 640, windowHeight = 480;
  bool integerScale = false;     // the picture only in whole multiples of 640 x 480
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
  bool Usable() const { return window_ != nullptr && !displayLost_; }
  PictureRect PictureIn(int w, int h) const;
  bool PresentToWindowSurface(const Surface& backBuffer);
  bool PresentWithRenderer(const Surface& backBuffer);

  SdlDisplayOptions options_;
  bool fullscreen_ = true;
  bool x11_ = false;
  volatile std::sig_atomic_t displayLost_ = 0;  // set by Xlib's handler
  bool lossReported_ = false;
  std::string problem_;  // why the display could not be opened
  bool videoUp_ = false;
  bool audioUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  bool useRenderer_ = false;   // the window surface could not be had
  uint32_t lutFormat_ = 0;     // window pixel format the table is for
  std::vector<uint32_t> lut_;  // RGB565 -> window pixel
  StretchState stretch_;       // what the window surface shows
  PictureRect barsDrawn_;      // the picture whose black bars the surface has
  SDL_Surface* barsSurface_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool pointerKnown_ = false;
  PointerImage pointer_ = PointerImage::Arrow;
  std::array<Mix_Chunk*, 22> chunks_{};  // [1..21]
  Limiter limiter_;                      // the mix's last step, on the audio thread
  int mixChannels_ = 2;
  std::array<uint8_t, 256> tapped_{};     // went down since the last keyboard read
  std::array<ButtonLatch, 4> buttons_{};  // left, right, middle, extra
  bool enterHeldForToggle_ = false;       // the Enter of Alt+Enter is no action key
  std::unique_ptr<TextRenderer> text_;
  bool padsUp_ = false;  // the game-controller subsystem runs
  bool padsTried_ = false;
  std::vector<_SDL_GameController*> pads_;  // open now, by the order they came
};

// The PC set-1 scan code (as the keyboard state is indexed) for an SDL
// scan code; 0 for keys a PC keyboard doesn't have.
int ScanCodeForSdl(int sdlScancode);

}  // namespace tavlo
