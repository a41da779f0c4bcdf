#include "game/game.h"

namespace tavlo {

void DrawOutlinedText(Game&, const std::string&, int16_t, int16_t, int16_t, int32_t, int32_t) {}

void DrawLine(Game&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace tavlo
