// The sound bank: one channel and one chunk per SoundId, loaded once from
// the pack at startup. A cue only rewinds and starts or stops its channel.
#include <algorithm>

#include "content/content.h"
#include "media/media.h"
#include "pack/pack.h"

namespace tavlo {

void LoadSounds(SoundBank& bank, AudioService& audio, const PackAccess& pack,
                const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size()) - 1;  // names[0] unused
  if (n <= 0) return;
  bank.deviceOpen = audio.OpenAudio();
  // The bank has a channel for each SoundId and no more.
  bank.slotCount = std::min(n, kSoundCount);
  bank.loaded.fill(false);
  for (int i = 1; i <= bank.slotCount; ++i) {
    // Extracted even without a device, so the loading bar runs as usual.
    const std::string& name = names[static_cast<size_t>(i)];
    std::string problem;
    const std::string path = ReadPackEntry(pack.files, pack.packPath, name, &problem);
    if (path.empty()) {
      if (pack.onProblem) pack.onProblem(problem);
      continue;
    }
    if (pack.afterExtraction) pack.afterExtraction();
    const std::string entry = "the entry \"" + name + "\" of the resource pack " + pack.packPath;
    // Without a sound device nothing could be loaded, and nothing is wrong.
    if (!bank.deviceOpen) {
      pack.files.DeleteFile(path);
      continue;
    }
    // The mixer resamples whatever length and rate the header declares:
    // judged first, and a refused sound is a missing one.
    int64_t ms = 0, bytes = 0;
    std::string refused = CheckEntryHeader(pack.files, path, [&](const ReadBytesAt& read) {
      return CheckWaveHeader(read, ms, &bytes);
    });
    if (refused.empty() && pack.budget && bytes > pack.budget->soundBytes)
      refused = "takes " + std::to_string(bytes) + " bytes in the mixer, more than the " +
                std::to_string(pack.budget->soundBytes) + " the pack's sounds have left";
    if (refused.empty()) bank.loaded[static_cast<size_t>(i)] = audio.LoadSound(i, path);
    pack.files.DeleteFile(path);
    if (!refused.empty()) {
      if (pack.onProblem) pack.onProblem(entry + " " + refused);
    } else if (!bank.loaded[static_cast<size_t>(i)]) {
      if (pack.onProblem) pack.onProblem(entry + " is not a sound that can be read");
    } else if (pack.budget) {
      pack.budget->soundBytes -= bytes;
    }
  }
}

void PlaySoundCue(AudioService& audio, const SoundBank& bank, SoundId sound, CueAction action) {
  const int32_t id = static_cast<int32_t>(sound);
  if (!bank.deviceOpen || id < 1 || id > bank.slotCount || !bank.loaded[static_cast<size_t>(id)])
    return;
  if (action == CueAction::Stop)
    audio.StopSound(id);  // stops and rewinds
  else
    audio.PlaySound(id, action == CueAction::Loop);  // rewinds, so a repeat restarts it
}

const std::vector<std::string>& SoundEntryNames() {
  static const std::vector<std::string> names(content::kSoundEntries.begin(),
                                              content::kSoundEntries.end());
  return names;
}

}  // namespace tavlo
