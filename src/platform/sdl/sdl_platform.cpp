#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/decode.h"
#include "platform/sdl/x11_window.h"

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
  if (!displayLost_) SDL_Quit();
}

std::string SdlPlatform::DisplayProblem() { return problem_; }

PictureRect SdlPlatform::PictureIn(int w, int h) const {
  return LetterboxRect(w, h, options_.integerScale);
}

bool SdlPlatform::OpenWindow(const std::string& caption, int width, int height) {
  if (window_) return true;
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
  if (!videoUp_) {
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
  }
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
    if (fullscreen_) MarkFullscreenBeforeShowing(window_);
  } else if (fullscreen_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  bool ready = false;
  if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    ready = SDL_UpdateWindowSurface(window_) == 0;
  }
  if (!ready) {
    useRenderer_ = true;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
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
  texture_ = nullptr;
  textureW_ = textureH_ = 0;
}

void SdlPlatform::CloseWindow() {
  RememberWindowedPlace();
  lutFormat_ = 0;
  barsSurface_ = nullptr;
  stretch_.valid = false;
  pointerKnown_ = false;
  if (displayLost_) {
    // Every X call would fail now; what SDL holds goes with the process.
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    hand_ = arrow_ = nullptr;
    videoUp_ = false;
    return;
  }
  DestroyTexture();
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
  if (!useRenderer_) return PresentToWindowSurface(backBuffer);
  return PresentWithRenderer(backBuffer);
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
  const RowSpan rows = StretchChangedRows(
      stretch_, backBuffer, pic, static_cast<uint8_t*>(ws->pixels), ws->pitch, kind, lut_.data());
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  if (rows.last <= rows.first) return true;  // the same picture as last time
  // Only the rows that changed go to the display.
  const SDL_Rect r{pic.x, pic.y + rows.first, pic.w, rows.last - rows.first};
  return SDL_UpdateWindowSurfaceRects(window_, &r, 1) == 0;
}

bool SdlPlatform::PresentWithRenderer(const Surface& backBuffer) {
  if (!renderer_) return false;
  if (texture_ && (textureW_ != backBuffer.width || textureH_ != backBuffer.height))
    DestroyTexture();
  if (!texture_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 backBuffer.width, backBuffer.height);
    if (!texture_) return false;
    textureW_ = backBuffer.width;
    textureH_ = backBuffer.height;
  }
  if (SDL_UpdateTexture(texture_, nullptr, backBuffer.pixels.data(),
                        backBuffer.width * static_cast<int>(sizeof(uint16_t))) != 0)
    return false;
  // The output size is read anew every frame.
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
    return false;
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  const PictureRect pic = PictureIn(outW, outH);
  const SDL_Rect dst{pic.x, pic.y, pic.w, pic.h};
  if (SDL_RenderCopy(renderer_, texture_, nullptr, &dst) != 0) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

bool SdlPlatform::RestoreSurfaces() {
  if (!window_) return false;
  // The window surface is fetched anew at every presentation anyway; its
  // bars are painted again.
  lutFormat_ = 0;
  barsSurface_ = nullptr;
  stretch_.valid = false;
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
    buttons[i] = ReadLatched(buttons_[i], (b & kMasks[i]) != 0) ? 0x80 : 0;
  return true;
}

bool SdlPlatform::GetCursorPos(int32_t& x, int32_t& y) {
  if (!window_) return false;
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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // The sounds are made at 22050 Hz: mixing at their own rate spares a
  // resampling pass and half the mixing work.
  if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(22);  // channel i plays slot i only
  // Headroom: every channel at a quarter, so that many cues at once add up
  // without clipping; the limiter after the mix brings the level back.
  Mix_Volume(-1, MIX_MAX_VOLUME / 4);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  limiter_ = Limiter{};
  mixChannels_ = channels > 0 ? channels : 2;
  Mix_SetPostMix(
      [](void* self, Uint8* stream, int len) {
        auto* p = static_cast<SdlPlatform*>(self);
        p->limiter_.Process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2,
                            p->mixChannels_);
      },
      this);
  audioUp_ = true;
  return true;
}

bool SdlPlatform::LoadSound(int slot, const std::string& wavePath) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  Mix_Chunk* chunk = Mix_LoadWAV(wavePath.c_str());
  if (!chunk) return false;
  auto& held = chunks_[static_cast<size_t>(slot)];
  if (held) {
    Mix_HaltChannel(slot);
    Mix_FreeChunk(held);
  }
  held = chunk;
  return true;
}

bool SdlPlatform::PlaySound(int slot, bool loop) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  Mix_Chunk* chunk = chunks_[static_cast<size_t>(slot)];
  if (!chunk) return false;
  // Playing on the slot's own channel cuts what it played: a restart.
  return Mix_PlayChannel(slot, chunk, loop ? -1 : 0) == slot;
}

bool SdlPlatform::StopSound(int slot) {
  if (!audioUp_ || slot < 1 || slot > 21) return false;
  Mix_HaltChannel(slot);
  return true;
}

bool SdlPlatform::PauseAll(bool paused) {
  if (!audioUp_) return false;
  // Paused channels keep their place: a resume goes on from there.
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
  return true;
}

bool SdlPlatform::SetVolume(int percent) {
  if (!audioUp_ || percent < 0 || percent > 100) return false;
  Mix_MasterVolume(MIX_MAX_VOLUME * percent / 100);
  return true;
}

void SdlPlatform::CloseAudio() {
  if (!audioUp_) return;
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& chunk : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioUp_ = false;
}

PendingEvents SdlPlatform::PumpEvents() {
  PendingEvents e;
  if (videoUp_ && !displayLost_) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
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
            SetFullscreen(!fullscreen_);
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
          if (i >= 0) LatchPress(buttons_[static_cast<size_t>(i)]);
          break;
        }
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
      // A broken connection shows up inside the poll.
      if (displayLost_) break;
    }
  }
  if (gCloseSignal) {
    gCloseSignal = 0;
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
