// Bitmaps decode to the same 565 pixels whichever converter does the work.
#include "platform/sdl/decode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "../pack/pack_fixture.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

TEST(DecodeBitmap565, TwentyFourBitPicturesMatchSdlsOwnConversion) {
  ScratchDir dir;
  // Every 8-bit level of each channel, and mixtures, in an odd width so
  // that rows carry padding.
  constexpr int kW = 257, kH = 7;
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 24, SDL_PIXELFORMAT_BGR24);
  ASSERT_NE(pic, nullptr);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      auto* p = static_cast<uint8_t*>(pic->pixels) + y * pic->pitch + x * 3;
      const int v = x % 256;
      p[0] = static_cast<uint8_t>(y & 1 ? v : 255 - v);         // blue
      p[1] = static_cast<uint8_t>(y & 2 ? v : (v * 7) % 256);   // green
      p[2] = static_cast<uint8_t>(y & 4 ? v : (v * 13) % 256);  // red
    }
  const std::string path = dir.File("pic.bmp");
  ASSERT_EQ(SDL_SaveBMP(pic, path.c_str()), 0);

  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  ASSERT_NE(expected, nullptr);

  Surface got;
  ASSERT_TRUE(DecodeBitmap565(path, got));
  ASSERT_EQ(got.width, kW);
  ASSERT_EQ(got.height, kH);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto* row = reinterpret_cast<const uint16_t*>(
          static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch);
      if (got.At(x, y) != row[x]) ++differ;
    }
  EXPECT_EQ(differ, 0);
  SDL_FreeSurface(expected);
  SDL_FreeSurface(loaded);
  SDL_FreeSurface(pic);
}

TEST(DecodeBitmap565, NotABitmapFails) {
  ScratchDir dir;
  const std::string path = dir.File("x.bmp");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("BM but not really", f);
  fclose(f);
  Surface s;
  EXPECT_FALSE(DecodeBitmap565(path, s));
}

// SDL would make the surface the header declares before reading a pixel;
// these fail at once, holding nothing (also under the sanitizers).
TEST(DecodeBitmap565, PicturesDeclaringMoreThanTheGameUsesFailBeforeDecoding) {
  ScratchDir dir;
  for (auto [w, h] : {std::pair{100000, 100000}, {32767, 32767}, {1025, 16}}) {
    const std::string path = dir.File("big.bmp");
    WriteFile(path, MakeRle8Bmp(w, h));
    Surface s;
    EXPECT_FALSE(DecodeBitmap565(path, s)) << w << " x " << h;
    EXPECT_TRUE(s.pixels.empty());
  }
  // The same file within bounds decodes.
  const std::string path = dir.File("small.bmp");
  WriteFile(path, MakeRle8Bmp(16, 16));
  Surface s;
  ASSERT_TRUE(DecodeBitmap565(path, s));
  EXPECT_EQ(s.width, 16);
}

// The headless platform links no SDL: pictures and text are real only with
// a rasteriser handed to it, and without one a picture fails to load as any
// failed call does.
TEST(HeadlessPlatform, DecodesPicturesAndRasterisesTextOnlyWithARasteriser) {
  ScratchDir dir;
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_BGR24);
  ASSERT_NE(pic, nullptr);
  SDL_FillRect(pic, nullptr, SDL_MapRGB(pic->format, 200, 100, 50));
  const std::string path = dir.File("pic.bmp");
  ASSERT_EQ(SDL_SaveBMP(pic, path.c_str()), 0);
  SDL_FreeSurface(pic);

  HeadlessPlatform p;
  Surface got;
  EXPECT_FALSE(p.LoadBitmap(path, got));
  Surface target;
  target.width = 40;
  target.height = 20;
  target.pixels.assign(40 * 20, 0x1234);
  const Surface before = target;
  EXPECT_TRUE(p.DrawText(target, "Win", 2, 2, 12, 0x00FFFFFF)) << "recorded only";
  p.renderText = true;
  EXPECT_FALSE(p.DrawText(target, "Win", 2, 2, 12, 0x00FFFFFF)) << "nothing to rasterise with";
  EXPECT_EQ(target.pixels, before.pixels);
  EXPECT_EQ(p.texts.size(), 2u);

  SdlRasteriser pictures;
  p.rasteriser = &pictures;
  Surface expected;
  ASSERT_TRUE(DecodeBitmap565(path, expected));
  ASSERT_TRUE(p.LoadBitmap(path, got));
  EXPECT_EQ(got.width, 5);
  EXPECT_EQ(got.height, 3);
  EXPECT_EQ(got.pixels, expected.pixels);
  EXPECT_FALSE(p.LoadBitmap(dir.File("missing.bmp"), got));
}

}  // namespace
}  // namespace tavlo::test
