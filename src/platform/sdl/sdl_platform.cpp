// The SDL2 platform: the window and its picture, input, sound.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/entry_limits.h"
#include "platform/sdl/decode.h"
#include "platform/sdl/x11_window.h"
#include "platform/sound_mixer.h"

namespace tavlo {

namespace {

// Set from the signal handler, read by PumpEvents.
volatile std::sig_atomic_t gCloseSignal = 0;

extern "C" void OnCloseSignal(int) { gCloseSignal = 1; }

void InstallCloseSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnCloseSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its complaints (no card, no default device) on stderr; the
// game logs nothing, and runs silent without a device anyway. SDL opens the
// same library, so the handler set here is the one it meets.
void SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(QuietAlsa);
  // The library stays loaded for SDL.
}

struct KeyMap {
  SDL_Scancode sdl;
  uint8_t pc;
};

// The main keys of a PC keyboard; extended keys carry 0x80 as the PC
// keyboard state has always indexed them.
constexpr KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};

// The box is as wide as its longest line: kept narrower than the screen.
std::string WrapLines(const std::string& text, size_t width) {
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      flushWord();
      if (c == '\n') {
        out += line + '\n';
        line.clear();
      }
    } else {
      word += c;
    }
  }
  flushWord();
  return out + line;
}

SDL_Cursor* MakeHandCursor() {
  // SDL's two-colour cursors: data 1 + mask 1 is black, data 0 + mask 1 white.
  Uint8 data[32 * 4] = {};
  Uint8 mask[32 * 4] = {};
  for (int y = 0; y < 32; ++y) {
    const char* row = kHandCursorRows[y];
    for (int x = 0; x < 32 && row[x] != '\0'; ++x) {
      const int byte = y * 4 + x / 8;
      const Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      if (row[x] == 'X') {
        data[byte] |= bit;
        mask[byte] |= bit;
      } else if (row[x] == '.') {
        mask[byte] |= bit;
      }
    }
  }
  return SDL_CreateCursor(data, mask, 32, 32, kHandHotX, kHandHotY);
}

