// The application shell: startup, the main loop with its frame pacing, and
// shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "files/folder_lock.h"
#include "shell/game.h"
#include "view/view.h"

namespace tavlo {

// Exit statuses of the game.
constexpr int kExitRunning = 1;    // another game holds the folder's lock
constexpr int kExitBadFiles = 2;   // TAVLO.opt or GameTable.dat could not be read
constexpr int kExitNoLock = 3;     // the lock could not be taken (permission, read-only, ...)
constexpr int kExitNotSaved = 4;   // the files could not be saved at exit
constexpr int kExitNoDisplay = 5;  // no display to show the game on
constexpr int kExitNoFolder = 6;   // the folder for the player's files cannot be made

// The load event: seeds, records the folder, refuses a second instance,
// runs StartGame, closes the window and runs ShutdownGame. Returns the
// process exit status.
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
// One pass of the main loop: the frame's input from the devices, the step,
// its effects, the picture, the pacing and the yield. False once the loop
// has ended.
bool RunLoopPass(Game& g);
// A game frame as a pass runs it after the keys: the rules' frame, its
// effects carried out, the picture drawn and presented.
void RunGameFrame(Game& g);
// The view of the frame just stepped, presented.
void DrawPicture(Game& g);
// The frame's input as the devices give it: the pointer's cell through the
// letterbox, the buttons and the keys, only while the window is active.
FrameInput ReadFrameInput(Game& g);
// Its two halves: the pointer's cell and button, and the keys.
PointerInput ReadPointer(Game& g);
FrameInput ReadKeys(Game& g);
// The step's effects, in order: sounds, the balance saved, the quit.
void CarryOutEffects(Game& g, const Effects& fx);
// Where the view draws: the game's back buffer and sheets.
Canvas GameCanvas(Game& g);
// --- the persistent data, in the program folder ---
// Reads GameTable.dat and TAVLO.opt and sets the message. False (with
// persist.loadError set) when a file is missing, short or unreadable;
// dataLoaded then stays clear.
bool LoadPersistentData(Game& g);
// The saves write only files that were read completely at start. A failed
// save adds its line to persist.saveError and returns false.
bool SaveCreditsToTable(Game& g);
// GameTable.dat as the record stands: the rules put the balance in it when
// they ask for the save.
bool SaveGameTable(Game& g);
bool SaveSettingsFile(Game& g);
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
