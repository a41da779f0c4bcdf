// The round cycle: the game's state machine and its camera.
#pragma once

#include <array>
#include <cstdint>

#include "rules/step.h"

namespace tavlo {

struct Rules;
struct RaceState;
struct RaceOutcome;

enum class RoundState : int32_t {
  ToBoard = 0,
  Betting = 1,
  Racing = 3,
  Finished = 4,
  ResultToRecap = 7,
  Recap = 8,
  BoardToRecap = 9,
};

enum class RacePhase : int32_t {
  PanToGate = 0,
  FollowOut = 1,
  TurnPan = 2,
  FollowTurn = 3,
  DropToStraight = 4,
  FollowHome = 5,
  Arrived = 6,
};

constexpr int32_t kScrollStep = 25;

struct RoundCycle {
  RoundState roundState = RoundState::ToBoard;
  RacePhase racePhase = RacePhase::PanToGate;
  int32_t cameraX = 0;
  int32_t cameraY = 0;
  int32_t cameraSpeed = 20;
  bool escLatch = false;
  bool actionLatch = false;
  bool oddsFresh = false;
  bool blinkOn = false;
  int16_t blinkCounter = 0;
  std::array<int16_t, 7> homeOrder{};  // [1..6]
  bool operator==(const RoundCycle&) const = default;
};

// Esc and the action key, latched so that a held key acts once.
void HandleKeys(Rules& r, const FrameInput& in, Effects& fx);
// One game frame after the keys: the scrolls, the race and its camera,
// the message, the blink and the betting. Notes what it shows when given
// a picture.
void RunGameFrame(Rules& r, Effects& fx, FramePicture* picture = nullptr);
// The race camera step for racePhase, run after the race frame; it names
// the sound that the step starts.
enum class CameraCue { None, StartSound, HorseRun };
CameraCue StepRaceCamera(RoundCycle& c, const RaceState& r);
// The same with the sound it starts among the frame's effects.
void StepRaceCamera(Rules& r, Effects& fx);
// The blink counter's step of `frames` frames.
void StepBlink(RoundCycle& c, int32_t frames);
// The frames of a race whose outcome is known, in one go: the race's end
// is put in place and finished through the race's own finish, and what the
// frames do besides the race is done as often as they would. Only while
// Racing, from the race's start, with nothing drawn; false (and nothing
// done) otherwise.
bool RunKnownRace(Rules& r, const RaceOutcome& out, Effects& fx);
// Gives back the round's stakes and updates the controller: what Esc does
// in Betting before it quits.
void RefundRoundStakes(Rules& r);
// A close request from the window system: in Betting the stakes come back
// (as with Esc); a race under way is run to its finish first; after a race
// its win, not yet paid, goes into credits and the controller is updated.
void SettleRoundOnClose(Rules& r);

}  // namespace tavlo
