#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/decode.h"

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

const char* const kHandCursorRows[32] = {
    "      XXX",
    "     X...X",
    "     X...X",
    "     X...X",
    "     X...X",
    "     X...XXX",
    "     X...X..XXX",
    "     X...X..X..XXX",
    "     X...X..X..X..X",
    " XXX X...X..X..X..X",
    " X..XX...X..X..X..X",
    " X...X...X..X..X..X",
    "  X..X............X",
    "  X...............X",
    "   X..............X",
    "   X..............X",
    "    X............X",
    "    X............X",
    "     X..........X",
    "     X..........X",
    "     XXXXXXXXXXXX",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

int ScanCodeForSdl(int sdlScancode) {
  for (const KeyMap& k : kKeyMap)
    if (k.sdl == sdlScancode) return k.pc;
  return 0;
}

SdlPlatform::SdlPlatform() { InstallCloseSignals(); }

SdlPlatform::~SdlPlatform() {
  CloseAudio();
  CloseWindow();
  text_.reset();
  SDL_Quit();
}

bool SdlPlatform::OpenWindow(const std::string& caption, int width, int height) {
  if (window_) return true;
  // Our own handlers turn the signals into close requests.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own surface, not a texture behind it: no graphics driver
  // is started (a software one costs far more than the whole game).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!videoUp_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    videoUp_ = true;
  }
  screenW_ = width;
  screenH_ = height;
  window_ = SDL_CreateWindow(
      caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
      SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window_) return false;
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

bool SdlPlatform::SetDisplayMode(int width, int height, int bitsPerPixel) {
  if (!window_) return false;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) return false;
  // Only an exact 16-bit mode of the asked size counts; anything else keeps
  // the desktop mode and the picture is still stretched onto the window.
  const Uint32 wanted = bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_UNKNOWN;
  // A desktop already in that mode needs no switch (and no wait for one).
  SDL_DisplayMode desk{};
  if (SDL_GetDesktopDisplayMode(display, &desk) == 0 && desk.w == width && desk.h == height &&
      static_cast<int>(SDL_BITSPERPIXEL(desk.format)) == bitsPerPixel)
    return true;
  SDL_DisplayMode want{wanted, width, height, 0, nullptr};
  SDL_DisplayMode got{};
  if (!SDL_GetClosestDisplayMode(display, &want, &got)) return false;
  if (got.w != width || got.h != height ||
      static_cast<int>(SDL_BITSPERPIXEL(got.format)) != bitsPerPixel)
    return false;
  if (SDL_SetWindowDisplayMode(window_, &got) != 0) return false;
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return false;
  }
  return true;
}

bool SdlPlatform::RestoreDisplayMode() {
  if (!window_) return true;
  // Leaving real full screen gives the desktop its own mode back.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN)
    return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  return true;
}

void SdlPlatform::DestroyTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureW_ = textureH_ = 0;
}

void SdlPlatform::CloseWindow() {
  DestroyTexture();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  useRenderer_ = false;
  lutFormat_ = 0;
  columnMap_.clear();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  hand_ = arrow_ = nullptr;
  pointerKnown_ = false;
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
  if (!window_ || backBuffer.width <= 0 || backBuffer.height <= 0) return false;
  if (backBuffer.pixels.size() < static_cast<size_t>(backBuffer.width) * backBuffer.height)
    return false;
  if (!useRenderer_) return PresentToWindowSurface(backBuffer);
  return PresentWithRenderer(backBuffer);
}