// The name of the render driver the user asked for, "" if none.
std::string AskedRenderDriver() {
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  return asked ? asked : "";
}

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, and the like)
// costs far more than the game's own stretch; such a renderer is not kept.
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (!(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  const std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return name == "software";
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!text) return true;
  const std::string gl = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "Software", "SWR", "swrast"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

int ScanCodeForSdl(int sdlScancode) {
  for (const KeyMap& k : kKeyMap)
    if (k.sdl == sdlScancode) return k.pc;
  return 0;
}

SdlPlatform::SdlPlatform(const SdlDisplayOptions& options)
    : options_(options), fullscreen_(!options.window) {
  InstallCloseSignals();
}

SdlPlatform::~SdlPlatform() {
  for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
  pads_.clear();
  if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  CloseAudio();
  CloseWindow();
  text_.reset();
  // A dead display connection is left alone: closing it would only fail.
  // Nor is a window another program destroyed: SDL would wait for it to be
  // unmapped, for ever, and meet errors on the way.
  if (!displayLost_ && !windowGone_) SDL_Quit();
}

std::string SdlPlatform::DisplayProblem() { return problem_; }

PictureRect SdlPlatform::PictureIn(int w, int h) const {
  return LetterboxRect(w, h, options_.integerScale);
}

bool SdlPlatform::StartDisplay() {
  if (videoUp_) return true;
  // Our own handlers turn the signals into close requests.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The class the menu entry's StartupWMClass names, whatever the program
  // file is called; one set by the user stays.
  setenv("SDL_VIDEO_X11_WMCLASS", "tavlo", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tavlo", 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own surface, not a texture behind it: no graphics driver
  // is started (a software one costs far more than the whole game).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The window's class, as the menu entry's StartupWMClass names it; SDL 2
  // reads it from the environment only. Whoever sets one keeps it.
  setenv("SDL_VIDEO_X11_WMCLASS", "tavlo", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tavlo", 0);
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool haveX11 = x11 && *x11, haveWayland = wayland && *wayland;
  // Only drivers that show the picture to someone: SDL would otherwise
  // fall back to drawing off screen, and the game would run unseen.
  // Whoever names a driver gets that one.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) {
    std::string drivers = haveX11 ? "x11," : "";
    if (haveWayland) drivers += "wayland,";
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (haveX11 || haveWayland)
      problem_ = std::string("cannot open the display ") + (haveX11 ? x11 : wayland) + " (" +
                 SDL_GetError() + ")";
    else
      problem_ = "no display: DISPLAY is not set (start the game from a desktop session)";
    return false;
  }
  videoUp_ = true;
  return true;
}

bool SdlPlatform::OpenWindow(const std::string& caption, int width, int height) {
  if (window_) return true;
  if (!StartDisplay()) return false;
  // The full screen is a window the size of the screen: no mode switch, and
  // right with or without a window manager.
  SDL_Rect bounds{0, 0, width, height};
  SDL_GetDisplayBounds(0, &bounds);
  const Uint32 hidden = SDL_WINDOW_HIDDEN;
  if (fullscreen_) {
    window_ = SDL_CreateWindow(caption.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | hidden);
  } else {
    const int x = options_.windowPlaced ? options_.windowX : SDL_WINDOWPOS_CENTERED;
    const int y = options_.windowPlaced ? options_.windowY : SDL_WINDOWPOS_CENTERED;
    window_ = SDL_CreateWindow(caption.c_str(), x, y, options_.windowWidth, options_.windowHeight,
                               SDL_WINDOW_RESIZABLE | hidden);
  }
  if (!window_) {
    problem_ = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kSdlMinWindowWidth, kSdlMinWindowHeight);
  if (!options_.iconPath.empty())
    if (SDL_Surface* icon = SDL_LoadBMP(options_.iconPath.c_str())) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  x11_ = IsX11Window(window_);
  if (x11_) {
    WatchForLostDisplay(window_, &displayLost_);
    WatchForWindowErrors(&windowGone_);
    // A window destroyed while nothing is drawn to it makes no error.
    WatchForWindowDestroyed();
    if (fullscreen_) MarkFullscreenBeforeShowing(window_);
  } else if (fullscreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  bool ready = OpenRenderer();
  if (!ready && x11_ && strips_.Open(window_)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    strips_.FillBlack(0, 0, w, h);
    strips_.Flush();
    ready = true;
  }
  SDL_Surface* ws = ready ? nullptr : SDL_GetWindowSurface(window_);
  if (ws) {
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    ready = SDL_UpdateWindowSurface(window_) == 0;
  }
  if (!ready) {
    useRenderer_ = true;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    SDL_RendererInfo info{};
    // Without render targets there is no prescale: linear is the nearest
    // thing to sharp.
    if (renderer_ && options_.scale == ScaleMode::Sharp &&
        (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)))
      options_.scale = ScaleMode::Linear;
    if (renderer_) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
      ready = true;
    }
  }
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  hand_ = MakeHandCursor();
  SDL_RaiseWindow(window_);
  return ready;
}

bool SdlPlatform::OpenRenderer() {
  // Nearest scaling is the window surface's own, pixel for pixel; the
  // graphics card is worth starting only to filter.
  if (options_.scale == ScaleMode::Nearest) return false;
  const std::string asked = AskedRenderDriver();
  const bool named = !asked.empty();
  if (!named) {
    // Without a graphics driver, or on an X server that cannot render
    // directly (Xvfb, a remote display), OpenGL would run on the CPU: not
    // even tried, as loading it alone costs more memory than the game.
    if (std::getenv("LIBGL_ALWAYS_SOFTWARE") || access("/dev/dri", F_OK) != 0) return false;
    if (x11_ && !X11HasDirectRendering(window_)) return false;
  }
  // Whoever names a render driver gets that one, software or not.
  renderer_ = SDL_CreateRenderer(window_, -1, named ? 0 : SDL_RENDERER_ACCELERATED);
  if (!renderer_) return false;
  SDL_RendererInfo info{};
  const bool targets =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  if (!targets || (!named && SoftwareGl(renderer_))) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  useRenderer_ = true;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlPlatform::SetFullscreen(bool fullscreen) {
  if (!Usable() || fullscreen == fullscreen_) return;
  if (fullscreen) RememberWindowedPlace();
  fullscreen_ = fullscreen;
  if (!x11_) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (fullscreen) {
    // Covers the screen by itself when there is no window manager; with one,
    // the full-screen state does.
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    RequestFullscreenState(window_, true);
  } else {
    RequestFullscreenState(window_, false);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    // Back to the size and place the player had given the window.
    SDL_SetWindowSize(window_, options_.windowWidth, options_.windowHeight);
    if (options_.windowPlaced)  // the frame's place, as a new window is put
      SDL_SetWindowPosition(window_, options_.windowX, options_.windowY);
    else
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_RaiseWindow(window_);
}

void SdlPlatform::RememberWindowedPlace() {
  if (!Usable() || fullscreen_) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (w < kSdlMinWindowWidth || h < kSdlMinWindowHeight) return;
  // The place kept is the frame's: a window is put, and put back, by it.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
  options_.windowWidth = w;
  options_.windowHeight = h;
  options_.windowX = x - left;
  options_.windowY = y - top;
  options_.windowPlaced = true;
}

bool SdlPlatform::SetDisplayMode(int width, int height, int bitsPerPixel) {
  if (!Usable() || !fullscreen_) return false;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) return false;
  // The desktop mode is kept: a 640 x 480 mode on a wide screen would only
  // be stretched out of shape by the monitor. The picture is scaled into
  // the screen instead; only a desktop already in the mode counts as set.
  SDL_DisplayMode desk{};
  return SDL_GetDesktopDisplayMode(display, &desk) == 0 && desk.w == width && desk.h == height &&
         static_cast<int>(SDL_BITSPERPIXEL(desk.format)) == bitsPerPixel;
}

bool SdlPlatform::RestoreDisplayMode() {
  // The mode is never switched, so there is nothing to give back.
  return true;
}

void SdlPlatform::DestroyTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  texture_ = prescaled_ = nullptr;
  textureW_ = textureH_ = 0;
  prescaledW_ = prescaledH_ = 0;
  textureRows_.clear();
  stretch_.valid = false;
}

void SdlPlatform::CloseWindow() {
  RememberWindowedPlace();
  lutFormat_ = 0;
  barsSurface_ = nullptr;
  stretch_.valid = false;
  pointerKnown_ = false;
  if (displayLost_ || windowGone_) {
    // Every X call would fail now (on the window, when only it is gone);
    // what SDL holds goes with the process.
    texture_ = prescaled_ = nullptr;
    renderer_ = nullptr;
    strips_.Forget();
    window_ = nullptr;
    hand_ = arrow_ = nullptr;
    videoUp_ = false;
    return;
  }
  DestroyTexture();
  strips_.Close();
  stripsPic_ = {};
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  useRenderer_ = false;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  hand_ = arrow_ = nullptr;
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoUp_ = false;
}

bool SdlPlatform::GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) {
  // The surfaces are RGB565 whatever the desktop runs at: the renderer
  // converts when it presents.
  red = 0xF800;
  green = 0x07E0;
  blue = 0x001F;
  return true;
}

