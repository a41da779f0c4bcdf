// The race scene: the track and gate behind the horses, the horses with
// their riders' driving arm, and the rails and gate doors in front.
#pragma once

#include "rules/picture.h"

namespace tavlo {

struct Canvas;

void DrawTrackBack(Canvas& c, Camera cam);
// The horses as the race frame placed them.
void DrawRaceHorses(Canvas& c, const RacePicture& p, Camera cam);
void DrawHorseSprite(Canvas& c, const HorseSprite& s, Camera cam);
void DrawTrackFront(Canvas& c, Camera cam);

}  // namespace tavlo
