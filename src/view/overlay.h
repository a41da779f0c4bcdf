// What the shell shows over the rules' picture: the pause, the fast race,
// the keyboard's highlight, a refused cell, the sound's level, the hint and
// the help page. None of it is the rules'; the shell decides it each pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "view/view.h"

namespace tavlo {

struct Overlay {
  bool paused = false;
  bool fastForward = false;
  int32_t highlightCell = 0;  // the keyboard's cell, drawn with the hand; 0 none
  int32_t flashCell = 0;      // a stake refused here: its border lights up
  bool showVolume = false;    // the level indicator
  int32_t volume = 100;       // percent
  bool muted = false;
  bool hint = false;     // the first start's one line
  bool noSound = false;  // no sound device: the sound is off
  bool help = false;
};

// Drawn after the frame, so it covers the picture and nothing of it is lost.
void DrawOverlay(Canvas& c, const Rules& r, const Overlay& o);

// The lines of the help page, with the figures of the loaded settings.
std::vector<std::string> HelpLines(const Settings& s);

// Where a board cell lies in the back buffer (the board at camera 0, 0).
Rect CellRect(int32_t cell);

}  // namespace tavlo
