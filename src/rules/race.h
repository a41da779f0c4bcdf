// The race simulation: six horses run out, round the turn and home, and
// the chosen pair is steered to the front.
#pragma once

#include <array>
#include <cstdint>

#include "rules/step.h"

namespace tavlo {

struct Rules;
struct RoundCycle;
struct OutcomeState;
struct RacePicture;
struct HorseSprite;

struct RaceState {
  std::array<int16_t, 7> horseX{};  // [1..6]
  std::array<int16_t, 7> horseY{};
  std::array<int16_t, 7> horsePace{};
  std::array<int16_t, 7> horseTargetPace{};
  std::array<bool, 7> horseSurge{};
  std::array<int32_t, 7> horseLeg{};
  std::array<int16_t, 7> horseColumnX{};
  std::array<int16_t, 7> horseFrameY{};
  std::array<int32_t, 7> orderByX{};  // horse numbers by rank [1..6]
  std::array<int32_t, 7> orderByY{};
  int16_t paceStepCounter = 0;
  int32_t strideCounter = 0;
  bool operator==(const RaceState&) const = default;
};

// Home-straight lane heights by position in homeOrder.
constexpr std::array<int16_t, 7> kLaneY{0, 814, 858, 902, 946, 990, 770};

enum class OutStraightMode { BelowTest, AheadTest };

// What the lane-keeping test of the out straight found.
enum class LaneTest : int32_t {
  Fails = 0,  // another horse is in the way
  Passes = 1,
  AboveBand = 2,  // the horse is above the lane band...
  BelowBand = 3,  // ...below it...
  OnEdge = 4,     // ...or exactly on its upper or lower edge
};

// One race frame; when given a picture it notes each horse as it is
// placed, between the moves of the others.
void RunRaceFrame(Rules& r, Effects& fx, RacePicture* picture = nullptr);
// One race frame on the race's own state, the cycle's camera and homeOrder
// and the chosen horses, with nothing drawn or heard. True when the race
// finished in it; the finish then has made its changes to that state (the
// leaders in winFirst and winSecond, smaller first; cameraX 0; Finished)
// but recorded and paid nothing.
bool StepRaceFrame(RaceState& r, RoundCycle& c, OutcomeState& o);
// The rest of the finish, once the race stands at it: lastWinningPair,
// resultHistory, roundWin and the finish's sounds.
void RecordRaceResult(Rules& r, Effects& fx);
int32_t PairIndexOf(int16_t first, int16_t second);
LaneTest OutStraightTest(const RaceState& r, int32_t horse, OutStraightMode mode);
// The horse as a race frame notes it for the picture now.
HorseSprite HorseSpriteOf(const RaceState& r, int32_t h);
// The field in the gate, last horse first; a gate's rows are screen rows.
void NoteGate(const RaceState& r, RacePicture& p);

}  // namespace tavlo
