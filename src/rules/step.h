// One frame of the rules: the frame's input in, the rules' own state
// changed, the effects out. The shell makes the input from the devices and
// carries the effects out; a view draws the picture from the state after.
#pragma once

#include <cstdint>
#include <vector>

#include "content/sounds.h"

namespace tavlo {

struct Rules;
struct FramePicture;

// The pointer as one poll found it: the board cell under it (0 for none)
// and the button held, 1 left, 2 right, 0 neither.
struct PointerInput {
  int32_t cell = 0;
  int32_t button = 0;
  bool operator==(const PointerInput&) const = default;
};

// Everything the rules read in one frame.
struct FrameInput {
  // The window has the focus. Only then is the rest read; otherwise the
  // frame runs on the pointer as last read, and the keys are not looked at.
  bool active = true;
  PointerInput pointer;
  bool esc = false;
  bool action = false;  // Enter, Space or keypad Enter held
  // The window system asked us to close: the round is settled and the game
  // quits, with no frame run.
  bool closeRequested = false;
  bool operator==(const FrameInput&) const = default;
};

// What the rules want done outside them, in the order they want it.
struct Effect {
  // Refused: a stake on `cell` met the pair's or the round's limit, for
  // whoever wants to show it; nothing is to be done. RaceStarted and
  // RaceFinished: the round's log (Rules::roundLog) holds the start or the
  // finish to journal.
  enum class Kind : uint8_t { Sound, SaveBalance, Quit, Refused, RaceStarted, RaceFinished };
  Kind kind = Kind::Sound;
  SoundId sound = SoundId::Prepare;    // for Sound
  CueAction action = CueAction::Play;  // for Sound
  int32_t cell = 0;                    // for Refused
  bool operator==(const Effect&) const = default;
};

struct Effects {
  std::vector<Effect> list;
  bool quits = false;  // a Quit is in the list

  void Sound(SoundId id, CueAction action) { list.push_back({Effect::Kind::Sound, id, action}); }
  // GameTable.dat gets the balance the game-table record now holds.
  void SaveBalance() { list.push_back({Effect::Kind::SaveBalance}); }
  void Refused(int32_t cell) {
    list.push_back({Effect::Kind::Refused, SoundId::Prepare, CueAction::Play, cell});
  }
  void RaceStarted() { list.push_back({Effect::Kind::RaceStarted}); }
  void RaceFinished() { list.push_back({Effect::Kind::RaceFinished}); }
  void Quit() {
    list.push_back({Effect::Kind::Quit});
    quits = true;
  }
  void Clear() {
    list.clear();
    quits = false;
  }
};

// One frame: a close, or the pointer and the keys, then the game frame.
// When `picture` is given the frame also notes what it shows, for a view
// to draw; the rules do the same either way. True when a game frame ran
// (so there is a picture to present), false when the frame ended in a quit.
bool StepFrame(Rules& r, const FrameInput& in, Effects& fx, FramePicture* picture = nullptr);

}  // namespace tavlo
