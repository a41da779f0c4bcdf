// A plain reference of the race and its camera, written step by step for
// clarity rather than speed. Tests compare the game's race against it.
#pragma once

#include <array>
#include <cstdint>

namespace tavlo::reference {

// Everything one race reads and writes, indexed from 1 like the game.
struct RefRace {
  std::array<int16_t, 7> horseX{};
  std::array<int16_t, 7> horseY{};
  std::array<int16_t, 7> horsePace{};
  std::array<int16_t, 7> horseTargetPace{};
  std::array<int16_t, 7> horseSurge{};
  std::array<int32_t, 7> horseLeg{};
  std::array<int16_t, 7> horseColumnX{};
  std::array<int16_t, 7> horseFrameY{};
  std::array<int32_t, 7> orderByX{};
  std::array<int32_t, 7> orderByY{};
  int16_t paceStepCounter = 0;
  int32_t strideCounter = 0;

  // The race camera.
  int32_t cameraX = 0;
  int32_t cameraY = 0;
  int32_t cameraSpeed = 20;
  int32_t racePhase = 0;  // PanToGate 0 .. Arrived 6
  std::array<int16_t, 7> homeOrder{};

  int16_t winFirst = 0;
  int16_t winSecond = 0;
  bool finished = false;
  int32_t lastWinningPair = 0;
};

// The state after the round reset and the race start, for six starting
// paces (entries 1..6, each 1..5) and the chosen horses.
RefRace StartRefRace(const std::array<int16_t, 7>& paces, int16_t winFirst, int16_t winSecond);

// One frame: the race frame, then the camera step, as the frame routine
// runs them while racing (nothing is drawn).
void RefRaceFrame(RefRace& r);

// Runs frames until the finish; returns how many there were, or -1 after
// `limit` frames without one.
int32_t RunRefRace(RefRace& r, int32_t limit = 5000);

}  // namespace tavlo::reference