bool SdlPlatform::GetWindowRect(Rect& out) {
  if (!window_) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  out = {x, y, x + w, y + h};
  return w > 0 && h > 0;
}

bool SdlPlatform::Present(const Surface& backBuffer, const Rect&) {
  if (!Usable() || backBuffer.width <= 0 || backBuffer.height <= 0) return false;
  if (backBuffer.pixels.size() < static_cast<size_t>(backBuffer.width) * backBuffer.height)
    return false;
  if (strips_.IsOpen()) return PresentInStrips(backBuffer);
  if (!useRenderer_) return PresentToWindowSurface(backBuffer);
  return PresentWithRenderer(backBuffer);
}

bool SdlPlatform::PresentInStrips(const Surface& backBuffer) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const PictureRect pic = PictureIn(w, h);
  if (pic.w <= 0 || pic.h <= 0) return false;
  uint8_t* strip = strips_.Strip(pic.w);
  if (!strip) return false;
  if (!(stripsPic_ == pic)) {
    // The bars, once per picture rectangle; the whole picture follows.
    strips_.FillBlack(0, 0, w, pic.y);
    strips_.FillBlack(0, pic.y + pic.h, w, h - pic.y - pic.h);
    strips_.FillBlack(0, pic.y, pic.x, pic.h);
    strips_.FillBlack(pic.x + pic.w, pic.y, w - pic.x - pic.w, pic.h);
    stretch_.valid = false;
    stripsPic_ = pic;
  }
  const RowSpan rows = MarkChangedRows(stretch_, backBuffer, pic, options_.scale);
  const PixelKind kind = strips_.Kind();
  for (int32_t y = rows.first; y < rows.last;) {
    if (!stretch_.dirty[static_cast<size_t>(y)]) {
      ++y;
      continue;
    }
    int32_t end = y + 1;
    while (end < rows.last && end - y < X11Strips::kRows &&
           stretch_.dirty[static_cast<size_t>(end)])
      ++end;
    DrawPictureRows(stretch_, backBuffer, y, end, strip, strips_.Pitch(), kind, nullptr);
    if (!strips_.Put(pic.x, pic.y + y, pic.w, end - y)) return false;
    y = end;
  }
  strips_.Flush();
  return true;
}

