// The running game as one value: the shell's own state, the devices and
// what the media layer keeps of them, and the rules. No globals, so a test
// builds a fresh game in one line.
#pragma once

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
