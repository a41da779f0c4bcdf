// The sounds by number, and what a cue does to its channel: the rules name
// the cues, the sound bank plays them.
#pragma once

#include <cstdint>

namespace tavlo {

// Sounds 1..15 are the pair announcements, by PairIndex.
enum class SoundId : int32_t {
  Prepare = 16,
  Start = 17,
  StartSound = 18,
  Win = 19,
  Bite = 20,
  HorseRun = 21,
};
// The announcement of a PairIndex (1..15).
constexpr SoundId PairSound(int32_t pair) { return static_cast<SoundId>(pair); }

enum class CueAction { Play, Loop, Stop };

}  // namespace tavlo
