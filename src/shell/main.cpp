#include <memory>

#include "platform/sdl/sdl_platform.h"
#include "shell/shell.h"

int main() {
  // Both on the heap: the game value is large.
  auto platform = std::make_unique<tavlo::SdlPlatform>();
  auto game = std::make_unique<tavlo::Game>(*platform);
  return tavlo::RunGame(*game);
}
