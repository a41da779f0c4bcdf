// The game's mixer: every voice summed in 32 bits, then levelled.
#include "platform/sound_mixer.h"

#include <algorithm>

namespace tavlo {

// Play and Stop only set or clear a slot's voice; Mix moves the voices on, adding them to what out
// already holds, then scales and limits the sum. An empty sound is stored as null, because looping
// one would keep Mix from ever finishing.
void SoundMixer::Play(int slot, const std::vector<int16_t>* samples, bool loop) {
  if (slot <= 0 || slot >= kSlots) return;
  // A slot plays one sound: playing it again restarts it.
  voices_[static_cast<size_t>(slot)] = {samples && !samples->empty() ? samples : nullptr, 0, loop};
}

void SoundMixer::Stop(int slot) {
  if (slot > 0 && slot < kSlots) voices_[static_cast<size_t>(slot)] = {};
}

void SoundMixer::StopAll() { voices_.fill({}); }

void SoundMixer::SetVolume(int percent) { volume_ = std::clamp(percent, 0, 100); }

bool SoundMixer::Playing(int slot) const {
  return slot > 0 && slot < kSlots && voices_[static_cast<size_t>(slot)].samples != nullptr;
}

void SoundMixer::Mix(int16_t* out, size_t frames) {
  sum_.assign(frames, 0);
  for (size_t i = 0; i < frames; ++i) sum_[i] = out[i];
  for (Voice& v : voices_) {
    size_t done = 0;
    // A short loop wraps within one call: 300 samples fill 1000 frames as 300, 300, 300 and 100,
    // leaving at = 100.
    while (v.samples && done < frames) {
      const std::vector<int16_t>& s = *v.samples;
      const size_t n = std::min(frames - done, s.size() - v.at);
      for (size_t i = 0; i < n; ++i) sum_[done + i] += s[v.at + i];
      done += n;
      v.at += n;
      if (v.at == s.size()) {
        if (v.loop)
          v.at = 0;
        else
          v = {};
      }
    }
  }
  // Volume 50 gives 0.125, applied to out's earlier contents too.
  const double level = 0.25 * volume_ / 100.0;
  for (size_t i = 0; i < frames; ++i) out[i] = limiter_.Next(sum_[i] * level);
}

}  // namespace tavlo
