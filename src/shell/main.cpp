#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "shell/options.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  const tavlo::OptionsResult parsed =
      tavlo::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "tavlo: %s\nUsage: tavlo [OPTION]...\n%s", parsed.error.c_str(),
                 tavlo::GameOptionsText().c_str());
    return 2;
  }
  const tavlo::GameOptions& o = parsed.options;
  if (o.help) {
    std::printf("Usage: tavlo [OPTION]...\nA horse-race betting game.\n\n%s",
                tavlo::GameOptionsText().c_str());
    return 0;
  }
  // Both on the heap: the game value is large.
  auto platform = std::make_unique<tavlo::SdlPlatform>(
      tavlo::SdlDisplayOptions{o.window, o.windowWidth, o.windowHeight, o.integerScale});
  auto game = std::make_unique<tavlo::Game>(*platform);
  return tavlo::RunGame(*game);
}
