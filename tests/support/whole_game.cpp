/*
 * Lets a test call the operations of the rules and the view on a whole Game. Operations that raise
 * effects go through one helper, which runs them on the game's own effect list and carries the
 * effects out before returning. Drawing calls make a canvas over the game and pass in the state it
 * holds at that moment, so a test sets the state first and draws afterwards.
 */
#include "support/whole_game.h"

#include "rules/cells.h"
#include "rules/picture.h"
#include "rules/session.h"
#include "view/board.h"
#include "view/result.h"
#include "view/scene.h"

namespace tavlo::test {

namespace {

// Runs one rules operation with the game's effects, then carries them out.
template <typename Op>
void Carried(Game& g, Op op) {
  // Anything still in the list would otherwise be carried out again together with this operation's
  // effects.
  g.effects.Clear();
  op(g.rules, g.effects);
  CarryOutEffects(g, g.effects);
}

// Pages are placed relative to this camera. The recap page rests at cameraY 390, so at 195 its
// header starts on row 390 - 195 = 195 and the lower part of the board page shows above it.
Camera CameraOf(const Game& g) { return {g.rules.cycle.cameraX, g.rules.cycle.cameraY}; }

}  // namespace

void HandleKeys(Game& g) {
  const FrameInput in = ReadKeys(g);
  // The tavlo:: prefix picks the rules' function over the wrapper of the same name, here and in
  // the wrappers below.
  Carried(g, [&in](Rules& r, Effects& fx) { tavlo::HandleKeys(r, in, fx); });
}

void PollBoardPointer(Game& g) { g.rules.betting.pointer = ReadPointer(g); }

// Works from the pointer reading already stored in the rules and takes no new one, so a test calls
// PollBoardPointer first or sets the reading itself.
void PlaceBets(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::PlaceBets(r, r.betting.pointer, fx); });
}

// This operation takes no effect list, so there is nothing to carry out.
void MakeNewOdds(Game& g) { tavlo::MakeNewOdds(g.rules); }
void ResetRound(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::ResetRound(r, fx); });
}
void StartRace(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::StartRace(r, fx); });
}
void StartSession(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::StartSession(r, fx); });
}
void RunRaceFrame(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::RunRaceFrame(r, fx); });
}

void StepRaceCamera(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) {
    // The camera step returns a cue and is given no effect list, so the cue is turned into a sound
    // here: the start sound plays once, the running sound loops.
    switch (tavlo::StepRaceCamera(r.cycle, r.race)) {
      case CameraCue::StartSound:
        fx.Sound(SoundId::StartSound, CueAction::Play);
        break;
      case CameraCue::HorseRun:
        fx.Sound(SoundId::HorseRun, CueAction::Loop);
        break;
      case CameraCue::None:
        break;
    }
  });
}

bool RunKnownRace(Game& g, const RaceOutcome& out) {
  bool ran = false;
  // Carried drops what the operation returns, so the result leaves through the captured variable.
  // Effects are carried out whether it is true or false.
  Carried(g, [&](Rules& r, Effects& fx) { ran = tavlo::RunKnownRace(r, out, fx); });
  return ran;
}

void RecordRaceResult(Game& g) {
  Carried(g, [](Rules& r, Effects& fx) { tavlo::RecordRaceResult(r, fx); });
}

void SetMarqueeText(Game& g, const std::string& text) {
  tavlo::SetMarqueeText(g.rules.marquee, g.platform.system.AnsiCodePage(), text);
}

void StepMarquee(Game& g) {
  tavlo::StepMarquee(g.rules.marquee);
  // Drawn after the step, so the bar shows the message at its new position.
  DrawStatusBar(g);
}

int32_t CellAtPoint(const Game& g, int32_t x, int32_t y) {
  return tavlo::CellAtPoint(g.rules.cycle, x, y);
}

void DrawViewBackground(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawViewBackground(c);
}

void DrawBoardPage(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawBoardPage(c, g.rules.accounts, g.rules.record, CameraOf(g));
}

void DrawRecapPage(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawRecapPage(c, g.rules.record, g.rules.cycle.blinkOn, CameraOf(g));
}

void DrawStatusBar(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawStatusBar(c, g.rules.accounts.credits, g.rules.accounts.roundWin, &g.rules.marquee);
}

void DrawResultPage(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawResultPage(c, g.rules, g.rules.cycle.blinkOn);
}

void DrawTrackBack(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawTrackBack(c, CameraOf(g));
}

void DrawTrackFront(Game& g) {
  Canvas c = GameCanvas(g);
  tavlo::DrawTrackFront(c, CameraOf(g));
}

void DrawNumber(Game& g, int32_t value, int16_t x, int16_t y, int16_t style) {
  Canvas c = GameCanvas(g);
  tavlo::DrawNumber(c, value, x, y, style);
}

void DrawOddsFigure(Game& g, int32_t value, int16_t x, int16_t y) {
  Canvas c = GameCanvas(g);
  tavlo::DrawOddsFigure(c, value, x, y);
}

void DrawBigGlyph(Game& g, const std::string& text, int16_t x, int16_t y) {
  Canvas c = GameCanvas(g);
  tavlo::DrawBigGlyph(c, text, x, y, CameraOf(g));
}

void DrawHorse(Game& g, int32_t h) {
  Canvas c = GameCanvas(g);
  // The sprite is worked out from the race state at the time of the call, so changes a test makes
  // to that state show without running a race frame.
  DrawHorseSprite(c, HorseSpriteOf(g.rules.race, h), CameraOf(g));
}

void DrawGate(Game& g) {
  Canvas c = GameCanvas(g);
  // A new picture filled by NoteGate alone, so nothing noted for an earlier frame is drawn with
  // it.
  RacePicture p;
  NoteGate(g.rules.race, p);
  DrawRaceHorses(c, p, CameraOf(g));
}

}  // namespace tavlo::test
