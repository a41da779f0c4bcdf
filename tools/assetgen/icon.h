// The game's desktop icon, drawn as vectors so that every size and the
// scalable version come from one drawing.
#pragma once

#include <string>

namespace assetgen {

// The hicolor sizes the icon is written in as PNG.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The size also written as tavlo.bmp, for the game's window.
constexpr int kWindowIconSize = 64;

// Writes DIR/tavlo-N.png for every size and DIR/tavlo.svg. False when a
// file can't be written.
bool WriteIcons(const std::string& dir);

}  // namespace assetgen
