#include <cmath>

#include "game/game.h"

namespace tavlo {

double RoundHalfEven(double v) { return std::nearbyint(v); }

void SeedRandom(Rng&, float) {}

void SeedRandomWith(Rng&, uint64_t) {}

double NextFraction(Rng&) { return 0.0; }

int32_t RandomInRange(Game&, int32_t lo, int32_t) { return lo; }

void ShuffleRange(Game&, int32_t*, int32_t, int32_t) {}

void SortPaired(int32_t*, int32_t*, int32_t, int32_t) {}

}  // namespace tavlo
