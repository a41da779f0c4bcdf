// Synthetic sheets for picture tests: every source rectangle the game draws
// from is filled with a colour code of its own, and everything else is the
// transparent key. A back-buffer pixel then tells which rectangle landed
// there. Regions are named "<sheet> <x>,<y>" by their source top-left, e.g.
// "data 0,335", "m3 128,88", "door 204,0", "text 16,45".
#pragma once

#include <cstdint>
#include <string>

#include "shell/game.h"

namespace tavlo::test {

constexpr uint16_t kSheetKey = 0x07E0;  // pure green in RGB565

// Fills all twelve sheets of the game and our own pack's extra one and gives it a cleared back
// buffer (unless it has one already).
void UseSyntheticSheets(Game& g);
// A 496 x 384 back buffer filled with `fill` (0 is never a region code).
void MakeBackBuffer(Game& g, uint16_t fill = 0);
void ClearBackBuffer(Game& g, uint16_t fill = 0);

// The code of a named region; aborts the test on an unknown name.
uint16_t CodeOf(const std::string& region);
// The region name whose code sits at back-buffer (x, y): "" for a pixel no
// region drew, "?" outside the buffer.
std::string RegionAt(const Game& g, int x, int y);
// Where a region's code lies in the back buffer: "x L..R y T..B n COUNT"
// (inclusive bounds), or "none". Compare with Box(), which gives the same
// text for a fully visible, unobscured w x h rectangle at (x, y).
std::string Extent(const Game& g, const std::string& region);
std::string Box(int x, int y, int w, int h);
// Fills a region of the game's synthetic sheet with the key, so that what
// it covers shows through.
void MakeTransparent(Game& g, const std::string& region);

// FNV-1a of the back buffer's pixels, for golden frames.
uint64_t HashPixels(const Surface& s);

}  // namespace tavlo::test
