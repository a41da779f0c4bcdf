// The game's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/letterbox.h"

namespace tavlo {

struct GameOptions {
  bool window = false;  // a resizable window instead of the full screen
  int32_t windowWidth = 640, windowHeight = 480;
  bool windowSizeGiven = false;  // --window=WxH, over the size the player last had
  bool integerScale = false;     // the picture only in whole multiples of 640 x 480
  ScaleMode scale = ScaleMode::Sharp;
  bool keepRunning = false;  // the game goes on while its window is in the background
  bool help = false;
  std::string record;    // --record FILE: every frame's input written there
  std::string playback;  // --playback FILE: the frames' input read from there
};

struct OptionsResult {
  GameOptions options;
  bool ok = true;
  std::string error;  // for the usage message when !ok
};

// The arguments after the program name. Later options override earlier
// ones (--window then --fullscreen is full screen).
OptionsResult ParseGameOptions(const std::vector<std::string>& args);

// The option list for --help and for the usage message.
std::string GameOptionsText();

}  // namespace tavlo
