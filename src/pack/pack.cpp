#include "game/game.h"

namespace tavlo {

bool ReadPackEntry(Game&, const std::string&) { return false; }

std::string MakeTempFileName(Game&) { return ""; }

void UnscrambleBytes(std::vector<uint8_t>&) {}

void AdvanceLoadingBar(Game&) {}

}  // namespace tavlo
