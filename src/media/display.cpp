#include "game/game.h"

namespace tavlo {

void InitMedia(Game&, int16_t, int16_t, int16_t, int16_t, int16_t, int32_t) {}

void ReadPixelFormat(Game&) {}

void InitClipper(Game&) {}

void RestoreSurfaces(Game&) {}

void PresentFrame(Game&) {}

void ReleaseMedia(Game&) {}

}  // namespace tavlo