bool SdlPlatform::PresentToWindowSurface(const Surface& backBuffer) {
  // Fetched every frame: a resize or a mode change gives a new surface.
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws || ws->w <= 0 || ws->h <= 0) return false;
  const int bpp = ws->format->BytesPerPixel;
  if (bpp != 2 && bpp != 4) return false;
  if (lutFormat_ != ws->format->format || lut_.empty()) {
    lut_.resize(65536);
    for (uint32_t c = 0; c < 65536; ++c) {
      const auto r = static_cast<Uint8>(((c >> 11) & 31) * 255 / 31);
      const auto g = static_cast<Uint8>(((c >> 5) & 63) * 255 / 63);
      const auto b = static_cast<Uint8>((c & 31) * 255 / 31);
      lut_[c] = SDL_MapRGB(ws->format, r, g, b);
    }
    lutFormat_ = ws->format->format;
  }
  // Nearest neighbour: each window pixel takes the back-buffer pixel it
  // falls in.
  if (columnMap_.size() != static_cast<size_t>(ws->w) + 1 ||
      columnMap_.back() != backBuffer.width) {
    columnMap_.resize(static_cast<size_t>(ws->w) + 1);
    for (int x = 0; x < ws->w; ++x)
      columnMap_[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * backBuffer.width / ws->w);
    columnMap_.back() = backBuffer.width;
  }
  // The usual desktop formats take a few shifts instead of the table.
  const bool fastXrgb = ws->format->format == SDL_PIXELFORMAT_RGB888 ||
                        ws->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
  auto* dst = static_cast<uint8_t*>(ws->pixels);
  const uint16_t* prevRow = nullptr;
  for (int y = 0; y < ws->h; ++y) {
    const int sy = static_cast<int>(int64_t{y} * backBuffer.height / ws->h);
    const uint16_t* src = &backBuffer.pixels[static_cast<size_t>(sy) * backBuffer.width];
    uint8_t* out = dst + static_cast<size_t>(y) * ws->pitch;
    if (src == prevRow) {
      // Rows that repeat are copied whole.
      std::memcpy(out, out - ws->pitch, static_cast<size_t>(ws->w) * bpp);
      continue;
    }
    prevRow = src;
    if (bpp == 4) {
      // Convert the source row once, then spread it over the window row.
      rowPixels_.resize(static_cast<size_t>(backBuffer.width));
      if (fastXrgb) {
        for (int sx = 0; sx < backBuffer.width; ++sx) {
          const uint32_t c = src[sx];
          const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
          rowPixels_[static_cast<size_t>(sx)] = 0xFF000000u | ((r << 3 | r >> 2) << 16) |
                                                ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
      } else {
        for (int sx = 0; sx < backBuffer.width; ++sx)
          rowPixels_[static_cast<size_t>(sx)] = lut_[src[sx]];
      }
      auto* o = reinterpret_cast<uint32_t*>(out);
      for (int x = 0; x < ws->w; ++x)
        o[x] = rowPixels_[static_cast<size_t>(columnMap_[static_cast<size_t>(x)])];
    } else if (ws->format->format == SDL_PIXELFORMAT_RGB565) {
      auto* o = reinterpret_cast<uint16_t*>(out);
      for (int x = 0; x < ws->w; ++x) o[x] = src[columnMap_[static_cast<size_t>(x)]];
    } else {
      auto* o = reinterpret_cast<uint16_t*>(out);
      for (int x = 0; x < ws->w; ++x)
        o[x] = static_cast<uint16_t>(lut_[src[columnMap_[static_cast<size_t>(x)]]]);
    }
  }
  if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  return SDL_UpdateWindowSurface(window_) == 0;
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
  // The output size is read anew every frame; a null destination stretches
  // onto all of it.
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
    return false;
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

bool SdlPlatform::RestoreSurfaces() {
  if (!window_) return false;
  // The window surface is fetched anew at every presentation anyway.
  lutFormat_ = 0;
  if (!renderer_) return true;
  // A reset renderer may have lost the texture: make it anew at the next
  // presentation.
  DestroyTexture();
  return true;
}

bool SdlPlatform::WindowIsActive() {
  return window_ != nullptr && SDL_GetKeyboardFocus() == window_;
}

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
  // A tap that went down and up between two reads still counts once.
  for (size_t i = 0; i < tapped_.size(); ++i)
    if (tapped_[i]) keys[i] = 0x80;
  tapped_.fill(0);
  return true;
}

bool SdlPlatform::ReadMouseButtons(uint8_t buttons[4]) {
  if (!videoUp_) return false;
  const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
  buttons[0] = (b & SDL_BUTTON_LMASK) ? 0x80 : 0;
  buttons[1] = (b & SDL_BUTTON_RMASK) ? 0x80 : 0;
  buttons[2] = (b & SDL_BUTTON_MMASK) ? 0x80 : 0;
  buttons[3] = (b & SDL_BUTTON_X1MASK) ? 0x80 : 0;
  return true;
}

bool SdlPlatform::GetCursorPos(int32_t& x, int32_t& y) {
  if (!window_) return false;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetMouseState(&wx, &wy);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return false;
  // Window points into the screen space the board cells are given in.
  x = static_cast<int32_t>(static_cast<int64_t>(wx) * screenW_ / ww);
  y = static_cast<int32_t>(static_cast<int64_t>(wy) * screenH_ / wh);
  return true;
}

bool SdlPlatform::SetPointer(PointerImage image) {
  if (!window_) return false;
  if (pointerKnown_ && image == pointer_) return true;
  SDL_Cursor* c = image == PointerImage::Hand ? hand_ : arrow_;
  if (!c) return false;
  SDL_SetCursor(c);
  pointer_ = image;
  pointerKnown_ = true;
  return true;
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

void SdlPlatform::CloseAudio() {
  if (!audioUp_) return;
  Mix_HaltChannel(-1);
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
  if (videoUp_) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          e.closeRequested = true;
          break;
        case SDL_KEYDOWN:
          if (!ev.key.repeat) {
            const int pc = ScanCodeForSdl(ev.key.keysym.scancode);
            if (pc > 0) tapped_[static_cast<size_t>(pc)] = 1;
          }
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          e.restore = true;
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) e.closeRequested = true;
          if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) e.restore = true;
          // Taps while another window has the keyboard were not meant for us.
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tapped_.fill(0);
          break;
        default:
          break;
      }
    }
  }
  if (gCloseSignal) {
    gCloseSignal = 0;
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
