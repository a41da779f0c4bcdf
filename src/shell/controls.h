// The player's controls around the rules: pause, the help page, the fast
// race, keyboard staking and the sound's level. They decide whether and how
// often a pass steps the rules, and what the pointer of a frame is; the
// rules themselves stay as they are.
#pragma once

#include <cstdint>

#include "files/prefs.h"
#include "shell/game.h"
#include "view/overlay.h"

namespace tavlo {

// Scan codes of the shell's own keys.
constexpr int kKeyMinus = 12;
constexpr int kKeyEquals = 13;
constexpr int kKeyBackspace = 14;
constexpr int kKeyTab = 15;
constexpr int kKeyP = 25;
constexpr int kKeyH = 35;
constexpr int kKeyM = 50;
constexpr int kKeyF1 = 59;
constexpr int kKeyPadMinus = 74;
constexpr int kKeyPadPlus = 78;
constexpr int kKeyF11 = 87;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;
constexpr int kKeyInsert = 210;
constexpr int kKeyDelete = 211;

// Steps of the rules per picture while Tab is held in a race.
constexpr int kFastSteps = 4;
// Passes the signs stay: the level 2 s, the hint 10 s, a refusal's flash.
constexpr int32_t kVolumePasses = 60;
constexpr int32_t kHintPasses = 300;
constexpr int32_t kFlashPasses = 9;

// The pass's keys, read into `in` by ReadFrameInput, acted on: pause, help,
// sound, the highlight; the keyboard's stake becomes the frame's pointer.
// Returns how many steps of the rules the pass runs: 0 while the game is
// held (paused, the help page, no focus), kFastSteps for a fast race, else 1.
int ApplyControls(Game& g, FrameInput& in);
// After each step: a refusal's flash, the hint's end at the first stake.
void NoteStepsDone(Game& g, const Effects& fx);
// The audio service holds the channels while the game is held, and lets
// them go on once it runs again.
void HoldSounds(Game& g, bool held);
// The master volume as the controls have it (0 while muted).
void ApplyVolume(Game& g);
// The player's preferences taken into the controls before the start: the
// sound's level, and the hint on a first start (no preferences yet).
void UsePreferences(Game& g, const Preferences& p, bool firstStart);
// The preferences to keep after a run: those read, with the controls' level.
Preferences PreferencesToKeep(const Game& g, Preferences read);
// What the view draws over the picture this pass.
Overlay OverlayOf(const Game& g);

}  // namespace tavlo
