// The random and ordering routines: one uniform generator of fractions in
// [0, 1), the draws and shuffles made from it, and the paired sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlo {

// Tests and the simulator inject a fixed seed or a scripted list of
// fractions.
struct Rng {
  uint64_t state = 0x853c49e6748fea9bULL;
  std::vector<double> script;  // used first, in order, while it lasts
  size_t scriptPos = 0;
  bool operator==(const Rng&) const = default;
};

void SeedRandom(Rng& rng, float secondsSinceMidnight);
void SeedRandomWith(Rng& rng, uint64_t seed);
double NextFraction(Rng& rng);
// The generator's next raw word (the script is not used).
uint64_t NextRandomWord(Rng& rng);
int32_t RandomInRange(Rng& rng, int32_t low, int32_t high);
void ShuffleRange(Rng& rng, int32_t* list, int32_t low, int32_t high);
void SortPaired(int32_t* keys, int32_t* carried, int32_t lo, int32_t hi);

// Round to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);

}  // namespace tavlo
