// Hand-made TAVLO.opt and GameTable.dat images, built from the field offsets
// written out here rather than from the game's encoder, and a game whose
// program folder is a scratch folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace tavlo::test {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, size_t offset, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline int32_t Get32(const Bytes& b, size_t offset) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[offset + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

inline void PutText(Bytes& b, size_t offset, const Bytes& text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A TAVLO.opt as a running game leaves it: settings, a raced round, a
// history of two results, the take phase 300 into its target. Every byte of
// the odds entries' spare fields is set, so a lost one shows.
inline Bytes SampleOpt() {
  Bytes b(528, 0);
  const int32_t head[6] = {1000000, 2000, 10, 300, 500, 10};  // ceiling .. betUnit
  for (size_t i = 0; i < 6; ++i) Put32(b, 4 * i, head[i]);
  const int32_t odds[15] = {3, 4, 5, 5, 8, 10, 10, 20, 30, 60, 80, 100, 125, 250, 500};
  for (size_t k = 0; k < 15; ++k) {
    Put32(b, 24 + 6 * k, odds[k]);
    b[24 + 6 * k + 4] = static_cast<uint8_t>(0xA0 + k);
    b[24 + 6 * k + 5] = static_cast<uint8_t>(0x5A ^ k);
  }
  Put32(b, 114, 300);   // takenSoFar
  Put32(b, 118, 0);     // givenSoFar
  b[122] = b[123] = 0;  // take phase
  Put32(b, 124, 80);
  Put32(b, 128, 2000);
  Bytes message(200, ' ');
  PutText(message, 2, Ascii("Place your stakes!"));
  PutText(b, 132, message);
  for (size_t k = 0; k < 15; ++k) {
    Put32(b, 332 + 4 * k, odds[(k + 3) % 15]);
    Put32(b, 392 + 4 * k, k % 4 == 0 ? 20 : 0);
  }
  Put32(b, 452, 2);
  Put32(b, 456, 5);
  Put32(b, 460, 1);
  Put32(b, 464, 9);
  const int32_t history[15] = {2, 1, 0, 0, 0, 3, 6, 0, 0, 0, 5, 3, 0, 0, 0};
  for (size_t k = 0; k < 15; ++k) Put32(b, 468 + 4 * k, history[k]);
  return b;
}

// GameTable.dat with something in every byte and a balance from last run.
inline Bytes SampleTable() {
  Bytes b = {0x11, 0x22, 0x33, 0x44, 'T', 'A', 'B', 'L', 0xE9, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF};
  Put32(b, 9, 4321);
  return b;
}

// Names in the folder, to catch stray temporary files.
inline std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A game whose program folder is a fresh scratch folder holding the two files.
struct FilesGame {
  ScratchDir dir;
  TestGame t;
  std::string optPath = dir.File("TAVLO.opt");
  std::string tablePath = dir.File("GameTable.dat");

  FilesGame(const Bytes& opt, const Bytes& table, int codePage = 1252) {
    t.g.shell.programFolder = dir.path();
    t.p.programFolder = dir.path();
    t.p.codePage = codePage;
    WriteFile(optPath, opt);
    WriteFile(tablePath, table);
  }
};

}  // namespace tavlo::test