bool SdlPlatform::PresentToWindowSurface(const Surface& backBuffer) {
  // Fetched every frame: a resize gives a new surface.
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws || ws->w <= 0 || ws->h <= 0) return false;
  const int bpp = ws->format->BytesPerPixel;
  if (bpp != 2 && bpp != 4) return false;
  const PictureRect pic = PictureIn(ws->w, ws->h);
  if (pic.w <= 0 || pic.h <= 0) return false;
  const Uint32 format = ws->format->format;
  if (lutFormat_ != format || lut_.empty()) {
    lut_.resize(65536);
    for (uint32_t c = 0; c < 65536; ++c) {
      const auto r = static_cast<Uint8>(((c >> 11) & 31) * 255 / 31);
      const auto g = static_cast<Uint8>(((c >> 5) & 63) * 255 / 63);
      const auto b = static_cast<Uint8>((c & 31) * 255 / 31);
      lut_[c] = SDL_MapRGB(ws->format, r, g, b);
    }
    lutFormat_ = format;
    barsSurface_ = nullptr;
  }
  // The bars are black once per surface; the whole picture is drawn then.
  const bool whole = barsSurface_ != ws || !(barsDrawn_ == pic);
  if (whole) {
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    barsSurface_ = ws;
    barsDrawn_ = pic;
    stretch_.valid = false;
  }
  // The usual desktop formats take a few shifts instead of the table.
  const PixelKind kind =
      bpp == 4 ? (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888
                      ? PixelKind::Xrgb8888
                      : PixelKind::Table32)
               : (format == SDL_PIXELFORMAT_RGB565 ? PixelKind::Rgb565 : PixelKind::Table16);
  if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
  const RowSpan rows =
      StretchChangedRows(stretch_, backBuffer, pic, static_cast<uint8_t*>(ws->pixels), ws->pitch,
                         kind, lut_.data(), options_.scale);
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  if (rows.last <= rows.first) return true;  // the same picture as last time
  // Only the rows that changed go to the display.
  const SDL_Rect r{pic.x, pic.y + rows.first, pic.w, rows.last - rows.first};
  return SDL_UpdateWindowSurfaceRects(window_, &r, 1) == 0;
}

