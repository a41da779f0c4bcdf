// Characters the "Arial" face lacks are drawn with the font fontconfig puts
// in for them; text the face covers is drawn exactly as before. The font
// with Hangul comes from the fonts-droid-fallback package.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/sdl/decode.h"

namespace tavlo {
namespace {

constexpr uint16_t kInk = 0xFFFF;

Surface Blank() {
  Surface s;
  s.width = 160;
  s.height = 48;
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
  return s;
}

long Ink(const Surface& s) {
  long n = 0;
  for (uint16_t p : s.pixels) n += p == kInk;
  return n;
}

// The text drawn by the face alone, boxes and all, as the game drew it
// before there was a fallback.
Surface FaceOnly(const std::string& utf8, int x, int y, int pointSize) {
  Surface s = Blank();
  TTF_Font* f = TTF_OpenFontDPI(FindFontFile("Arial").c_str(), pointSize, 96, 96);
  EXPECT_NE(f, nullptr);
  if (!f) return s;
  SDL_Surface* g = TTF_RenderUTF8_Solid(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (g) {
    SDL_LockSurface(g);
    for (int gy = 0; gy < g->h && y + gy < s.height; ++gy)
      for (int gx = 0; gx < g->w && x + gx < s.width; ++gx)
        if (static_cast<const uint8_t*>(g->pixels)[gy * g->pitch + gx] != 0)
          s.At(x + gx, y + gy) = kInk;
    SDL_UnlockSurface(g);
    SDL_FreeSurface(g);
  }
  TTF_CloseFont(f);
  return s;
}

TEST(FallbackFont, FontconfigHasAFontForHangulBesideTheFace) {
  const std::string face = FindFontFile("Arial");
  const std::string hangul = FindFallbackFontFile("Arial", U'\uAC00');
  ASSERT_FALSE(hangul.empty()) << "no font with Hangul: install fonts-droid-fallback";
  EXPECT_NE(hangul, face);
  EXPECT_EQ(FindFallbackFontFile("Arial", U'A'), face);  // the face comes first
}

TEST(FallbackFont, HangulIsDrawnWithGlyphsNotBoxes) {
  TextRenderer text;
  // Two different syllables: boxes would be the same pixels.
  const std::string ga = "\xEA\xB0\x80", na = "\xEB\x82\x98";  // U+AC00, U+B098
  Surface drawnGa = Blank(), drawnNa = Blank();
  ASSERT_TRUE(text.Draw(drawnGa, ga, 10, 10, 16, 0xFFFFFF));
  ASSERT_TRUE(text.Draw(drawnNa, na, 10, 10, 16, 0xFFFFFF));
  const Surface boxGa = FaceOnly(ga, 10, 10, 16);
  const Surface boxNa = FaceOnly(na, 10, 10, 16);
  ASSERT_EQ(boxGa.pixels, boxNa.pixels) << "the face itself should lack both characters";
  EXPECT_GT(Ink(drawnGa), 20);
  EXPECT_GT(Ink(drawnNa), 20);
  EXPECT_NE(drawnGa.pixels, boxGa.pixels);
  EXPECT_NE(drawnGa.pixels, drawnNa.pixels);
}

TEST(FallbackFont, TextTheFaceCoversIsDrawnAsBefore) {
  TextRenderer text;
  for (const std::string& s : {std::string("Welcome to TAVLO 123"), std::string("Caf\xC3\xA9")}) {
    Surface drawn = Blank();
    ASSERT_TRUE(text.Draw(drawn, s, 4, 6, 16, 0xFFFFFF));
    EXPECT_EQ(drawn.pixels, FaceOnly(s, 4, 6, 16).pixels) << s;
  }
}

TEST(FallbackFont, MixedTextKeepsTheFacesPartInPlace) {
  TextRenderer text;
  Surface mixed = Blank(), ascii = Blank();
  ASSERT_TRUE(text.Draw(mixed, "AB \xEA\xB0\x80", 4, 20, 16, 0xFFFFFF));
  ASSERT_TRUE(text.Draw(ascii, "AB", 4, 20, 16, 0xFFFFFF));
  // Where "AB" is drawn alone, the mixed line has the same pixels.
  int right = 0;
  for (int y = 0; y < ascii.height; ++y)
    for (int x = 0; x < ascii.width; ++x)
      if (ascii.At(x, y) == kInk) right = std::max(right, x);
  for (int y = 0; y < ascii.height; ++y)
    for (int x = 0; x <= right; ++x) ASSERT_EQ(mixed.At(x, y), ascii.At(x, y)) << x << "," << y;
  EXPECT_GT(Ink(mixed), Ink(ascii) + 20);  // and the syllable after it
}

}  // namespace
}  // namespace tavlo
