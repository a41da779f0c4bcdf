// The application shell: startup, the main loop with its frame pacing, and
// shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "data/folder_lock.h"
#include "game/game.h"

namespace tavlo {

// Exit statuses of the game.
constexpr int kExitRunning = 1;    // another game holds the folder's lock
constexpr int kExitBadFiles = 2;   // TAVLO.opt or GameTable.dat could not be read
constexpr int kExitNoLock = 3;     // the lock could not be taken (permission, read-only, ...)
constexpr int kExitNotSaved = 4;   // the files could not be saved at exit
constexpr int kExitNoDisplay = 5;  // no display to show the game on

// The load event: seeds, records the folder, refuses a second instance,
// runs StartGame and closes the window (which runs ShutdownGame). Returns
// the process exit status.
int RunGame(Game& g);
// StartUp then RunMainLoop. False when the start-up load failed.
bool StartGame(Game& g);
// The start-up sequence without the loop: media, sheets and sounds with the
// loading bar, the persistent data, the session start. False (media
// released, nothing written) when the data files could not be read.
bool StartUp(Game& g);
// The display, back buffer, input and frame timing the game runs with.
void InitGameMedia(Game& g);
void RunMainLoop(Game& g);
// One pass of the main loop; false once the loop has ended.
bool RunLoopPass(Game& g);
void SetUpTiming(Game& g, int32_t targetFps);
void PaceFrame(Game& g);
// TAVLO.opt and GameTable.dat with the defaults, each only where there is
// no such file at all.
void WriteMissingDataFiles(FileService& files, SystemService& system, const std::string& folder);
// The loading picture, after each extraction.
void AdvanceLoadingBar(Game& g);
// The pack in its folder as the start-up reads it: every
// extraction steps the loading bar.
PackAccess StartUpPack(Game& g);
void ShutdownGame(Game& g);
// The paint event.
void OnPaint(Game& g);

}  // namespace tavlo
