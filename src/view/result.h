// The result page: the finish area with the stopped horses and, blinking,
// the winning pair in large figures with its odds.
#pragma once

#include <cstdint>
#include <string>

#include "rules/picture.h"
#include "rules/rules.h"

namespace tavlo {

struct Canvas;

void DrawResultPage(Canvas& c, const Rules& r, bool blinkOn);
// A large digit or the dash at a world point.
void DrawBigGlyph(Canvas& c, const std::string& text, int16_t x, int16_t y, Camera cam);
// Large digits right-aligned at a screen point.
void DrawOddsFigure(Canvas& c, int32_t value, int16_t x, int16_t y);

}  // namespace tavlo
