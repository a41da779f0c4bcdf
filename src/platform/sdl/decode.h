// Decoding and text rasterising shared by both platforms: SDL2 decodes
// Windows bitmaps, SDL2_ttf with fontconfig rasterises the "Arial" face.
// Neither needs a window or a display. Its own library, so that only what
// wants real pictures links SDL.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tavlo {

// Decode a bitmap file and convert it to RGB565. A header that declares
// more than the game's pictures can be (platform/entry_limits.h) fails
// before anything is made; std::bad_alloc from the pixels goes to the
// caller, with nothing held.
bool DecodeBitmap565(const std::string& path, Surface& out);

// The file that fontconfig picks for a family name ("" if none).
std::string FindFontFile(const std::string& family);

// The file of the font that fontconfig would put in for a character the
// family lacks ("" if none has it).
std::string FindFallbackFontFile(const std::string& family, char32_t character);

// Fonts are opened once and cached per point size.
class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws the text with a transparent background into the 565 surface,
  // clipped. colour is 0x00BBGGRR. Point sizes at 96 dpi.
  bool Draw(Surface& target, const std::string& utf8, int x, int y, int pointSize, uint32_t colour);

 private:
  TTF_Font* FontFor(int pointSize);
  // The font that draws the character at the size: the face itself when it
  // has it, else the fallback fontconfig finds, else the face (a box).
  TTF_Font* FontForCharacter(TTF_Font* face, char32_t c, int pointSize);
  SDL_Surface* RenderRuns(TTF_Font* face, const std::string& utf8, int pointSize, uint32_t colour,
                          int& raise);
  // The scrolling message is drawn five times a frame in two colours: its
  // rasterised glyphs are kept rather than made anew each time.
  struct Rendered {
    std::string text;
    int pointSize = 0;
    uint32_t colour = 0;
    SDL_Surface* glyphs = nullptr;
    int raise = 0;  // rows above the face's own top (taller fallback glyphs)
  };
  const Rendered* GlyphsFor(const std::string& utf8, int pointSize, uint32_t colour);
  std::vector<Rendered> cache_;
  size_t nextSlot_ = 0;
  bool ready_ = false;
  std::string fontFile_;
  std::map<int, TTF_Font*> fonts_;
  std::map<char32_t, std::string> fallbackFiles_;  // "" when no font has it
  std::map<std::pair<std::string, int>, TTF_Font*> fallbackFonts_;
};

// Pictures and text for the headless platform, decoded and rasterised as
// the SDL platform does them.
class SdlRasteriser : public Rasteriser {
 public:
  bool DecodeBitmap(const std::string& path, Surface& out) override;
  bool DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                uint32_t colour) override;

 private:
  std::unique_ptr<TextRenderer> text_;  // fonts opened on the first text
};

}  // namespace tavlo