bool SdlPlatform::PresentWithRenderer(const Surface& backBuffer) {
  if (!renderer_) return false;
  // The output size is read anew every frame.
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
    return false;
  const PictureRect pic = PictureIn(outW, outH);
  if (pic.w <= 0 || pic.h <= 0) return false;
  const int32_t sw = backBuffer.width, sh = backBuffer.height;
  const ScaleMode mode = EffectiveScale(options_.scale, pic, sw, sh);
  // Nearest: the picture is stretched here, exactly as on a window surface,
  // and shown one to one. Otherwise the back buffer goes up as it is.
  const bool nearest = mode == ScaleMode::Nearest;
  const int32_t texW = nearest ? pic.w : sw, texH = nearest ? pic.h : sh;
  const Uint32 texFormat = nearest ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB565;
  if (texture_ && (textureW_ != texW || textureH_ != texH || textureFormat_ != texFormat))
    DestroyTexture();
  const bool whole = !texture_ || !(presented_ == pic);
  if (!texture_) {
    texture_ = SDL_CreateTexture(renderer_, texFormat, SDL_TEXTUREACCESS_STREAMING, texW, texH);
    if (!texture_) return false;
    textureW_ = texW;
    textureH_ = texH;
    textureFormat_ = texFormat;
    SDL_SetTextureScaleMode(texture_,
                            mode == ScaleMode::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  RowSpan rows;
  if (nearest) {
    stretched_.resize(static_cast<size_t>(pic.w) * pic.h);
    if (whole) stretch_.valid = false;
    rows = StretchChangedRows(stretch_, backBuffer, {0, 0, pic.w, pic.h},
                              reinterpret_cast<uint8_t*>(stretched_.data()), pic.w * 4,
                              PixelKind::Xrgb8888, nullptr);
    if (rows.last > rows.first) {
      const SDL_Rect r{0, rows.first, pic.w, rows.last - rows.first};
      if (SDL_UpdateTexture(texture_, &r, &stretched_[static_cast<size_t>(rows.first) * pic.w],
                            pic.w * 4) != 0)
        return false;
    }
  } else {
    // Only the rows that changed go up.
    textureRows_.resize(static_cast<size_t>(sh));
    bool any = false;
    for (int32_t y = 0; y < sh; ++y) {
      uint64_t h = 0xCBF29CE484222325u;
      const uint16_t* row = &backBuffer.pixels[static_cast<size_t>(y) * sw];
      for (int32_t x = 0; x < sw; ++x) h = (h ^ row[x]) * 0x100000001B3u;
      if (whole || h != textureRows_[static_cast<size_t>(y)]) {
        if (!any) rows.first = y;
        rows.last = y + 1;
        any = true;
      }
      textureRows_[static_cast<size_t>(y)] = h;
    }
    if (any) {
      const SDL_Rect r{0, rows.first, sw, rows.last - rows.first};
      if (SDL_UpdateTexture(texture_, &r, &backBuffer.pixels[static_cast<size_t>(rows.first) * sw],
                            sw * static_cast<int>(sizeof(uint16_t))) != 0)
        return false;
    }
  }
  if (!whole && rows.last <= rows.first) return true;  // the same picture as last time
  SDL_Texture* shown = texture_;
  if (mode == ScaleMode::Sharp) {
    // The whole-number nearest prescale, into a texture filtered linearly
    // onto the picture.
    const Prescale k = PrescaleFor(pic, sw, sh);
    if (prescaled_ && (prescaledW_ != sw * k.x || prescaledH_ != sh * k.y)) {
      SDL_DestroyTexture(prescaled_);
      prescaled_ = nullptr;
    }
    if (!prescaled_) {
      prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     sw * k.x, sh * k.y);
      if (!prescaled_) return false;
      prescaledW_ = sw * k.x;
      prescaledH_ = sh * k.y;
      SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) return false;
    const int copied = SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (copied != 0) return false;
    shown = prescaled_;
  }
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{pic.x, pic.y, pic.w, pic.h};
  if (SDL_RenderCopy(renderer_, shown, nullptr, &dst) != 0) return false;
  SDL_RenderPresent(renderer_);
  presented_ = pic;
  return true;
}

bool SdlPlatform::RestoreSurfaces() {
  if (!window_) return false;
  // The window surface is fetched anew at every presentation anyway; its
  // bars are painted again.
  lutFormat_ = 0;
  barsSurface_ = nullptr;
  stretch_.valid = false;
  stripsPic_ = {};
  if (!renderer_) return true;
  // A reset renderer may have lost the texture: make it anew at the next
  // presentation.
  DestroyTexture();
  return true;
}

bool SdlPlatform::WindowIsActive() { return Usable() && SDL_GetKeyboardFocus() == window_; }

bool SdlPlatform::LoadBitmap(const std::string& path, Surface& out) {
  return DecodeBitmap565(path, out);
}

bool SdlPlatform::DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                           uint32_t colour) {
  if (!text_) text_ = std::make_unique<TextRenderer>();
  return text_->Draw(target, utf8, x, y, pointSize, colour);
}

