/*
 * Loads bitmap files into RGB565 surfaces and draws text onto such surfaces. A bitmap goes through
 * SDL's loader and then either a direct 24-bit loop or SDL's own converter. Text goes from Draw to
 * a small cache of rasterised strings, which on a miss renders with a font opened for that point
 * size from the file fontconfig chose at construction. The cache and the font map own their SDL
 * objects, so the pointers the helpers return are borrowed.
 */
#include "platform/decode.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace tavlo {

// Both failure returns come before out is written, so a failed load leaves the caller's surface as
// it was.
bool DecodeBitmap565(const std::string& path, Surface& out) {
  SDL_Surface* raw = SDL_LoadBMP(path.c_str());
  if (!raw) return false;
  // 24-bit pictures, the usual kind, are converted here: SDL's general
  // converter takes most of the start-up. Same truncation as SDL's.
  if (raw->format->format == SDL_PIXELFORMAT_BGR24 && raw->w > 0 && raw->h > 0) {
    out.width = raw->w;
    out.height = raw->h;
    out.pixels.resize(static_cast<size_t>(raw->w) * raw->h);
    SDL_LockSurface(raw);
    for (int y = 0; y < raw->h; ++y) {
      // Rows are found by pitch, not by width * 3, because SDL pads them: a row 5 pixels wide has
      // 15 bytes of colour but takes 16.
      const auto* row =
          static_cast<const uint8_t*>(raw->pixels) + static_cast<size_t>(y) * raw->pitch;
      uint16_t* dst = &out.pixels[static_cast<size_t>(y) * raw->w];
      // The bytes lie in the order blue, green, red. Red 255, green 128, blue 8 become 31, 32 and
      // 1, packed as 0xFC01.
      for (int x = 0; x < raw->w; ++x, row += 3)
        dst[x] =
            static_cast<uint16_t>(((row[2] >> 3) << 11) | ((row[1] >> 2) << 5) | (row[0] >> 3));
    }
    SDL_UnlockSurface(raw);
    SDL_FreeSurface(raw);
    out.keyed = false;
    return true;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB565, 0);
  // Freed before conv is tested, so the loaded picture is released whether or not the conversion
  // worked.
  SDL_FreeSurface(raw);
  if (!conv) return false;
  out.width = conv->w;
  out.height = conv->h;
  out.pixels.assign(static_cast<size_t>(conv->w) * conv->h, 0);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                        static_cast<size_t>(y) * conv->pitch);
    // Copies just the visible pixels of a row; the target has no padding between rows.
    std::copy(row, row + conv->w, out.pixels.begin() + static_cast<size_t>(y) * conv->w);
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  out.keyed = false;
  return true;
}

// Fontconfig answers with its closest match, so the file may belong to another family when the
// wanted one is not installed.
std::string FindFontFile(const std::string& family) {
  std::string result;
  if (!FcInit()) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) return result;
  // Both substitutions must run before the match, which expects a pattern with the configuration's
  // rules and the defaults filled in.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    // The path string belongs to match, so it is copied into result before the pattern is
    // destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return result;
}

// If the library does not start or no font file is found, ready_ stays false and Draw refuses
// every call.
TextRenderer::TextRenderer() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
  fontFile_ = FindFontFile("Arial");
  ready_ = !fontFile_.empty();
}

TextRenderer::~TextRenderer() {
  for (auto& r : cache_)
    if (r.glyphs) SDL_FreeSurface(r.glyphs);
  // Fonts are closed while the library is still running, so this comes before TTF_Quit.
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
}

// A failed open is stored as null too, so a size that can't be opened is not tried again on each
// draw.
TTF_Font* TextRenderer::FontFor(int pointSize) {
  auto it = fonts_.find(pointSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontDPI(fontFile_.c_str(), pointSize, 96, 96);
  fonts_[pointSize] = f;
  return f;
}

bool TextRenderer::Draw(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                        uint32_t colour) {
  if (!ready_ || utf8.empty() || pointSize <= 0) return false;
  SDL_Color c{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
              static_cast<Uint8>((colour >> 16) & 0xFF), 255};
  SDL_Surface* glyphs = GlyphsFor(utf8, pointSize, colour);
  if (!glyphs) return false;
  const uint16_t pixel = static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
  SDL_LockSurface(glyphs);
  // Only the part that lands inside the target is visited: a long message
  // is mostly off the picture.
  const int gx0 = std::max(0, -x);
  // With x = 600, a target 640 wide and glyphs 100 wide, columns 0 to 39 are visited; with x = -30
  // they start at 30. Text wholly off to one side gives an empty range.
  const int gx1 = std::min(glyphs->w, target.width - x);
  for (int gy = 0; gy < glyphs->h; ++gy) {
    int ty = y + gy;
    if (ty < 0 || ty >= target.height) continue;
    const auto* row =
        static_cast<const uint8_t*>(glyphs->pixels) + static_cast<size_t>(gy) * glyphs->pitch;
    for (int gx = gx0; gx < gx1; ++gx)
      if (row[gx] != 0) target.At(x + gx, ty) = pixel;  // index 0 is the background
  }
  SDL_UnlockSurface(glyphs);
  return true;
}

// The returned surface belongs to the cache: callers must not free it, nor keep it past the next
// call, which may reuse its slot.
SDL_Surface* TextRenderer::GlyphsFor(const std::string& utf8, int pointSize, uint32_t colour) {
  for (auto& r : cache_)
    if (r.glyphs && r.pointSize == pointSize && r.colour == colour && r.text == utf8)
      return r.glyphs;
  TTF_Font* font = FontFor(pointSize);
  if (!font) return nullptr;
  SDL_Color c{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
              static_cast<Uint8>((colour >> 16) & 0xFF), 255};
  // Solid (not blended) rendering: the glyph pixels are either drawn or not,
  // as GDI text on a 16-bit surface with a transparent background.
  SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, utf8.c_str(), c);
  if (!glyphs) return nullptr;
  constexpr size_t kSlots = 8;
  if (cache_.size() < kSlots) {
    cache_.push_back({utf8, pointSize, colour, glyphs});
  } else {
    // Slots are replaced in turn, whatever their use: the ninth string takes slot 0, the tenth
    // slot 1. The old surface is freed first, as nothing else holds it.
    Rendered& r = cache_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % kSlots;
    SDL_FreeSurface(r.glyphs);
    r = {utf8, pointSize, colour, glyphs};
  }
  return glyphs;
}

}  // namespace tavlo
