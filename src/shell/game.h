// The running game as one value: the shell's own state, the devices and
// what the media layer keeps of them, and the rules. No globals, so a test
// builds a fresh game in one line.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "media/media.h"
#include "platform/platform.h"
#include "rules/picture.h"
#include "rules/rules.h"
#include "rules/step.h"
#include "shell/history_page.h"
#include "shell/journal_writer.h"
#include "shell/session_record.h"

namespace tavlo {

// What the shell's start-up, loop and shutdown keep between passes.
struct ShellState {
  std::string programFolder;      // where the data files and the lock are
  std::string packFolder;         // where TAVLO.dat is; "" is programFolder
  bool makeMissingFiles = false;  // a per-user folder: a first start writes default files
  bool quitRequested = false;     // ends the main loop
  bool windowActive = false;
  bool refused = false;  // another instance was running
  int32_t targetFps = 30;
  int32_t sleepMs = 33;
  int32_t measuredFps = 0;
  double msPerTick = 0.0;
  int32_t lastCounter = 0;
  int32_t loadProgress = 0;   // right end of the loading bar
  int32_t shutdownCount = 0;  // ShutdownGame runs once
  int32_t exitStatus = 0;
  uint64_t framesStepped = 0;  // game frames the rules ran, however many a picture shows
};

// What the player controls around the rules: pause, help, pace, the
// keyboard's highlight and the sound. The rules know nothing of it.
struct ControlState {
  bool pauseOnFocusLoss = false;  // a window without the focus holds the game
  bool tellMissingSound = false;  // no sound device: a line on stderr and a sign
  bool paused = false;            // P
  bool helpOpen = false;          // F1 or H
  bool focusLost = false;         // the window is not active, and that holds the game
  bool soundsHeld = false;        // the audio service holds every channel
  bool fastForward = false;       // this pass runs the race at 4 steps
  // A key or click closed the help page: what it holds reaches the rules
  // only once everything is let go.
  bool swallowHeld = false;
  int32_t keyCell = 1;                  // the keyboard's highlighted cell
  bool keyCellShown = false;            // the keys moved or used it since the mouse last moved
  int32_t arrowHeldPasses = 0;          // for the arrows' repeat
  std::array<uint8_t, 256> lastKeys{};  // the keys as the last pass read them
  int32_t lastButton = 0;
  int32_t lastCursorX = -1, lastCursorY = -1;
  int32_t volume = 100;  // percent, in steps of 10
  bool muted = false;
  int32_t volumePasses = 0;  // the level indicator shows this many passes more
  bool firstStart = false;   // no preferences yet: the hint shows
  int32_t hintPasses = 0;
  int32_t flashCell = 0;  // a refused stake's cell, while flashPasses run
  int32_t flashPasses = 0;
  int32_t noSoundPasses = 0;  // the sign that there is no sound device
};

// The data files as the shell keeps them.
struct PersistState {
  bool dataLoaded = false;
  std::string loadError;  // why the start-up load failed ("" when it did not)
  std::string saveError;  // the lines of the saves that failed, since it was last cleared
};

struct Game {
  Platform platform;  // the services, not owned

  ShellState shell;
  ControlState controls;
  MediaState media;
  Sheets sheets;
  SoundBank sound;
  InputState input;
  PersistState persist;
  JournalState journal;
  HistoryState history;
  SessionRecording recording;
  Rules rules;
  // One frame's effects and what it showed; kept to reuse their memory.
  Effects effects;
  FramePicture picture;

  explicit Game(Platform p) : platform(p) {}
};

}  // namespace tavlo
