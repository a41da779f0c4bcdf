// Decoding and text rasterising shared by both platforms: SDL2 decodes
// Windows bitmaps, SDL2_ttf with fontconfig rasterises the "Arial" face.
// Neither needs a window or a display.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tavlo {

// Decode a bitmap file and convert it to RGB565.
bool DecodeBitmap565(const std::string& path, Surface& out);

// The file that fontconfig picks for a family name ("" if none).
std::string FindFontFile(const std::string& family);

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
  // The scrolling message is drawn five times a frame in two colours: its
  // rasterised glyphs are kept rather than made anew each time.
  struct Rendered {
    std::string text;
    int pointSize = 0;
    uint32_t colour = 0;
    SDL_Surface* glyphs = nullptr;
  };
  SDL_Surface* GlyphsFor(const std::string& utf8, int pointSize, uint32_t colour);
  std::vector<Rendered> cache_;
  size_t nextSlot_ = 0;
  bool ready_ = false;
  std::string fontFile_;
  std::map<int, TTF_Font*> fonts_;
};

}  // namespace tavlo
