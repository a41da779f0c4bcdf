// The whole game as one value: each member is owned by the part of the game
// that defines it. No globals, so a test builds a fresh game in one line.
#pragma once

#include <cstdint>
#include <string>

#include "data/data.h"
#include "game/accounts.h"
#include "game/cycle.h"
#include "game/display.h"
#include "game/race.h"
#include "media/media.h"
#include "platform/platform.h"

namespace tavlo {

// What the shell's start-up, loop and shutdown keep between passes.
struct ShellState {
  std::string programFolder;      // where the data files and the lock are
  std::string packFolder;         // where TAVLO.dat is; "" is programFolder
  bool makeMissingFiles = false;  // a per-user folder: a first start writes default files
  bool quitRequested = false;     // ends the main loop
  bool closeRequested = false;    // the window system asked us to close
  bool windowActive = false;
  bool refused = false;  // another instance was running
  bool started = false;  // StartGame ran the startup sequence
  int32_t targetFps = 30;
  int32_t sleepMs = 33;
  int32_t measuredFps = 0;
  double msPerTick = 0.0;
  int32_t lastCounter = 0;
  int32_t loadProgress = 0;   // right end of the loading bar
  int32_t shutdownCount = 0;  // ShutdownGame runs once
  int32_t exitStatus = 0;
};

struct Game {
  Platform platform;  // the services, not owned

  ShellState shell;
  MediaState media;
  Sheets sheets;
  SoundBank sound;
  InputState input;
  Settings settings;
  RoundRecord record;
  PersistState persist;
  GameTableRecord table;
  Rng rng;
  RoundCycle cycle;
  Marquee marquee;
  Accounts accounts;
  BettingState betting;
  OutcomeState outcome;
  Controller controller;
  RaceState race;

  explicit Game(Platform p) : platform(p) {}
};

// --- the persistent data, in the program folder ---
// Reads GameTable.dat and TAVLO.opt and sets the message. False (with
// persist.loadError set) when a file is missing, short or unreadable;
// dataLoaded then stays clear.
bool LoadPersistentData(Game& g);
// The saves write only files that were read completely at start. A failed
// save adds its line to persist.saveError and returns false.
bool SaveCreditsToTable(Game& g);
bool SaveSettingsFile(Game& g);

// --- the session start: what every start of play runs ---
constexpr int32_t kStartingCredits = 10000;
// 10000 credits, the controller re-anchored on them, new odds and a round
// reset. The settings and the controller's stored progress must be read.
void StartSession(Game& g);
// The controller's bases from its stored progress and the credits, and its
// give target from the settings; results beyond 32 bits stick at the ends.
void DeriveController(Game& g);

}  // namespace tavlo