bool SdlPlatform::OpenInput() { return videoUp_; }

bool SdlPlatform::ReadKeyboard(uint8_t keys[256]) {
  if (!videoUp_) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return false;
  std::memset(keys, 0, 256);
  for (const KeyMap& k : kKeyMap)
    if (k.sdl < count && state[k.sdl]) keys[k.pc] = 0x80;
  // The Enter of Alt+Enter switches the window; it does not go on.
  if (enterHeldForToggle_) keys[28] = keys[156] = 0;
  // A tap that went down and up between two reads still counts once.
  for (size_t i = 0; i < tapped_.size(); ++i)
    if (tapped_[i]) keys[i] = 0x80;
  tapped_.fill(0);
  return true;
}

bool SdlPlatform::ReadMouseButtons(uint8_t buttons[4]) {
  if (!videoUp_) return false;
  const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
  // A click made and let go since the last read still counts.
  constexpr Uint32 kMasks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK,
                                SDL_BUTTON_X1MASK};
  for (size_t i = 0; i < 4; ++i)
    buttons[i] = ReadLatched(buttons_[i], (b & kMasks[i]) != 0, SDL_GetTicks()) ? 0x80 : 0;
  return true;
}

bool SdlPlatform::GetCursorPos(int32_t& x, int32_t& y) {
  if (!window_) return false;
  // A click being shown counts where it was made, not where the pointer
  // has gone since.
  if (LatchedPosition(buttons_[0], x, y) || LatchedPosition(buttons_[1], x, y)) return true;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetMouseState(&wx, &wy);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return false;
  // Through the picture's own rectangle into the screen space the board
  // cells are given in; on a bar, (-1, -1), which is no cell.
  MapPointer(PictureIn(ww, wh), wx, wy, x, y);
  return true;
}

bool SdlPlatform::SetPointer(PointerImage image) {
  if (!Usable()) return false;
  if (pointerKnown_ && image == pointer_) return true;
  SDL_Cursor* c = image == PointerImage::Hand ? hand_ : arrow_;
  if (!c) return false;
  SDL_SetCursor(c);
  pointer_ = image;
  pointerKnown_ = true;
  return true;
}

void SdlPlatform::MixInto(void* self, Uint8* stream, int bytes) {
  auto* p = static_cast<SdlPlatform*>(self);
  std::memset(stream, 0, static_cast<size_t>(bytes));
  p->mixer_.Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
}

bool SdlPlatform::ReadPads(PadButtons& out) {
  out = {};
  if (!padsTried_) {
    padsTried_ = true;
    padsUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  if (!padsUp_) return false;
  SDL_GameControllerUpdate();
  // Pads plugged in or out since the last read: looked at every read, so
  // no event is needed for it.
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(),
                             [](SDL_GameController* c) {
                               if (SDL_GameControllerGetAttached(c)) return false;
                               SDL_GameControllerClose(c);
                               return true;
                             }),
              pads_.end());
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    const bool open = std::any_of(pads_.begin(), pads_.end(), [id](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (!open)
      if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
  }
  constexpr Sint16 kStickDeadZone = 16000;
  for (SDL_GameController* c : pads_) {
    auto held = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    const Sint16 sx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 sy = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    out.up |= held(SDL_CONTROLLER_BUTTON_DPAD_UP) || sy < -kStickDeadZone;
    out.down |= held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || sy > kStickDeadZone;
    out.left |= held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || sx < -kStickDeadZone;
    out.right |= held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || sx > kStickDeadZone;
    out.a |= held(SDL_CONTROLLER_BUTTON_A);
    out.b |= held(SDL_CONTROLLER_BUTTON_B);
    out.x |= held(SDL_CONTROLLER_BUTTON_X);
    out.y |= held(SDL_CONTROLLER_BUTTON_Y);
    out.start |= held(SDL_CONTROLLER_BUTTON_START);
    out.back |= held(SDL_CONTROLLER_BUTTON_BACK);
  }
  return !pads_.empty();
}

