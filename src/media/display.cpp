#include "game/game.h"

namespace tavlo {

void InitMedia(Game&, int16_t, int16_t, int16_t, int16_t, int16_t, int32_t) {}

void ReadPixelFormat(Game&) {}

uint32_t ColorToPixel(const MediaState&, uint8_t, uint8_t, uint8_t) { return 0; }

void InitClipper(Game&) {}

Sheet LoadSheet(Game&, const std::string&, uint32_t) { return {}; }

void RestoreSurfaces(Game&) {}

void PresentFrame(Game&) {}

void ReleaseMedia(Game&) {}

}  // namespace tavlo
