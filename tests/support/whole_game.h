// The rules' operations on a whole game, their effects carried out as the
// shell carries them out, and the view's pieces drawn from its state: a
// test acts on one game value as a pass of the loop would.
#pragma once

#include <cstdint>
#include <string>

#include "rules/race_table.h"
#include "shell/shell.h"

namespace tavlo::test {

// The keys as a pass reads them, and the rules' key handling on them.
void HandleKeys(Game& g);
// The pointer as a pass reads it, kept as the rules' last reading.
void PollBoardPointer(Game& g);
void PlaceBets(Game& g);
void MakeNewOdds(Game& g);
void ResetRound(Game& g);
void StartRace(Game& g);
void StartSession(Game& g);
void RunRaceFrame(Game& g);
void StepRaceCamera(Game& g);
bool RunKnownRace(Game& g, const RaceOutcome& out);
void RecordRaceResult(Game& g);
void SetMarqueeText(Game& g, const std::string& text);
// One step of the message and its picture, as a Betting frame makes them.
void StepMarquee(Game& g);
int32_t CellAtPoint(const Game& g, int32_t x, int32_t y);

// The view's pieces, with the game's camera and blink as they stand.
void DrawViewBackground(Game& g);
void DrawBoardPage(Game& g);
void DrawRecapPage(Game& g);
// The status bar with the message where it stands, as a Betting frame
// shows it.
void DrawStatusBar(Game& g);
void DrawResultPage(Game& g);
void DrawTrackBack(Game& g);
void DrawTrackFront(Game& g);
void DrawNumber(Game& g, int32_t value, int16_t x, int16_t y, int16_t style);
void DrawOddsFigure(Game& g, int32_t value, int16_t x, int16_t y);
void DrawBigGlyph(Game& g, const std::string& text, int16_t x, int16_t y);
// A horse, and the field in the gate, as a race frame would draw them now.
void DrawHorse(Game& g, int32_t h);
void DrawGate(Game& g);

}  // namespace tavlo::test
