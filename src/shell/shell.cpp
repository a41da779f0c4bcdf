#include "game/game.h"

namespace tavlo {

int RunGame(Game&) { return 0; }

bool StartGame(Game&) { return true; }

void RunMainLoop(Game&) {}

bool RunLoopPass(Game&) { return false; }

void SetUpTiming(Game&, int32_t) {}

void PaceFrame(Game&) {}

void ShutdownGame(Game&) {}

void OnPaint(Game&) {}

}  // namespace tavlo
