// One frame of the rules on its own: the input in, the effects out in the
// order the game carries them out, and the picture noted on the side
// changing nothing. Only the rules are linked here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/cells.h"
#include "rules/picture.h"
#include "rules/rules.h"
#include "rules/session.h"

namespace tavlo {
namespace {

Settings PlayableSettings() {
  Settings s;
  s.creditCeiling = 1000000;
  s.roundBetLimit = 5000;
  s.minRoundBet = 100;
  s.pairBetLimit = 1000;
  s.betUnit = 100;
  s.payoutPercent = 90;
  s.takeTarget = 5000;
  s.giveMargin = 1000;
  for (size_t k = 1; k <= 15; ++k) s.oddsSet[k].oddsValue = static_cast<int32_t>(2 * k + 1);
  return s;
}

// A fresh session on the board, the first frame run.
struct Session {
  Rules r;
  Effects fx;
  Session() {
    r.settings = PlayableSettings();
    SeedRandomWith(r.rng, 99);
    StartSession(r, fx);
    fx.Clear();
    Step(FrameInput{});  // ToBoard at the top: the board opens
  }
  bool Step(const FrameInput& in, FramePicture* picture = nullptr) {
    fx.Clear();
    return StepFrame(r, in, fx, picture);
  }
};

std::string Describe(const Effects& fx) {
  std::string out;
  for (const Effect& e : fx.list) {
    // The journal's marks are tested on their own.
    if (e.kind == Effect::Kind::RaceStarted || e.kind == Effect::Kind::RaceFinished) continue;
    if (!out.empty()) out += ", ";
    switch (e.kind) {
      case Effect::Kind::Sound:
        out += (e.action == CueAction::Play   ? "play "
                : e.action == CueAction::Loop ? "loop "
                                              : "stop ") +
               std::to_string(static_cast<int32_t>(e.sound));
        break;
      case Effect::Kind::SaveBalance:
        out += "save";
        break;
      case Effect::Kind::Quit:
        out += "quit";
        break;
      case Effect::Kind::Refused:
        out += "refused " + std::to_string(e.cell);
        break;
      case Effect::Kind::RaceStarted:
      case Effect::Kind::RaceFinished:
        break;
    }
  }
  return out;
}

FrameInput Click(int32_t cell, int32_t button = 1) {
  FrameInput in;
  in.pointer = {cell, button};
  return in;
}

TEST(StepFrame, EffectsComeInTheOrderOfTheRules) {
  Session s;
  ASSERT_EQ(s.r.cycle.roundState, RoundState::Betting);
  // A stake announces its pair; the round reset before it asked for a save.
  EXPECT_TRUE(s.Step(Click(4)));
  EXPECT_EQ(Describe(s.fx), "play 4");
  EXPECT_EQ(s.r.accounts.bets[4], 100);
  s.Step(FrameInput{});
  // The race start saves the balance after the stakes, then the sounds.
  FrameInput go;
  go.action = true;
  EXPECT_TRUE(s.Step(go));
  EXPECT_EQ(Describe(s.fx), "save, stop 16, play 17");
  EXPECT_EQ(s.r.table.savedCredits, kStartingCredits - 100);
  EXPECT_EQ(s.r.cycle.roundState, RoundState::Racing);
}

TEST(StepFrame, EscOnTheBoardQuitsBeforeTheFrameWithTheStakesBack) {
  Session s;
  s.Step(Click(2));
  const Rules before = s.r;
  FrameInput esc;
  esc.esc = true;
  EXPECT_FALSE(s.Step(esc));
  EXPECT_EQ(Describe(s.fx), "quit");
  EXPECT_EQ(s.r.accounts.credits, kStartingCredits);
  EXPECT_EQ(s.r.accounts.bets[2], 100);  // kept for the recap, not raced
  // No frame ran: the blink and the message stand where they were.
  EXPECT_EQ(s.r.cycle.blinkCounter, before.cycle.blinkCounter);
  EXPECT_EQ(s.r.marquee.marqueeX, before.marquee.marqueeX);
}

TEST(StepFrame, ACloseSettlesTheRoundAndRunsNoFrame) {
  Session s;
  s.Step(Click(9));
  FrameInput close;
  close.closeRequested = true;
  close.esc = true;  // nothing else of the frame is read
  EXPECT_FALSE(s.Step(close));
  EXPECT_EQ(Describe(s.fx), "quit");
  EXPECT_EQ(s.r.accounts.credits, kStartingCredits);
}

TEST(StepFrame, AnInactiveWindowRunsOnTheLastPointerAndReadsNoKeys) {
  Session s;
  s.Step(Click(6));  // held...
  FrameInput away;
  away.active = false;
  away.action = true;           // ...not read
  away.pointer = {0, 0};        // ...nor this
  for (int i = 0; i < 11; ++i)  // past the repeat pause: the held button stakes again
    s.Step(away);
  EXPECT_EQ(s.r.cycle.roundState, RoundState::Betting);
  EXPECT_EQ(s.r.betting.pointer, (PointerInput{6, 1}));
  EXPECT_EQ(s.r.accounts.bets[6], 200);
}

// The picture is noted beside the rules: a whole session stepped with it and
// without it leaves the same rules, frame for frame, race frames included.
TEST(StepFrame, NotingThePictureChangesNothing) {
  Session plain;
  Session pictured;
  FramePicture picture;
  for (int frame = 0; frame < 4000; ++frame) {
    FrameInput in;
    const RoundState state = plain.r.cycle.roundState;
    if (state == RoundState::Betting && frame % 40 == 3) in = Click(1 + frame % 15);
    if (state == RoundState::Betting && frame % 40 == 30) in.action = true;
    if ((state == RoundState::Finished || state == RoundState::Recap) && frame % 20 == 0)
      in.action = true;
    plain.Step(in);
    pictured.Step(in, &picture);
    ASSERT_TRUE(plain.r == pictured.r) << "frame " << frame;
    ASSERT_EQ(Describe(plain.fx), Describe(pictured.fx)) << "frame " << frame;
  }
  EXPECT_GE(plain.r.record.resultHistory[1], 1);  // a race was run to its end
}

TEST(StepFrame, ThePictureNotesThePagesAsTheFrameBegan) {
  Session s;
  FramePicture picture;
  // The frame that stakes: the board page shows the stake of the frame
  // before, the status bar the balance before this one.
  s.Step(Click(5), &picture);
  EXPECT_TRUE(picture.pages);
  EXPECT_EQ(picture.accounts.bets[5], 0);
  EXPECT_EQ(picture.statusCredits, kStartingCredits);
  EXPECT_TRUE(picture.marquee);
  EXPECT_FALSE(picture.race);
  EXPECT_EQ(s.r.accounts.bets[5], 100);
}

// The stake of a frame whose keys have left the board is not placed: on an
// empty board the action key goes to the recap page, and a click in the
// same frame must not stake (its stake would be cleared unraced).
TEST(StepFrame, AClickWithTheKeyThatLeavesTheBoardStakesNothing) {
  Session s;
  FrameInput both = Click(7);
  both.action = true;
  s.Step(both);
  EXPECT_EQ(s.r.cycle.roundState, RoundState::BoardToRecap);
  EXPECT_EQ(s.r.accounts.bets[7], 0);
  EXPECT_EQ(s.r.accounts.credits, kStartingCredits);
  EXPECT_EQ(Describe(s.fx), "play 20");
  // Held on into the scroll and back to a new board: nothing is lost.
  for (int i = 0; i < 200 && s.r.cycle.roundState != RoundState::Recap; ++i) s.Step(Click(7));
  FrameInput back;
  back.action = true;
  s.Step(back);
  for (int i = 0; i < 200 && s.r.cycle.roundState != RoundState::Betting; ++i) s.Step(FrameInput{});
  EXPECT_EQ(s.r.accounts.credits, kStartingCredits);
}

// Stakes on every pair, so that the race is certain to pay; the race
// started, `frames` frames run.
Session RaceUnderWay(int frames) {
  Session s;
  for (int32_t k = 1; k <= 15; ++k) {
    s.Step(Click(k));
    s.Step(FrameInput{});
  }
  FrameInput go;
  go.action = true;
  s.Step(go);
  EXPECT_EQ(s.r.cycle.roundState, RoundState::Racing);
  for (int i = 0; i < frames; ++i) s.Step(FrameInput{});
  return s;
}

// A close during the race finishes it first: the result was fixed at the
// start, so it is recorded, paid and counted by the controller as the
// frames would have done, then the next round's reset.
TEST(StepFrame, ACloseMidRaceFinishesItAndPaysWhatTheFramesWould) {
  for (int frames : {0, 300, 700}) {
    SCOPED_TRACE(frames);
    Session closed = RaceUnderWay(frames);
    Session watched = RaceUnderWay(frames);
    FrameInput close;
    close.closeRequested = true;
    closed.Step(close);
    for (int i = 0; i < 5000 && watched.r.cycle.roundState == RoundState::Racing; ++i)
      watched.Step(FrameInput{});
    ASSERT_EQ(watched.r.cycle.roundState, RoundState::Finished);
    EXPECT_GT(watched.r.accounts.roundWin, 0);
    EXPECT_EQ(closed.r.record, watched.r.record);
    // The watched race's win is paid by the next reset.
    ResetRound(watched.r, watched.fx);
    EXPECT_EQ(closed.r.accounts.credits, watched.r.accounts.credits);
    EXPECT_EQ(closed.r.controller, watched.r.controller);
  }
}

// After a lost race a close updates the controller as the next round reset
// would: the lost stake counts as taken.
TEST(SettleRoundOnClose, AfterARaceUpdatesTheControllerWonOrLost) {
  struct Case {
    const char* name;
    int32_t roundWin;
    int32_t credits;  // after the close
    int32_t takenSoFar;
  };
  // Take phase based at 10000; the round staked 10 and left 9990.
  const Case cases[] = {{"lost", 0, 9990, 10}, {"won", 50, 10040, -40}};
  for (const Case& c : cases) {
    for (RoundState state : {RoundState::Finished, RoundState::ResultToRecap, RoundState::Recap,
                             RoundState::ToBoard}) {
      SCOPED_TRACE(std::string(c.name) + " in state " +
                   std::to_string(static_cast<int32_t>(state)));
      Rules r;
      r.settings = PlayableSettings();
      r.controller.takeBase = 10000;
      r.controller.takenSoFar = 0;
      r.accounts.credits = 9990;
      r.accounts.roundWin = c.roundWin;
      r.cycle.roundState = state;
      SettleRoundOnClose(r);
      EXPECT_EQ(r.accounts.credits, c.credits);
      EXPECT_EQ(r.accounts.roundWin, 0);
      EXPECT_EQ(r.controller.takenSoFar, c.takenSoFar);
      // The same as the reset would have left.
      Rules reset;
      reset.settings = r.settings;
      reset.controller.takeBase = 10000;
      reset.accounts.credits = 9990;
      reset.accounts.roundWin = c.roundWin;
      Effects fx;
      ResetRound(reset, fx);
      EXPECT_EQ(r.controller, reset.controller);
    }
  }
}

TEST(CellAtPoint, OnlyTheTriangleAndOnlyWhileBetting) {
  RoundCycle c;
  c.roundState = RoundState::Betting;
  int32_t cells[16] = {};
  for (int32_t y = 0; y < 480; y += 2)
    for (int32_t x = 0; x < 640; x += 2) ++cells[CellAtPoint(c, x, y)];
  for (int k = 1; k <= 15; ++k) EXPECT_GT(cells[k], 0) << k;
  c.roundState = RoundState::Recap;
  for (int32_t y = 0; y < 480; y += 8)
    for (int32_t x = 0; x < 640; x += 8) ASSERT_EQ(CellAtPoint(c, x, y), 0);
}

}  // namespace
}  // namespace tavlo
