// The application shell: startup, the main loop with its frame pacing, and
// shutdown.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

struct Game;

struct ShellState {
  std::string programFolder;
  int16_t quitRequested = 0;    // -1 ends the main loop
  bool closeRequested = false;  // the window system asked us to close
  bool windowActive = false;
  bool refused = false;  // another instance was running
  bool started = false;  // StartGame ran the startup sequence
  int32_t targetFps = 30;
  int32_t sleepMs = 33;
  int32_t measuredFps = 0;
  double msPerTick = 0.0;
  int32_t lastCounter = 0;
  int32_t shutdownCount = 0;  // ShutdownGame runs once
  int32_t exitStatus = 0;
};

constexpr const char* kLockFileName = ".tavlo.lock";

// The load event: seeds, records the folder, refuses a second instance,
// runs StartGame and closes the window (which runs ShutdownGame). Returns
// the process exit status.
int RunGame(Game& g);
// Startup sequence then RunMainLoop. False when the start-up load failed.
bool StartGame(Game& g);
void RunMainLoop(Game& g);
// One pass of the main loop; false once the loop has ended.
bool RunLoopPass(Game& g);
void SetUpTiming(Game& g, int32_t targetFps);
void PaceFrame(Game& g);
void ShutdownGame(Game& g);
// The paint event.
void OnPaint(Game& g);

}  // namespace tavlo
