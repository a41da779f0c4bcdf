// The twelve sheets of the game.
#pragma once

#include "canvas.h"

namespace assetgen {

// Saddle-cloth colours by horse number (1 white ... 6 green); index 0 unused.
// The green is far from the key green.
extern const Rgb kClothColours[7];
extern const Rgb kClothInk[7];  // digits on the cloth

Picture MakeBackSheet();
Picture MakeDataSheet();
Picture MakeTextSheet();
Picture MakeNumSheet();
Picture MakeDoorSheet();
Picture MakeHorseSheet(int horse);
Picture MakeHandSheet();

}  // namespace assetgen
