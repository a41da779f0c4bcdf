// The last step of the mix: a gain that brings the quieter channels (each
// mixed at a quarter, so that many at once fit) back up, and that drops at
// once wherever the sum would go past full scale, rising again slowly. No
// sample leaves it clipped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavlo {

class Limiter {
 public:
  // Makeup gain on the quiet mix, and the level the output never passes.
  explicit Limiter(double makeup = 2.0, double ceiling = 0.97)
      : makeup_(makeup), gain_(makeup), ceiling_(ceiling * 32767.0) {}
  // Interleaved 16-bit frames, in place; the channels of a frame share the gain.
  void Process(int16_t* samples, size_t count, int channels);
  // One mono sample of any size (a sum of voices, not yet cut to 16 bits).
  int16_t Next(double sample);

 private:
  double makeup_;
  double gain_;
  double ceiling_;
};

}  // namespace tavlo
