// The sound bank: one channel and one chunk per SoundId, loaded once from
// the pack at startup. A cue only rewinds and starts or stops its channel.
#include <algorithm>

#include "game/game.h"

namespace tavlo {

void LoadSounds(Game& g, const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size()) - 1;  // names[0] unused
  if (n <= 0) return;
  Platform& p = *g.platform;
  SoundBank& bank = g.sound;
  bank.deviceOpen = p.OpenAudio();
  // The bank has a channel for each SoundId and no more.
  bank.slotCount = std::min(n, kSoundCount);
  bank.loaded.fill(false);
  for (int i = 1; i <= bank.slotCount; ++i) {
    // Extracted even without a device, so the loading bar runs as usual.
    if (!ReadPackEntry(g, names[static_cast<size_t>(i)])) continue;
    const std::string path = g.pack.tempFilePath;
    bank.loaded[static_cast<size_t>(i)] = bank.deviceOpen && p.LoadSound(i, path);
    p.DeleteFile(path);
    g.pack.tempFilePath.clear();
  }
}

void PlaySoundCue(Game& g, int32_t id, int16_t stop, int16_t loop) {
  const SoundBank& bank = g.sound;
  if (!bank.deviceOpen || id < 1 || id > bank.slotCount || !bank.loaded[static_cast<size_t>(id)])
    return;
  if (stop != 0)
    g.platform->StopSound(id);  // stops and rewinds
  else
    g.platform->PlaySound(id, loop != 0);  // rewinds, so a repeat restarts it
}

const std::vector<std::string>& SoundEntryNames() {
  static const std::vector<std::string> names = {
      "",         "1-6.wav",     "1-5.wav",   "1-4.wav",         "1-3.wav",
      "1-2.wav",  "2-6.wav",     "2-5.wav",   "2-4.wav",         "2-3.wav",
      "3-6.wav",  "3-5.wav",     "3-4.wav",   "4-6.wav",         "4-5.wav",
      "5-6.wav",  "prepare.wav", "start.wav", "start_sound.wav", "win.wav",
      "bite.wav", "horseRun.wav"};
  return names;
}

}  // namespace tavlo
