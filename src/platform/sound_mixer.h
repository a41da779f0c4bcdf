// The game's mixer: one voice per sound slot, each playing one sound from
// its start, once or looping, all summed into 16-bit mono. The sounds stay
// in the format they were made in, so nothing is widened or resampled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/limiter.h"

namespace tavlo {

class SoundMixer {
 public:
  static constexpr int kSlots = 22;  // [1..21]; slot 0 is never used

  // The samples must outlive their playing (Stop the slot before freeing).
  void Play(int slot, const std::vector<int16_t>* samples, bool loop);
  void Stop(int slot);
  void StopAll();
  bool Playing(int slot) const;
  // The master volume, 0 (silent) to 100 (as loaded).
  void SetVolume(int percent);
  // Adds every playing voice into out (frames samples) and the voices move
  // on. Each voice is mixed at a quarter, so that many at once fit, and the
  // limiter brings the sum back up without letting it clip.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice {
    const std::vector<int16_t>* samples = nullptr;
    size_t at = 0;
    bool loop = false;
  };
  std::array<Voice, kSlots> voices_{};
  std::vector<int32_t> sum_;
  int volume_ = 100;
  Limiter limiter_;
};

}  // namespace tavlo