bool SdlPlatform::OpenAudio() {
  if (audioUp_) return true;
  SilenceAlsa();
  if (!audioSubsystemUp_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioSubsystemUp_ = true;
  }
  // The sounds are 16-bit mono at 22050 Hz: the device takes them as they
  // are, and SDL converts only if the hardware wants something else.
  SDL_AudioSpec want{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlPlatform::MixInto;
  want.userdata = this;
  SDL_AudioSpec have{};
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // Without a device the subsystem stays up: taking it down waits on SDL's
  // hot-plug thread for a tenth of a second, at every start.
  if (audioDevice_ == 0) return false;
  SDL_PauseAudioDevice(audioDevice_, 0);
  audioUp_ = true;
  return true;
}

bool SdlPlatform::LoadSound(int slot, const std::string& wavePath) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  // The header's declared size is judged before anything is read or made.
  if (!CheckWaveFile(wavePath).empty()) return false;
  SDL_AudioSpec wave{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(wavePath.c_str(), &wave, &data, &length)) return false;
  std::vector<int16_t> samples;
  if (wave.format == AUDIO_S16SYS && wave.channels == 1 && wave.freq == 22050) {
    samples.resize(length / sizeof(int16_t));
    std::memcpy(samples.data(), data, samples.size() * sizeof(int16_t));
  } else {
    // Another wave format: made into the mixer's once, here.
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_S16SYS, 1, 22050) <
        0) {
      SDL_FreeWAV(data);
      return false;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      SDL_FreeWAV(data);
      return false;
    }
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    samples.resize(static_cast<size_t>(bytes) / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
  }
  SDL_FreeWAV(data);
  SDL_LockAudioDevice(audioDevice_);
  mixer_.Stop(slot);
  sounds_[static_cast<size_t>(slot)].swap(samples);
  SDL_UnlockAudioDevice(audioDevice_);
  return true;
}

bool SdlPlatform::PlaySound(int slot, bool loop) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  const std::vector<int16_t>& sound = sounds_[static_cast<size_t>(slot)];
  if (sound.empty()) return false;
  SDL_LockAudioDevice(audioDevice_);
  mixer_.Play(slot, &sound, loop);
  SDL_UnlockAudioDevice(audioDevice_);
  return true;
}

bool SdlPlatform::StopSound(int slot) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  SDL_LockAudioDevice(audioDevice_);
  mixer_.Stop(slot);
  SDL_UnlockAudioDevice(audioDevice_);
  return true;
}

bool SdlPlatform::PauseAll(bool paused) {
  if (!audioUp_) return false;
  // A paused device stops calling the mixer: every voice keeps its place,
  // and a resume goes on from there.
  SDL_PauseAudioDevice(audioDevice_, paused ? 1 : 0);
  return true;
}

bool SdlPlatform::SetVolume(int percent) {
  if (!audioUp_ || percent < 0 || percent > 100) return false;
  SDL_LockAudioDevice(audioDevice_);
  mixer_.SetVolume(percent);
  SDL_UnlockAudioDevice(audioDevice_);
  return true;
}

