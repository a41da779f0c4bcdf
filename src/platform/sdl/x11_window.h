// The few things the game needs from X11 that SDL does not give: a full
// screen window that is made full screen before it is shown (so there is
// no wait for a window manager to confirm it, and no window manager is
// needed at all), and hearing about a lost display server instead of
// being ended by Xlib.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/stretch.h"

struct SDL_Window;

namespace tavlo {

// True when the window lives on an X11 display.
bool IsX11Window(SDL_Window* window);

// Before the window is first shown: ask the window manager to show it full
// screen (_NET_WM_STATE_FULLSCREEN). Without a window manager the window's
// own size, the whole screen, is what counts.
void MarkFullscreenBeforeShowing(SDL_Window* window);

// A shown window: into or out of the full-screen state of the window
// manager (a no-op without one).
void RequestFullscreenState(SDL_Window* window, bool fullscreen);

// True when the X server offers direct rendering (DRI3 or DRI2): without
// it, OpenGL there is drawn by the CPU.
bool X11HasDirectRendering(SDL_Window* window);

// From now on a broken connection to the display server sets *lost and the
// program goes on; every later Xlib call on it returns at once. The flag
// must outlive the connection.
void WatchForLostDisplay(SDL_Window* window, volatile std::sig_atomic_t* lost);

// Raw X events come through SDL's queue as SDL_SYSWMEVENT from now on: the
// one that tells of the window's end among them.
void WatchForWindowDestroyed();
// True when the raw event (an SDL_SysWMmsg) says the window was destroyed.
bool IsWindowDestroyed(SDL_Window* window, const void* sysWmMessage);

// From now on an X error about a window that is gone (another program
// destroyed it) sets *gone instead of ending the program as Xlib would;
// other X errors are let pass. The flag must outlive the connection.
void WatchForWindowErrors(volatile std::sig_atomic_t* gone);

// The picture put straight into an X11 window a strip of rows at a time,
// through one small shared-memory image: the window needs no image of its
// own as large as the screen (8 MB at 1920 x 1080, 33 MB at 3840 x 2160).
class X11Strips {
 public:
  static constexpr int kRows = 64;  // rows a strip holds at most

  X11Strips() = default;
  ~X11Strips() { Close(); }
  X11Strips(const X11Strips&) = delete;
  X11Strips& operator=(const X11Strips&) = delete;

  // False where the window is not on X11 or its pixels are of a kind the
  // stretch does not write.
  bool Open(SDL_Window* window);
  bool IsOpen() const { return display_ != nullptr; }
  PixelKind Kind() const { return kind_; }
  // A strip `width` pixels wide, kRows rows, `Pitch()` bytes a row; null
  // when it cannot be had.
  uint8_t* Strip(int width);
  int Pitch() const { return pitch_; }
  // The strip's first `rows` rows to the window at (x, y); the strip may be
  // written again once this returns.
  bool Put(int x, int y, int width, int rows);
  void FillBlack(int x, int y, int width, int height);
  void Flush();
  // The display gone: what it held is left alone.
  void Forget();
  void Close();

 private:
  void FreeImage();

  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;
  void* gc_ = nullptr;      // GC
  void* visual_ = nullptr;  // Visual*
  int depth_ = 0;
  PixelKind kind_ = PixelKind::Xrgb8888;
  bool shm_ = false;            // the server shares memory with us
  void* image_ = nullptr;       // XImage*
  void* shmInfo_ = nullptr;     // XShmSegmentInfo*
  std::vector<uint8_t> local_;  // the strip, where memory is not shared
  int width_ = 0, pitch_ = 0;
};

}  // namespace tavlo
