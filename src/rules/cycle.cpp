// The round cycle: keys, the frame sequence, the page scrolls and the race
// camera.
#include "rules/cycle.h"

#include "data/checked.h"
#include "rules/controller.h"
#include "rules/picture.h"
#include "rules/race_table.h"
#include "rules/rules.h"

namespace tavlo {

namespace {

constexpr int32_t kRecapY = 390;
constexpr int32_t kFinishY = 740;

bool ValidHorse(int32_t h) { return h >= 1 && h <= 6; }

// Both scrolls to the recap page end the same way.
void EnterRecap(Rules& r, Effects& fx) {
  r.marquee.marqueeX = 480;
  r.cycle.cameraY = kRecapY;
  r.cycle.roundState = RoundState::Recap;
  fx.Sound(SoundId::Prepare, CueAction::Play);
}

void TakeHomeOrder(RoundCycle& c, const RaceState& r) {
  for (size_t i = 1; i <= 6; ++i) c.homeOrder[i] = static_cast<int16_t>(r.orderByY[7 - i]);
}

}  // namespace

void RefundRoundStakes(Rules& r) {
  Accounts& a = r.accounts;
  // bets and roundBetTotal stay as they are; only the credits come back.
  if (a.roundBetTotal > 0) a.credits += a.roundBetTotal;
  UpdatePayoutController(r.controller, a.credits, r.settings.takeTarget);
}

void SettleRoundOnClose(Rules& r) {
  if (r.cycle.roundState == RoundState::Betting) {
    RefundRoundStakes(r);
    return;
  }
  // A race's result is fixed at its start: run it to its finish, unseen and
  // unheard, so that it is recorded and paid as the frames would.
  if (r.cycle.roundState == RoundState::Racing) {
    const RaceOutcome out = RunRaceAhead(r.race, r.cycle, r.outcome);
    if (out.frames != 0) {
      ApplyRaceEnd(out, r.race, r.cycle, r.outcome);
      Effects unheard;
      RecordRaceResult(r, unheard);
    }
  }
  // Once a race is over its win is the player's, though only the next round
  // reset would pay it: pay it now and update the controller, as that reset
  // does whether the race was won or lost, before the save.
  Accounts& a = r.accounts;
  if (a.roundWin > 0) a.credits = AddClamped(a.credits, a.roundWin);
  a.roundWin = 0;
  UpdatePayoutController(r.controller, a.credits, r.settings.takeTarget);
}

void HandleKeys(Rules& r, const FrameInput& in, Effects& fx) {
  RoundCycle& c = r.cycle;

  if (in.esc) {
    if (!c.escLatch && c.roundState == RoundState::Betting) {
      RefundRoundStakes(r);
      fx.Quit();
    }
    c.escLatch = true;
  } else {
    c.escLatch = false;
  }

  if (!in.action) {
    c.actionLatch = false;
    return;
  }
  if (c.actionLatch) return;

  const Accounts& a = r.accounts;
  switch (c.roundState) {
    case RoundState::Betting:
      if (a.roundBetTotal > 0 && a.roundBetTotal >= r.settings.minRoundBet &&
          a.credits < r.settings.creditCeiling) {
        StartRace(r, fx);
        c.racePhase = RacePhase::PanToGate;
        c.roundState = RoundState::Racing;
        fx.Sound(SoundId::Prepare, CueAction::Stop);
        fx.Sound(SoundId::Start, CueAction::Play);
      } else if (a.roundBetTotal != 0) {
        c.actionLatch = true;  // stakes that can't race: the key must come up first
      } else {
        c.roundState = RoundState::BoardToRecap;
        fx.Sound(SoundId::Bite, CueAction::Play);
      }
      return;
    case RoundState::Finished:
      c.roundState = RoundState::ResultToRecap;
      fx.Sound(SoundId::Bite, CueAction::Play);
      return;
    case RoundState::Recap:
      if (!c.oddsFresh) MakeNewOdds(r);
      c.roundState = RoundState::ToBoard;
      fx.Sound(SoundId::Bite, CueAction::Play);
      return;
    default:
      c.actionLatch = true;
      return;
  }
}

CameraCue StepRaceCamera(RoundCycle& c, const RaceState& r) {
  CameraCue cue = CameraCue::None;
  switch (c.racePhase) {
    case RacePhase::PanToGate:
      c.cameraX += c.cameraSpeed;
      if (c.cameraX > 496) {
        c.cameraSpeed = 15;
        c.racePhase = RacePhase::FollowOut;
        cue = CameraCue::StartSound;
      }
      break;
    case RacePhase::FollowOut: {
      const int32_t lead = r.orderByX[6];
      if (ValidHorse(lead) && c.cameraX < r.horseX[static_cast<size_t>(lead)] - 300)
        c.cameraX = r.horseX[static_cast<size_t>(lead)] - 300;
      if (c.cameraX >= 4141) {
        cue = CameraCue::HorseRun;
        c.racePhase = RacePhase::TurnPan;
      }
      break;
    }
    case RacePhase::TurnPan:
      c.cameraX += c.cameraSpeed;
      if (c.cameraX > 4450) c.cameraY += c.cameraSpeed;
      if (c.cameraX >= 4600) {
        TakeHomeOrder(c, r);
        c.cameraX = 4600;
        c.cameraSpeed = 5;
        c.racePhase = RacePhase::FollowTurn;
      } else if (c.cameraSpeed > 5) {
        c.cameraSpeed -= 1;
      }
      break;
    case RacePhase::FollowTurn: {
      const int32_t low = r.orderByY[6];
      if (ValidHorse(low) && c.cameraY < r.horseY[static_cast<size_t>(low)] - 200)
        c.cameraY = r.horseY[static_cast<size_t>(low)] - 200;
      if (c.cameraY >= 600) {
        TakeHomeOrder(c, r);
        c.cameraSpeed = 5;
        c.racePhase = RacePhase::DropToStraight;
      }
      break;
    }
    case RacePhase::DropToStraight:
      c.cameraX -= c.cameraSpeed;
      c.cameraY += c.cameraSpeed;
      if (c.cameraY >= kFinishY) {
        c.cameraY = kFinishY;
        c.cameraSpeed = kScrollStep;
        c.racePhase = RacePhase::FollowHome;
      }
      break;
    case RacePhase::FollowHome:
      if (c.cameraX > 4140) {
        c.cameraX -= c.cameraSpeed;
      } else {
        const int32_t lead = r.orderByX[1];
        if (ValidHorse(lead) && r.horseX[static_cast<size_t>(lead)] - 100 < c.cameraX)
          c.cameraX = r.horseX[static_cast<size_t>(lead)] - 100;
      }
      if (c.cameraX <= 0) {
        c.cameraX = 0;
        c.racePhase = RacePhase::Arrived;
      }
      break;
    default:
      break;
  }
  return cue;
}

void StepRaceCamera(Rules& r, Effects& fx) {
  switch (StepRaceCamera(r.cycle, r.race)) {
    case CameraCue::StartSound:
      fx.Sound(SoundId::StartSound, CueAction::Play);
      break;
    case CameraCue::HorseRun:
      fx.Sound(SoundId::HorseRun, CueAction::Loop);
      break;
    case CameraCue::None:
      break;
  }
}

void RunGameFrame(Rules& r, Effects& fx, FramePicture* picture) {
  RoundCycle& c = r.cycle;
  // The pages are drawn with the camera and the accounts as the frame began.
  if (picture != nullptr) {
    picture->start = {c.cameraX, c.cameraY};
    picture->pages = c.cameraX >= 0 && c.cameraX <= 496;
    if (picture->pages) {
      picture->accounts = r.accounts;
      picture->record = r.record;
      picture->pagesBlink = c.blinkOn;
    }
    picture->race = false;
    picture->resultPage = false;
  }

  bool scrolling = false;  // a scroll step goes straight on to the status bar
  switch (c.roundState) {
    case RoundState::ToBoard:
      if (c.cameraY > 0) {
        c.cameraY -= kScrollStep;
        scrolling = true;
      } else {
        c.cameraY = 0;
        r.marquee.marqueeX = 480;
        ResetRound(r, fx);
        c.roundState = RoundState::Betting;
        fx.Sound(SoundId::Prepare, CueAction::Play);
      }
      break;
    case RoundState::ResultToRecap:
      if (c.cameraY > kRecapY) {
        c.cameraY -= kScrollStep;
        if (picture != nullptr) picture->resultPage = true;
        scrolling = true;
      } else {
        EnterRecap(r, fx);
      }
      break;
    case RoundState::BoardToRecap:
      if (c.cameraY < kRecapY) {
        c.cameraY += kScrollStep;
        scrolling = true;
      } else {
        EnterRecap(r, fx);
      }
      break;
    case RoundState::Racing:
      RunRaceFrame(r, fx, picture != nullptr ? &picture->horses : nullptr);
      if (picture != nullptr) {
        picture->race = true;
        picture->front = {c.cameraX, c.cameraY};
      }
      StepRaceCamera(r, fx);
      break;
    default:
      break;
  }

  if (picture != nullptr) {
    if (!scrolling && c.roundState == RoundState::Finished) picture->resultPage = true;
    picture->resultBlink = c.blinkOn;
  }

  // The message moves in the two states that show it.
  const bool marquee = c.roundState == RoundState::Betting || c.roundState == RoundState::Recap;
  if (marquee) StepMarquee(r.marquee);
  if (picture != nullptr) {
    picture->marquee = marquee;
    picture->statusCredits = r.accounts.credits;
  }

  StepBlink(c, 1);

  PlaceBets(r, r.betting.pointer, fx);
}

bool StepFrame(Rules& r, const FrameInput& in, Effects& fx, FramePicture* picture) {
  if (in.closeRequested) {
    // A race run on to its finish by the close is journaled like any other.
    const bool racing = r.cycle.roundState == RoundState::Racing;
    SettleRoundOnClose(r);
    if (racing && r.roundLog.finished) fx.RaceFinished();
    fx.Quit();
    return false;
  }
  if (in.active) {
    r.betting.pointer = in.pointer;
    if (in.esc || in.action) {
      HandleKeys(r, in, fx);
    } else {  // most frames: nothing held, nothing latched
      r.cycle.escLatch = false;
      r.cycle.actionLatch = false;
    }
  }
  // A cell counts only on the betting board, as the board's hit test has
  // it: once the keys have left the board, a press of this frame stakes on
  // nothing, and no stake is placed that a later page would clear unraced.
  if (r.cycle.roundState != RoundState::Betting) r.betting.pointer.cell = 0;
  // Esc ends the pass before its frame.
  if (fx.quits) return false;
  RunGameFrame(r, fx, picture);
  return true;
}

void StepBlink(RoundCycle& c, int32_t frames) {
  if (frames <= 0) return;
  // Frames until the next flip; after it the counter runs 0..10 again, a
  // flip every 11 frames.
  const int32_t untilFlip = c.blinkCounter >= 10 ? 1 : 11 - c.blinkCounter;
  if (frames < untilFlip) {
    c.blinkCounter = static_cast<int16_t>(c.blinkCounter + frames);
    return;
  }
  const int32_t after = frames - untilFlip;
  const bool flips = (1 + after / 11) % 2 != 0;
  if (flips) c.blinkOn = !c.blinkOn;
  c.blinkCounter = static_cast<int16_t>(after % 11);
}

bool RunKnownRace(Rules& r, const RaceOutcome& out, Effects& fx) {
  RoundCycle& c = r.cycle;
  if (c.roundState != RoundState::Racing || out.frames == 0) return false;
  // The camera's two sounds, in the order the frames would start them.
  fx.Sound(SoundId::StartSound, CueAction::Play);
  fx.Sound(SoundId::HorseRun, CueAction::Loop);
  ApplyRaceEnd(out, r.race, c, r.outcome);
  RecordRaceResult(r, fx);
  StepBlink(c, out.frames);
  // Each frame's betting step: with the pointer idle, once is every time.
  const PointerInput& pointer = r.betting.pointer;
  const bool idle = (pointer.cell < 1 || pointer.cell > 15) && pointer.button == 0;
  for (int32_t f = 0; f < (idle ? 1 : out.frames); ++f) PlaceBets(r, pointer, fx);
  return true;
}

}  // namespace tavlo
