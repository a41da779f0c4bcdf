// Bitmaps decoded to RGB565 and text rasterised, through SDL, SDL_ttf and
// fontconfig.
#include "platform/sdl/decode.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/entry_limits.h"

namespace tavlo {

bool DecodeBitmap565(const std::string& path, Surface& out) {
  // SDL makes the surface its header declares before reading a pixel: a
  // small file can ask for gigabytes.
  if (!CheckBitmapFile(path).empty()) return false;
  SDL_Surface* raw = SDL_LoadBMP(path.c_str());
  if (!raw) return false;
  // Our own pixels may not be had either; the surfaces go back first.
  struct Release {
    SDL_Surface*& s;
    ~Release() {
      if (s) SDL_FreeSurface(s);
    }
  } releaseRaw{raw};
  // 24-bit pictures, the usual kind, are converted here: SDL's general
  // converter takes most of the start-up. Same truncation as SDL's.
  if (raw->format->format == SDL_PIXELFORMAT_BGR24 && raw->w > 0 && raw->h > 0) {
    out.pixels.resize(static_cast<size_t>(raw->w) * raw->h);
    out.width = raw->w;
    out.height = raw->h;
    SDL_LockSurface(raw);
    for (int y = 0; y < raw->h; ++y) {
      const auto* row =
          static_cast<const uint8_t*>(raw->pixels) + static_cast<size_t>(y) * raw->pitch;
      uint16_t* dst = &out.pixels[static_cast<size_t>(y) * raw->w];
      for (int x = 0; x < raw->w; ++x, row += 3)
        dst[x] =
            static_cast<uint16_t>(((row[2] >> 3) << 11) | ((row[1] >> 2) << 5) | (row[0] >> 3));
    }
    SDL_UnlockSurface(raw);
    out.keyed = false;
    return true;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(raw);
  raw = nullptr;
  if (!conv) return false;
  Release releaseConv{conv};
  out.pixels.assign(static_cast<size_t>(conv->w) * conv->h, 0);
  out.width = conv->w;
  out.height = conv->h;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                        static_cast<size_t>(y) * conv->pitch);
    std::copy(row, row + conv->w, out.pixels.begin() + static_cast<size_t>(y) * conv->w);
  }
  SDL_UnlockSurface(conv);
  out.keyed = false;
  return true;
}

std::string FindFontFile(const std::string& family) {
  std::string result;
  if (!FcInit()) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) return result;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return result;
}

std::string FindFallbackFontFile(const std::string& family, char32_t character) {
  std::string result;
  if (!FcInit()) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) return result;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  // The fonts in fontconfig's order of preference for the family; the first
  // that has the character is the one a desktop would use.
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
  if (set) {
    for (int i = 0; i < set->nfont && result.empty(); ++i) {
      FcCharSet* chars = nullptr;
      FcChar8* file = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
          FcCharSetHasChar(chars, static_cast<FcChar32>(character)) &&
          FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
        result = reinterpret_cast<const char*>(file);
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pat);
  return result;
}

namespace {

// The next character of UTF-8 text; malformed bytes come out one by one as
// U+FFFD.
char32_t NextCharacter(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  const int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

}  // namespace

TextRenderer::TextRenderer() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
  fontFile_ = FindFontFile("Arial");
  ready_ = !fontFile_.empty();
}

TextRenderer::~TextRenderer() {
  for (auto& r : cache_)
    if (r.glyphs) SDL_FreeSurface(r.glyphs);
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  for (auto& [key, font] : fallbackFonts_)
    if (font) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
}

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
  const Rendered* rendered = GlyphsFor(utf8, pointSize, colour);
  if (!rendered) return false;
  SDL_Surface* glyphs = rendered->glyphs;
  // Text in the face's own glyphs keeps its place; taller fallback glyphs
  // reach above it on the same baseline.
  y -= rendered->raise;
  const uint16_t pixel = static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
  SDL_LockSurface(glyphs);
  // Only the part that lands inside the target is visited: a long message
  // is mostly off the picture.
  const int gx0 = std::max(0, -x);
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

