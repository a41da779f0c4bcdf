// A scripted session of several rounds, run through the main loop: the
// sound cues and file writes it makes, in order and at the frame they come
// in, are those recorded in session_effects.txt beside this file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/file_codec.h"
#include "pack/pack.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// The headless platform that notes every sound call and every file put in
// place, in the order they come.
class RecordingPlatform : public HeadlessPlatform {
 public:
  std::vector<std::string> log;
  void Flush() {
    for (; seen_ < sounds.size(); ++seen_) {
      const SoundEvent& e = sounds[seen_];
      if (e.kind == SoundEvent::Kind::Load) continue;
      log.push_back("frame " + std::to_string(e.frame) +
                    (e.kind == SoundEvent::Kind::Play ? (e.loop ? " loop " : " play ") : " stop ") +
                    std::to_string(e.slot));
    }
  }
  int SaveStepFault(SaveStep step) override {
    // At the rename the new file is complete beside the old one.
    if (step == SaveStep::Rename) {
      Flush();
      log.push_back("frame " + std::to_string(presentCount) + " write " + PendingSave());
    }
    return HeadlessPlatform::SaveStepFault(step);
  }

 private:
  std::string PendingSave() {
    for (const auto& e : std::filesystem::directory_iterator(programFolder)) {
      const std::string name = e.path().filename().string();
      for (const char* file : {kSettingsFileName, kGameTableFileName}) {
        const std::string prefix = std::string(".") + file + ".";
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream hex;
        char c;
        while (in.get(c)) {
          char b[4];
          std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
          hex << b;
        }
        return std::string(file) + " " + hex.str();
      }
    }
    return "?";
  }
  size_t seen_ = 0;
};

// What the script needs of the game.
RoundState StateOf(const Game& g) { return g.rules.cycle.roundState; }
int32_t CellAt(const Game& g, int32_t x, int32_t y) { return CellAtPoint(g, x, y); }
Rng& RngOf(Game& g) { return g.rules.rng; }

// The player: acts on the round state and the passes spent in it.
struct Script {
  RoundState last = RoundState::ToBoard;
  int inState = 0;
  int round = 0;

  static bool PointAt(HeadlessPlatform& p, const Game& g, int32_t cell) {
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (CellAt(g, x, y) == cell) {
          p.cursorX = x;
          p.cursorY = y;
          return true;
        }
    return false;
  }

  void Before(HeadlessPlatform& p, const Game& g) {
    p.ReleaseAllKeys();
    p.buttons.fill(0);
    const RoundState state = StateOf(g);
    if (state != last) {
      last = state;
      inState = 0;
      if (state == RoundState::Betting) ++round;
    }
    const int n = ++inState;
    auto press = [&](int32_t cell, size_t button) {
      if (PointAt(p, g, cell)) p.buttons[button] = 1;
    };
    switch (state) {
      case RoundState::Betting:
        if (round == 1) {
          if (n == 3 || n == 7) press(3, 0);
          if (n >= 10 && n < 24) press(7, 0);  // held: the first stake, then repeats
          if (n == 26) press(7, 1);            // one taken back
          if (n == 40) p.PressKey(kKeyEnter);
        } else if (round == 2) {
          if (n % 2 == 0 && n <= 30) press(n / 2, 0);
          if (n == 45) p.PressKey(kKeySpace);
        } else {
          if (n == 4) press(1, 0);
          if (n == 20) p.PressKey(kKeyEsc);
        }
        break;
      case RoundState::Finished:
      case RoundState::Recap:
        if (n == 30) p.PressKey(kKeyEnter);
        break;
      default:
        break;
    }
  }
};

TEST(SessionRecording, SoundsAndWritesComeInTheRecordedOrder) {
  RecordingPlatform p;
  Game g{p};
  SeedRandomWith(RngOf(g), 2024);
  ScratchDir dir;
  p.programFolder = dir.path();
  p.audioDevice = true;
  WriteWorkingDataFiles(dir.path());
  std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", dir.File(kPackFileName));
  g.shell.programFolder = dir.path();

  ASSERT_TRUE(StartUp(g));
  p.Flush();
  p.log.push_back("started");
  Script script;
  int passes = 0;
  for (; passes < 5000; ++passes) {
    script.Before(p, g);
    if (!RunLoopPass(g)) break;
  }
  ASSERT_LT(passes, 5000);
  ShutdownGame(g);
  p.Flush();
  p.log.push_back("rounds " + std::to_string(script.round) + ", passes " + std::to_string(passes));

  std::ostringstream got;
  for (const std::string& line : p.log) got << line << "\n";
  const std::string path = TAVLO_SOURCE_DIR "/tests/shell/session_effects.txt";
  if (std::getenv("TAVLO_RECORD_EFFECTS")) {
    std::ofstream(path) << got.str();
    GTEST_SKIP() << "recorded " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::ostringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got.str(), want.str());
}

}  // namespace
}  // namespace tavlo::test
