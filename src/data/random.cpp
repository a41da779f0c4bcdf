// The generator (splitmix64), its draws, the shuffle and the paired sort.
#include "data/random.h"

#include <bit>
#include <cmath>
#include <utility>

namespace tavlo {

// Relies on the default rounding mode (to nearest, ties to even), which the
// game never changes.
double RoundHalfEven(double v) { return std::nearbyint(v); }

// splitmix64: one 64-bit word of state, good enough statistics for a game
// and cheap enough for the simulator's millions of draws.
uint64_t NextRandomWord(Rng& rng) {
  uint64_t z = (rng.state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The clock seed keeps its fraction: two starts within the same second still
// get different sequences.
void SeedRandom(Rng& rng, float secondsSinceMidnight) {
  SeedRandomWith(rng, std::bit_cast<uint32_t>(secondsSinceMidnight));
}

void SeedRandomWith(Rng& rng, uint64_t seed) {
  rng.state = seed;
  NextRandomWord(rng);  // so that nearby seeds start far apart
}

double NextFraction(Rng& rng) {
  if (rng.scriptPos < rng.script.size()) return rng.script[rng.scriptPos++];
  return static_cast<double>(NextRandomWord(rng) >> 11) * 0x1.0p-53;  // 53 bits in [0, 1)
}

int32_t RandomInRange(Rng& rng, int32_t low, int32_t high) {
  const double r = NextFraction(rng);
  const double span = static_cast<double>(high) - static_cast<double>(low);
  const double v = RoundHalfEven(span * r + low);
  // Only a scripted fraction outside [0, 1) can leave the range.
  if (v <= low) return low;
  if (v >= high) return high;
  return static_cast<int32_t>(v);
}

// Each position swaps with one drawn from the whole range, which is not a
// uniform shuffle; the odds the board deals come from exactly this loop.
void ShuffleRange(Rng& rng, int32_t* list, int32_t low, int32_t high) {
  const double count = static_cast<double>(high) - static_cast<double>(low) + 1.0;
  for (int64_t i = low; i <= high; ++i) {
    const double r = NextFraction(rng);
    double j = std::floor(r * count + low);
    if (j < low) j = low;  // a scripted fraction outside [0, 1) must not write outside the range
    if (j > high) j = high;
    std::swap(list[i], list[static_cast<int64_t>(j)]);
  }
}

// Quicksort whose tie orders are behaviour (the order of tied horses): the
// pivot index is the rounded middle, halves to even, and equal keys stop
// both scans and are swapped.
void SortPaired(int32_t* keys, int32_t* carried, int32_t lo, int32_t hi) {
  if (lo >= hi) return;  // one position (or none): the passes below would change nothing
  int32_t i = lo;
  int32_t j = hi;
  // The middle, a half rounded to even: (lo + hi) / 2 without the detour
  // through floating point.
  const int64_t sum = int64_t{lo} + hi;
  const int64_t half = sum >> 1;  // floor
  const auto m = static_cast<int32_t>((sum & 1) != 0 && (half & 1) != 0 ? half + 1 : half);
  const int32_t pivot = keys[m];
  while (i <= j) {
    while (keys[i] < pivot && i < hi) ++i;
    while (pivot < keys[j] && j > lo) --j;
    if (i <= j) {
      std::swap(keys[i], keys[j]);
      std::swap(carried[i], carried[j]);
      ++i;
      --j;
    }
  }
  if (lo < j) SortPaired(keys, carried, lo, j);
  if (i < hi) SortPaired(keys, carried, i, hi);
}

}  // namespace tavlo
