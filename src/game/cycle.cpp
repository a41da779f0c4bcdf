// The round cycle: keys, the frame sequence, the page scrolls and the race
// camera.
#include "game/checked.h"
#include "game/game.h"
#include "game/race_table.h"

namespace tavlo {

namespace {

// Camera heights. The recap page rests at 390 and the finish straight at 740; RunGameFrame also
// tests against them to choose which pages to draw.
constexpr int32_t kRecapY = 390;
constexpr int32_t kFinishY = 740;

bool ValidHorse(int32_t h) { return h >= 1 && h <= 6; }

// Both scrolls to the recap page end the same way.
void EnterRecap(Game& g) {
  g.marquee.marqueeX = 480;
  g.cycle.cameraY = kRecapY;
  g.cycle.roundState = RoundState::Recap;
  PlaySoundCue(g.platform.audio, g.sound, SoundId::Prepare, CueAction::Play);
}

// Reverses the ranks: homeOrder[1] takes orderByY[6] and homeOrder[6] takes orderByY[1]. The
// camera calls this at x 4600 and again at y 600, so the second reading replaces the first.
void TakeHomeOrder(RoundCycle& c, const RaceState& r) {
  for (size_t i = 1; i <= 6; ++i) c.homeOrder[i] = static_cast<int16_t>(r.orderByY[7 - i]);
}

}  // namespace

void RefundRoundStakes(Game& g) {
  Accounts& a = g.accounts;
  // bets and roundBetTotal stay as they are; only the credits come back.
  if (a.roundBetTotal > 0) a.credits += a.roundBetTotal;
  // The controller measures progress from the credits, so it must run after they change.
  UpdatePayoutController(g);
}

void SettleRoundOnClose(Game& g) {
  if (g.cycle.roundState == RoundState::Betting) {
    RefundRoundStakes(g);
    return;
  }
  // Once a race is over its win is the player's, though only the next round
  // reset would pay it: pay it now, as that reset does, before the save.
  Accounts& a = g.accounts;
  if (a.roundWin > 0) {
    a.credits = AddClamped(a.credits, a.roundWin);
    // Cleared once paid, or a later ResetRound would add the same win again.
    a.roundWin = 0;
    UpdatePayoutController(g);
  }
}

// An accepted action key leaves actionLatch open, but the state it enters falls to the default
// case on the next call, which latches a key still held. So one long press can't run through a
// scroll and act again on the page behind it.
void HandleKeys(Game& g) {
  ReadKeyState(g.input, g.platform.input);
  const auto& keys = g.input.keyState;
  RoundCycle& c = g.cycle;

  if (keys[kKeyEsc] != 0) {
    if (!c.escLatch && c.roundState == RoundState::Betting) {
      RefundRoundStakes(g);
      g.shell.quitRequested = true;
    }
    // Latched in every state: an Esc held from a race into Betting does nothing until it is
    // released and pressed again.
    c.escLatch = true;
  } else {
    c.escLatch = false;
  }

  const bool action = keys[kKeyEnter] != 0 || keys[kKeySpace] != 0 || keys[kKeyPadEnter] != 0;
  if (!action) {
    c.actionLatch = false;
    return;
  }
  if (c.actionLatch) return;

  const Accounts& a = g.accounts;
  switch (c.roundState) {
    case RoundState::Betting:
      // The test for stakes above 0 still matters when minRoundBet is 0: an empty round then
      // scrolls to the recap instead of racing.
      if (a.roundBetTotal > 0 && a.roundBetTotal >= g.settings.minRoundBet &&
          a.credits < g.settings.creditCeiling) {
        StartRace(g);
        c.racePhase = RacePhase::PanToGate;
        c.roundState = RoundState::Racing;
        PlaySoundCue(g.platform.audio, g.sound, SoundId::Prepare, CueAction::Stop);
        PlaySoundCue(g.platform.audio, g.sound, SoundId::Start, CueAction::Play);
      } else if (a.roundBetTotal != 0) {
        c.actionLatch = true;  // stakes that can't race: the key must come up first
      } else {
        c.roundState = RoundState::BoardToRecap;
        PlaySoundCue(g.platform.audio, g.sound, SoundId::Bite, CueAction::Play);
      }
      return;
    case RoundState::Finished:
      c.roundState = RoundState::ResultToRecap;
      PlaySoundCue(g.platform.audio, g.sound, SoundId::Bite, CueAction::Play);
      return;
    case RoundState::Recap:
      // StartRace clears oddsFresh and MakeNewOdds sets it. A trip to the recap and back without a
      // race therefore keeps the odds already shown.
      if (!c.oddsFresh) MakeNewOdds(g);
      c.roundState = RoundState::ToBoard;
      PlaySoundCue(g.platform.audio, g.sound, SoundId::Bite, CueAction::Play);
      return;
    default:
      c.actionLatch = true;
      return;
  }
}

// Moves the camera one step and at most one phase on, touching only the cycle. Sounds are returned
// as a cue for the overload below to play. It relies on ResetRound's x 0 and speed 20: at that
// speed the first pan passes 496 on its 25th step, at 500.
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
      // The camera keeps 300 behind rank 6 and moves only forward: a horse at 1000 puts it at 700,
      // and a smaller x later leaves it there. Ranks still 0 are skipped by ValidHorse.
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
    // A diagonal move: entered at x 4600 and y 600 with speed 5, it takes 28 steps and ends at x
    // 4460, y 740.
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
        // The run home goes towards smaller x, so the camera follows rank 1 here, not rank 6, and
        // moves only left. A horse at 90 gives -10, which is pinned to 0 below and ends the
        // camera's run.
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

void StepRaceCamera(Game& g) {
  switch (StepRaceCamera(g.cycle, g.race)) {
    case CameraCue::StartSound:
      PlaySoundCue(g.platform.audio, g.sound, SoundId::StartSound, CueAction::Play);
      break;
    case CameraCue::HorseRun:
      PlaySoundCue(g.platform.audio, g.sound, SoundId::HorseRun, CueAction::Loop);
      break;
    case CameraCue::None:
      break;
  }
}

void RunGameFrame(Game& g) {
  RoundCycle& c = g.cycle;
  // Without a back buffer (the simulator) the pure drawing is left out.
  const bool draw = g.media.hasBackBuffer;
  if (draw) DrawViewBackground(g);

  // The pages, with the camera as the frame began.
  if (draw && c.cameraX >= 0 && c.cameraX <= 496) {
    // Both pages are drawn in mid-scroll, for example at y 200. At 390 the board drops out, and
    // from 740 on neither is drawn.
    if (c.cameraY < kRecapY) DrawBoardPage(g);
    if (c.cameraY < kFinishY) DrawRecapPage(g);
  }

  bool scrolling = false;  // a scroll step goes straight on to the status bar
  switch (c.roundState) {
    case RoundState::ToBoard:
      if (c.cameraY > 0) {
        c.cameraY -= kScrollStep;
        scrolling = true;
      } else {
        c.cameraY = 0;
        g.marquee.marqueeX = 480;
        // Pays any win, clears the bets and puts the horses back at the gate before Betting opens.
        ResetRound(g);
        c.roundState = RoundState::Betting;
        PlaySoundCue(g.platform.audio, g.sound, SoundId::Prepare, CueAction::Play);
      }
      break;
    case RoundState::ResultToRecap:
      if (c.cameraY > kRecapY) {
        c.cameraY -= kScrollStep;
        if (draw) DrawResultPage(g);
        scrolling = true;
      } else {
        EnterRecap(g);
      }
      break;
    case RoundState::BoardToRecap:
      if (c.cameraY < kRecapY) {
        c.cameraY += kScrollStep;
        scrolling = true;
      } else {
        EnterRecap(g);
      }
      break;
    case RoundState::Racing:
      if (draw) DrawTrackBack(g);
      // The race moves before the camera, so the camera follows this frame's positions, while both
      // track layers are drawn with the camera as it was.
      RunRaceFrame(g);
      if (draw) DrawTrackFront(g);
      StepRaceCamera(g);
      break;
    default:
      break;
  }

  if (draw && !scrolling && c.roundState == RoundState::Finished) DrawResultPage(g);

  DrawStatusBar(g);

  StepBlink(c, 1);

  PlaceBets(g);
  PresentFrame(g.media, g.platform.video);
}

// Gives the same result as that many single steps. With the counter at 8 and 15 frames, the first
// flip comes after 3 and 12 remain: one more flip and a counter of 1, so blinkOn ends unchanged.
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

// Finishes a race in one call from its known outcome. False means nothing was touched and the race
// must be run frame by frame.
bool RunKnownRace(Game& g, const RaceOutcome& out) {
  RoundCycle& c = g.cycle;
  if (g.media.hasBackBuffer || c.roundState != RoundState::Racing || out.frames == 0) return false;
  // The camera's two sounds, in the order the frames would start them.
  PlaySoundCue(g.platform.audio, g.sound, SoundId::StartSound, CueAction::Play);
  PlaySoundCue(g.platform.audio, g.sound, SoundId::HorseRun, CueAction::Loop);
  // The end state must be in place before RecordRaceResult, which records the finish from it.
  ApplyRaceEnd(out, g.race, c, g.outcome);
  RecordRaceResult(g);
  StepBlink(c, out.frames);
  // Each frame's betting step: with the pointer idle, once is every time.
  const bool idle =
      (g.input.hoveredCell < 1 || g.input.hoveredCell > 15) && g.input.mouseButton == 0;
  for (int32_t f = 0; f < (idle ? 1 : out.frames); ++f) PlaceBets(g);
  return true;
}

}  // namespace tavlo
