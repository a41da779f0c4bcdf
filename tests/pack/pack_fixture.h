// A game whose program folder holds a pack built by the test and whose
// temporary files go to a folder of their own, so a test can see every file
// an extraction leaves behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "support/test_game.h"

namespace tavlo::test {

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

inline void PutLE(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit bottom-up Windows bitmap of w x h pixels; pixel(x, y) gives
// 0xRRGGBB for the picture's row y counted from the top.
template <typename F>
std::vector<uint8_t> MakeBmp(int w, int h, F pixel) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b(54 + static_cast<size_t>(stride) * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLE(b, 2, static_cast<uint32_t>(b.size()), 4);
  PutLE(b, 10, 54, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, static_cast<uint32_t>(w), 4);
  PutLE(b, 22, static_cast<uint32_t>(h), 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, 24, 2);
  PutLE(b, 34, static_cast<uint32_t>(stride * h), 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t rgb = pixel(x, y);
      size_t at = 54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
      b[at] = static_cast<uint8_t>(rgb);
      b[at + 1] = static_cast<uint8_t>(rgb >> 8);
      b[at + 2] = static_cast<uint8_t>(rgb >> 16);
    }
  return b;
}

// An 8-bit mono wave file of a few samples, at 8 kHz unless told.
inline std::vector<uint8_t> MakeWav(size_t samples = 16, uint32_t rate = 8000) {
  std::vector<uint8_t> b(44 + samples, 0x80);
  auto tag = [&](size_t at, const char* t) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(t[i]);
  };
  tag(0, "RIFF");
  PutLE(b, 4, static_cast<uint32_t>(36 + samples), 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLE(b, 16, 16, 4);
  PutLE(b, 20, 1, 2);     // PCM
  PutLE(b, 22, 1, 2);     // mono
  PutLE(b, 24, rate, 4);  // samples per second
  PutLE(b, 28, rate, 4);  // bytes per second
  PutLE(b, 32, 1, 2);     // block align
  PutLE(b, 34, 8, 2);     // bits per sample
  tag(36, "data");
  PutLE(b, 40, static_cast<uint32_t>(samples), 4);
  return b;
}

// 1,080 bytes that declare an 8-bit run-length picture of w x h: the file
// header, the info header, a palette of 256 and one end-of-picture code.
inline std::vector<uint8_t> MakeRle8Bmp(int32_t w, int32_t h) {
  std::vector<uint8_t> b(1080, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLE(b, 2, 1080, 4);
  PutLE(b, 10, 1078, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, static_cast<uint32_t>(w), 4);
  PutLE(b, 22, static_cast<uint32_t>(h), 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, 8, 2);
  PutLE(b, 30, 1, 4);  // BI_RLE8
  PutLE(b, 34, 2, 4);
  PutLE(b, 46, 256, 4);
  b[1079] = 1;  // 00 01: the end of the picture
  return b;
}

struct PackGame {
  TestGame t;
  ScratchDir programDir;
  ScratchDir tempDir;

  PackGame() {
    t.p.programFolder = programDir.path();
    t.g.shell.programFolder = programDir.path();
    t.p.tempFolder = tempDir.path();
  }
  std::string PackPath() const { return programDir.File(kPackFileName); }
  // The pack as the media layer reads it; counts the extractions.
  PackAccess Pack() {
    return {t.g.platform.files, PackPath(), [this] { ++extractions; }};
  }
  int extractions = 0;
  // One extraction; `extracted` is the temporary file's path, or "".
  bool Extract(const std::string& name) {
    extracted = ReadPackEntry(t.g.platform.files, PackPath(), name);
    return !extracted.empty();
  }
  std::string extracted;
  void WritePack(const std::vector<uint8_t>& bytes) const {
    WriteFile(programDir.File("TAVLO.dat"), bytes);
  }
  void WritePack(const std::vector<PackInput>& entries) const { WritePack(EncodePack(entries)); }
  // Files left in the temporary folder.
  int TempFileCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tempDir.path())) ++n;
    return n;
  }
};

}  // namespace tavlo::test
