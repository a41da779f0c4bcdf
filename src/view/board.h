// The board and recap pages, the status bar and the scrolling message.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "rules/accounts.h"
#include "rules/marquee.h"
#include "rules/picture.h"

namespace tavlo {

struct Canvas;

// Rows 0 to 348 of the back sheet behind everything.
void DrawViewBackground(Canvas& c);
// Digits of the text sheet, right-aligned at x, in one of four styles.
void DrawNumber(Canvas& c, int32_t value, int16_t x, int16_t y, int16_t style);
void DrawBoardPage(Canvas& c, const Accounts& a, const RoundRecord& rec, Camera cam);
void DrawRecapPage(Canvas& c, const RoundRecord& rec, bool blinkOn, Camera cam);
void DrawStatusBar(Canvas& c, int32_t credits, int32_t roundWin, const Marquee* marquee);

}  // namespace tavlo
