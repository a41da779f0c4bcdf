// Board, recap and status display; result page.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

struct Game;

struct Marquee {
  std::string marqueeText;
  int16_t marqueeWidth = 0;
  int16_t marqueeX = 480;
};

// Board and status display.
void DrawViewBackground(Game& g);
void DrawNumber(Game& g, int32_t value, int16_t x, int16_t y, int16_t style);
void DrawBoardPage(Game& g);
void DrawRecapPage(Game& g);
void DrawStatusBar(Game& g);
void SetMarqueeText(Game& g, const std::string& text);
void StepMarquee(Game& g);
// The board cell (PairIndex) at a point of the 640 x 480 screen; 0 outside
// the cells and outside Betting.
int32_t CellAtPoint(const Game& g, int32_t x, int32_t y);
// The pointer and buttons, with the cell under the pointer.
void PollBoardPointer(Game& g);

// Result page.
void DrawResultPage(Game& g);
void DrawBigGlyph(Game& g, const std::string& text, int16_t x, int16_t y);
void DrawOddsFigure(Game& g, int32_t value, int16_t x, int16_t y);

}  // namespace tavlo
