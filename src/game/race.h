// Race simulation and race scene.
#pragma once

#include <array>
#include <cstdint>

namespace tavlo {

struct Game;
struct RoundCycle;
struct OutcomeState;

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

// Race simulation.
void RunRaceFrame(Game& g);
// One race frame on the race's own state, the cycle's camera and homeOrder
// and the chosen horses, with nothing drawn or heard. True when the race
// finished in it; the finish then has made its changes to that state (the
// leaders in winFirst and winSecond, smaller first; cameraX 0; Finished)
// but recorded and paid nothing.
bool StepRaceFrame(RaceState& r, RoundCycle& c, OutcomeState& o);
// The rest of the finish, once the race stands at it: lastWinningPair,
// resultHistory, roundWin and the finish's sounds.
void RecordRaceResult(Game& g);
int32_t PairIndexOf(int16_t first, int16_t second);
LaneTest OutStraightTest(const Game& g, int32_t horse, OutStraightMode mode);

// Race scene.
void DrawHorse(Game& g, int32_t h);
void DrawGate(Game& g);
void DrawTrackBack(Game& g);
void DrawTrackFront(Game& g);

}  // namespace tavlo
