#include "platform/limiter.h"

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

// The gain's way back up: about a fifth of a second to recover at 22050 Hz.
constexpr double kRelease = 0.00025;

}  // namespace

int16_t Limiter::Next(double sample) {
  gain_ += (makeup_ - gain_) * kRelease;
  const double peak = std::abs(sample);
  if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
  return static_cast<int16_t>(std::lround(std::clamp(sample * gain_, -ceiling_, ceiling_)));
}

void Limiter::Process(int16_t* samples, size_t count, int channels) {
  if (channels < 1) return;
  const size_t frames = count / static_cast<size_t>(channels);
  for (size_t f = 0; f < frames; ++f) {
    int16_t* frame = samples + f * static_cast<size_t>(channels);
    int peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(static_cast<int>(frame[c])));
    gain_ += (makeup_ - gain_) * kRelease;
    // The attack is instant: this very frame fits under the ceiling.
    if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
    for (int c = 0; c < channels; ++c)
      frame[c] =
          static_cast<int16_t>(std::lround(std::clamp(frame[c] * gain_, -ceiling_, ceiling_)));
  }
}

}  // namespace tavlo