void SdlPlatform::CloseAudio() {
  if (audioUp_) {
    SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    mixer_.StopAll();
    for (auto& sound : sounds_) std::vector<int16_t>().swap(sound);
    audioUp_ = false;
  }
  if (audioSubsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioSubsystemUp_ = false;
}

namespace {
// Far more than a frame's worth of real input.
constexpr int kEventsPerPump = 256;
// Quicker than anyone switches on purpose.
constexpr uint32_t kToggleSpacingMs = 500;
}  // namespace

PendingEvents SdlPlatform::PumpEvents() {
  PendingEvents e;
  if (videoUp_ && !displayLost_) {
    // The display is read once, and at most a slice of the queue handled:
    // a storm of input must not keep the game from its frame, nor a close
    // request from being seen. The rest waits for the next pass.
    SDL_PumpEvents();
    int toggles = 0;
    SDL_Event ev;
    for (int n = 0; n < kEventsPerPump && !displayLost_ &&
                    SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
         ++n) {
      switch (ev.type) {
        case SDL_QUIT:
          e.closeRequested = true;
          break;
        case SDL_KEYDOWN:
          if (ev.key.repeat) break;
          if (ev.key.keysym.scancode == SDL_SCANCODE_F11) {  // as Alt+Enter
            SetFullscreen(!fullscreen_);
            break;
          }
          if ((ev.key.keysym.scancode == SDL_SCANCODE_RETURN ||
               ev.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
              (ev.key.keysym.mod & KMOD_ALT)) {
            enterHeldForToggle_ = true;
            ++toggles;  // applied once, below
            break;
          }
          if (const int pc = ScanCodeForSdl(ev.key.keysym.scancode); pc > 0)
            tapped_[static_cast<size_t>(pc)] = 1;
          break;
        case SDL_KEYUP:
          if (ev.key.keysym.scancode == SDL_SCANCODE_RETURN ||
              ev.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)
            enterHeldForToggle_ = false;
          break;
        case SDL_MOUSEBUTTONDOWN: {
          const int i = ev.button.button == SDL_BUTTON_LEFT     ? 0
                        : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                        : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                        : ev.button.button == SDL_BUTTON_X1     ? 3
                                                                : -1;
          if (i < 0) break;
          int ww = 0, wh = 0;
          int32_t x = -1, y = -1;
          SDL_GetWindowSize(window_, &ww, &wh);
          if (ww > 0 && wh > 0) MapPointer(PictureIn(ww, wh), ev.button.x, ev.button.y, x, y);
          LatchPress(buttons_[static_cast<size_t>(i)], x, y, ev.button.timestamp);
          break;
        }
        case SDL_SYSWMEVENT:
          if (x11_ && IsWindowDestroyed(window_, ev.syswm.msg)) windowGone_ = 1;
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          e.restore = true;
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) e.closeRequested = true;
          if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) e.restore = true;
          // Taps and clicks while another window has the focus were not
          // meant for us.
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            tapped_.fill(0);
            for (ButtonLatch& b : buttons_) ClearLatch(b);
          }
          break;
        default:
          break;
      }
    }
    // Mode switches in a storm are folded: only the net result is applied,
    // and not more often than kToggleSpacingMs, since each one waits on the
    // display server (for a tenth of a second and more without a window
    // manager). One that is owed is applied once the spacing has passed.
    if (toggles % 2 == 1) toggleOwed_ = !toggleOwed_;
    const uint32_t now = SDL_GetTicks();
    if (toggleOwed_ && (!toggled_ || now - lastToggleMs_ >= kToggleSpacingMs)) {
      toggleOwed_ = false;
      toggled_ = true;
      lastToggleMs_ = now;
      SetFullscreen(!fullscreen_);
    }
  }
  if (gCloseSignal) {
    gCloseSignal = 0;
    e.closeRequested = true;
  }
  // Another program destroyed the window: a close request, once, as a lost
  // display is.
  if (windowGone_ && !goneReported_) {
    goneReported_ = true;
    e.closeRequested = true;
  }
  // The display server went away (a logout, a crash): a close request, once.
  if (displayLost_ && !lossReported_) {
    lossReported_ = true;
    e.closeRequested = true;
  }
  return e;
}

void SdlPlatform::ShowErrorBox(const std::string& title, const std::string& text) {
  // A message box needs a display; without one the stderr line is all.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return;
  // Nothing is left to save once the box is up: let a kill or Ctrl-C end it.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  const std::string wrapped = WrapLines(text, 48);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), wrapped.c_str(), nullptr);
}

}  // namespace tavlo
