#include "game/game.h"

namespace tavlo {

void DrawResultPage(Game&) {}

void DrawBigGlyph(Game&, const std::string&, int16_t, int16_t) {}

void DrawOddsFigure(Game&, int32_t, int16_t, int16_t) {}

}  // namespace tavlo
