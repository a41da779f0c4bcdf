#include "game/game.h"

namespace tavlo {

void DrawViewBackground(Game&) {}

void DrawNumber(Game&, int32_t, int16_t, int16_t, int16_t) {}

void DrawBoardPage(Game&) {}

void DrawRecapPage(Game&) {}

void DrawStatusBar(Game&) {}

void SetMarqueeText(Game& g, const std::string& text) {
  g.marquee.marqueeText = text;
}

void StepMarquee(Game&) {}

}  // namespace tavlo
