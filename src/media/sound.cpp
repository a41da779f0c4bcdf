#include "game/game.h"

namespace tavlo {

void LoadSounds(Game&, const std::vector<std::string>&) {}

void PlaySoundCue(Game&, int32_t, int16_t, int16_t) {}

const std::vector<std::string>& SoundEntryNames() {
  static const std::vector<std::string> names = {
      "",          "1-6.wav",   "1-5.wav",   "1-4.wav",         "1-3.wav", "1-2.wav",
      "2-6.wav",   "2-5.wav",   "2-4.wav",   "2-3.wav",         "3-6.wav", "3-5.wav",
      "3-4.wav",   "4-6.wav",   "4-5.wav",   "5-6.wav",         "prepare.wav",
      "start.wav", "start_sound.wav", "win.wav", "bite.wav", "horseRun.wav"};
  return names;
}

}  // namespace tavlo
