/*
 * Plays the game by setting keys, buttons and pointer before each pass of the main loop. Before
 * counts the passes spent in the current round state and acts on fixed counts, using PointAt to
 * find a board cell; PlayPasses alternates it with RunLoopPass.
 */
#include "support/scripted_player.h"

#include "data/file_codec.h"
#include "rules/cells.h"
#include "support/test_game.h"

namespace tavlo::test {

bool ScriptedPlayer::PointAt(HeadlessPlatform& p, const Game& g, int32_t cell) {
  const auto c = static_cast<size_t>(cell);
  // The screen is searched once per cell and the first point found is kept, so later stakes cost
  // no search.
  if (!found_[c]) {
    for (int32_t y = 0; y < 480 && !found_[c]; ++y)
      for (int32_t x = 0; x < 640 && !found_[c]; ++x)
        if (CellAtPoint(g.rules.cycle, x, y) == cell) {
          cellX_[c] = x;
          cellY_[c] = y;
          found_[c] = true;
        }
    if (!found_[c]) return false;
  }
  p.cursorX = cellX_[c];
  p.cursorY = cellY_[c];
  return true;
}

void ScriptedPlayer::Before(HeadlessPlatform& p, const Game& g) {
  p.ReleaseAllKeys();
  p.buttons.fill(0);
  const RoundState state = g.rules.cycle.roundState;
  if (state != last_) {
    last_ = state;
    inState_ = 0;
  }
  const int32_t n = ++inState_;
  switch (state) {
    case RoundState::Betting: {
      if (quitAfter_ >= 0 && rounds_ >= quitAfter_) {
        if (n >= 3) p.PressKey(kKeyEsc);
        break;
      }
      // Stakes on two cells that move round the board, one held for a few
      // frames; then the race.
      const int32_t a = rounds_ % 15 + 1, b = (rounds_ * 7 + 3) % 15 + 1;
      // The button is up on pass 3, which makes these two separate clicks.
      if ((n == 2 || n == 4) && PointAt(p, g, a)) p.buttons[0] = 1;
      // Held for rounds_ % 4 passes: none after 4 rounds, passes 6 to 8 after 7.
      if (n >= 6 && n < 6 + rounds_ % 4 && PointAt(p, g, b)) p.buttons[0] = 1;
      if (n == 12) {
        p.PressKey(kKeyEnter);
        // Counted when the race is asked for, not when it ends.
        ++rounds_;
      }
      break;
    }
    case RoundState::Finished:
    case RoundState::Recap:
      if (n == 3) p.PressKey(kKeyEnter);
      break;
    default:
      break;
  }
}

void WriteWorkingDataFiles(const std::string& folder) {
  const SettingsBytes opt =
      EncodeSettingsFile(1252, DefaultSettings(1252), RoundRecord{}, Controller{});
  WriteFile(folder + kSettingsFileName, {opt.begin(), opt.end()});
  const GameTableBytes table = EncodeGameTable(GameTableRecord{});
  WriteFile(folder + kGameTableFileName, {table.begin(), table.end()});
}

int32_t PlayPasses(HeadlessPlatform& p, Game& g, ScriptedPlayer& player, int32_t maxPasses) {
  int32_t passes = 0;
  while (passes < maxPasses) {
    player.Before(p, g);
    // The pass that ends the game is counted too.
    ++passes;
    if (!RunLoopPass(g)) break;
  }
  return passes;
}

}  // namespace tavlo::test