const TextRenderer::Rendered* TextRenderer::GlyphsFor(const std::string& utf8, int pointSize,
                                                      uint32_t colour) {
  for (auto& r : cache_)
    if (r.glyphs && r.pointSize == pointSize && r.colour == colour && r.text == utf8) return &r;
  TTF_Font* font = FontFor(pointSize);
  if (!font) return nullptr;
  int raise = 0;
  SDL_Surface* glyphs = RenderRuns(font, utf8, pointSize, colour, raise);
  if (!glyphs) return nullptr;
  constexpr size_t kSlots = 8;
  if (cache_.size() < kSlots) {
    cache_.push_back({utf8, pointSize, colour, glyphs, raise});
    return &cache_.back();
  }
  Rendered& r = cache_[nextSlot_];
  nextSlot_ = (nextSlot_ + 1) % kSlots;
  SDL_FreeSurface(r.glyphs);
  r = {utf8, pointSize, colour, glyphs, raise};
  return &r;
}

TTF_Font* TextRenderer::FontForCharacter(TTF_Font* face, char32_t c, int pointSize) {
  if (c < 0x80 || TTF_GlyphIsProvided32(face, static_cast<Uint32>(c))) return face;
  auto file = fallbackFiles_.find(c);
  if (file == fallbackFiles_.end())
    file = fallbackFiles_.emplace(c, FindFallbackFontFile("Arial", c)).first;
  if (file->second.empty()) return face;
  const auto key = std::make_pair(file->second, pointSize);
  auto font = fallbackFonts_.find(key);
  if (font == fallbackFonts_.end())
    font =
        fallbackFonts_.emplace(key, TTF_OpenFontDPI(file->second.c_str(), pointSize, 96, 96)).first;
  return font->second && TTF_GlyphIsProvided32(font->second, static_cast<Uint32>(c)) ? font->second
                                                                                     : face;
}

SDL_Surface* TextRenderer::RenderRuns(TTF_Font* face, const std::string& utf8, int pointSize,
                                      uint32_t colour, int& raise) {
  raise = 0;
  const SDL_Color c{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                    static_cast<Uint8>((colour >> 16) & 0xFF), 255};
  // Runs of characters that share a font.
  struct Run {
    TTF_Font* font;
    std::string text;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    TTF_Font* f = FontForCharacter(face, NextCharacter(utf8, i), pointSize);
    if (runs.empty() || runs.back().font != f) runs.push_back({f, ""});
    runs.back().text.append(utf8, start, i - start);
  }
  // Solid (not blended) rendering: the glyph pixels are either drawn or not,
  // as GDI text on a 16-bit surface with a transparent background. Text the
  // face covers (all ASCII) is one run, drawn exactly as before.
  if (runs.size() == 1 && runs[0].font == face) return TTF_RenderUTF8_Solid(face, utf8.c_str(), c);
  std::vector<SDL_Surface*> parts;
  int width = 0, ascent = TTF_FontAscent(face), descent = 0;
  for (const Run& r : runs) {
    SDL_Surface* part = TTF_RenderUTF8_Solid(r.font, r.text.c_str(), c);
    parts.push_back(part);
    if (!part) continue;
    width += part->w;
    ascent = std::max(ascent, TTF_FontAscent(r.font));
    descent = std::max(descent, part->h - TTF_FontAscent(r.font));
  }
  raise = ascent - TTF_FontAscent(face);
  SDL_Surface* out = nullptr;
  if (width > 0 && ascent + descent > 0)
    out = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 8, SDL_PIXELFORMAT_INDEX8);
  if (out) {
    // Index 0 is the background, anything else a glyph pixel; the runs share
    // one baseline.
    SDL_FillRect(out, nullptr, 0);
    SDL_LockSurface(out);
    int x = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
      SDL_Surface* part = parts[k];
      if (!part) continue;
      const int top = ascent - TTF_FontAscent(runs[k].font);
      SDL_LockSurface(part);
      for (int y = 0; y < part->h; ++y) {
        const int oy = top + y;
        if (oy < 0 || oy >= out->h) continue;
        const auto* src =
            static_cast<const uint8_t*>(part->pixels) + static_cast<size_t>(y) * part->pitch;
        auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(oy) * out->pitch + x;
        for (int px = 0; px < part->w; ++px)
          if (src[px] != 0) dst[px] = 1;
      }
      SDL_UnlockSurface(part);
      x += part->w;
    }
    SDL_UnlockSurface(out);
  }
  for (SDL_Surface* part : parts)
    if (part) SDL_FreeSurface(part);
  return out;
}

}  // namespace tavlo

namespace tavlo {

bool SdlRasteriser::DecodeBitmap(const std::string& path, Surface& out) {
  return DecodeBitmap565(path, out);
}

bool SdlRasteriser::DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                             uint32_t colour) {
  if (!text_) text_ = std::make_unique<TextRenderer>();
  return text_->Draw(target, utf8, x, y, pointSize, colour);
}

}  // namespace tavlo
