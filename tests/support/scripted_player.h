// A player who plays round after round through the main loop: a few stakes
// that change from round to round, the race, the result page, the recap
// and back to the board. Decides from the game's state alone, so the same
// seed plays the same session every time.
#pragma once

#include <array>
#include <cstdint>

#include "platform/headless/headless_platform.h"
#include "shell/shell.h"

namespace tavlo::test {

class ScriptedPlayer {
 public:
  // Esc on the board once this many rounds are raced (-1: never).
  explicit ScriptedPlayer(int32_t quitAfterRounds = -1) : quitAfter_(quitAfterRounds) {}
  // Sets the platform's keys, buttons and pointer for the next pass.
  void Before(HeadlessPlatform& p, const Game& g);
  int32_t rounds() const { return rounds_; }

 private:
  bool PointAt(HeadlessPlatform& p, const Game& g, int32_t cell);

  int32_t quitAfter_;
  int32_t rounds_ = 0;
  RoundState last_ = RoundState::ToBoard;
  int32_t inState_ = 0;
  std::array<int32_t, 16> cellX_{}, cellY_{};  // a point over each cell, once found
  std::array<bool, 16> found_{};
};

// A game in a scratch folder with working data files (default settings)
// and no pack, on a headless platform: fast enough to play many rounds.
void WriteWorkingDataFiles(const std::string& folder);

// Passes of the main loop with the player until it ends or `maxPasses`;
// the passes run.
int32_t PlayPasses(HeadlessPlatform& p, Game& g, ScriptedPlayer& player, int32_t maxPasses);

}  // namespace tavlo::test
