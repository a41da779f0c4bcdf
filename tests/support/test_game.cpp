/*
 * Helpers that aim the headless pointer, read and write whole files, and make or dump pictures for
 * tests. They share no state: each works on the game, path or picture it is handed.
 */
#include "support/test_game.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "content/content.h"
#include "rules/cells.h"

namespace tavlo::test {

// Asks the rules' own hit test point by point, so no cell geometry is repeated here. The cursor
// moves only on a match; a false return leaves it where it was.
bool PointAtCell(TestGame& t, int32_t cell) {
  for (int32_t y = 0; y < content::kScreenHeight; ++y)
    for (int32_t x = 0; x < content::kScreenWidth; ++x)
      if (CellAtPoint(t.g.rules.cycle, x, y) == cell) {
        t.p.cursorX = x;
        t.p.cursorY = y;
        return true;
      }
  return false;
}

ScratchDir::ScratchDir(const std::string& base) : ScratchFolder("tavlo-test", base) {
  if (!made()) throw std::runtime_error("cannot make a scratch folder");
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Surface NoisePicture(uint32_t seed) {
  Surface s;
  s.width = 496;
  s.height = 384;
  s.pixels.resize(static_cast<size_t>(s.width) * s.height);
  std::mt19937 rng(seed);
  // The standard fixes mt19937's sequence, so a seed gives the same pixels everywhere; the cast
  // keeps the low 16 bits of each draw.
  for (uint16_t& p : s.pixels) p = static_cast<uint16_t>(rng());
  return s;
}

bool WritePpm(const Surface& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", s.width, s.height);
  for (uint16_t p : s.pixels) {
    // Each RGB565 field moves to the top of its byte with the low bits left zero, so white 0xFFFF
    // comes out as 248, 252, 248.
    const unsigned char rgb[3] = {static_cast<unsigned char>((p >> 11) << 3),
                                  static_cast<unsigned char>(((p >> 5) & 0x3F) << 2),
                                  static_cast<unsigned char>((p & 0x1F) << 3)};
    std::fwrite(rgb, 1, 3, f);
  }
  // Closing flushes what is still buffered, so a late write failure such as a full disk shows up
  // here.
  return std::fclose(f) == 0;
}

}  // namespace tavlo::test
