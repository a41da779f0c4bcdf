// A fresh game on the headless platform, in one line:
//   TestGame t;  t.g is the game, t.p its platform, and t.faults the
//   wrapper between them that can make any call fail. Pictures decode and
//   text rasterises as in the game.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/ansi.h"
#include "data/file_codec.h"
#include "data/playable.h"
#include "files/data_file_checks.h"
#include "files/game_table.h"
#include "files/settings_file.h"
#include "platform/fault_injection.h"
#include "platform/headless/headless_platform.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/decode.h"
#include "rules/cells.h"
#include "rules/controller.h"
#include "rules/race_table.h"
#include "rules/session.h"
#include "shell/shell.h"
#include "support/tool_run.h"
#include "support/whole_game.h"
#include "view/board.h"
#include "view/result.h"
#include "view/scene.h"

namespace tavlo {

// Round states and race phases print as their numbers in failure messages.
inline std::ostream& operator<<(std::ostream& out, RoundState s) {
  return out << static_cast<int32_t>(s);
}
inline std::ostream& operator<<(std::ostream& out, RacePhase p) {
  return out << static_cast<int32_t>(p);
}

}  // namespace tavlo

namespace tavlo::test {

struct TestGame {
  SdlRasteriser pictures;  // real pictures and text, as the game decodes them
  HeadlessPlatform p;
  FaultInjector faults{p};
  Game g{faults};
  Effects fx;  // for the rules' operations a test runs itself
  TestGame() {
    p.rasteriser = &pictures;
    SeedRandomWith(g.rules.rng, 12345);
  }
  // Carries out the effects of those operations, as the shell does.
  void Carry() {
    CarryOutEffects(g, fx);
    fx.Clear();
  }
  // The pointer and keys as a pass reads them from the platform.
  FrameInput Input() { return ReadFrameInput(g); }
  // The view of the rules, where the game draws it.
  Canvas View() { return GameCanvas(g); }
};

// Puts the pointer on the first screen point (row by row) over the board
// cell; false if there is none.
bool PointAtCell(TestGame& t, int32_t cell);

// A fresh empty folder under the system's temporary folder, or under the
// given one (e.g. a memory file system for tests that save thousands of
// times); removed with everything in it when the value goes. Throws when it
// cannot be made.
class ScratchDir : public ScratchFolder {
 public:
  explicit ScratchDir(const std::string& base = "");
};

// Whole files as bytes.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A back buffer of random pixels, the same for the same seed.
Surface NoisePicture(uint32_t seed);

// A 16-bit picture as a plain binary PPM, for a person to look at; false
// when the file cannot be written.
bool WritePpm(const Surface& s, const std::string& path);

}  // namespace tavlo::test
