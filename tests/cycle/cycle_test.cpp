// The round cycle: transitions, latches, scrolls, the race camera, Esc and
// the blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace tavlo::test {
namespace {

using Sound = HeadlessPlatform::SoundEvent;

// A started game with settings that allow a race, every sound loaded so
// that the cues reach the platform, and the first odds made.
struct CycleGame : TestGame {
  // The settings and credits are in place before MakeNewOdds and ResetRound run. ResetRound leaves
  // the round one frame short of Betting, so most tests run a single frame first.
  CycleGame() {
    InitGameMedia(g);
    Settings& s = g.rules.settings;
    s.creditCeiling = 1000000;
    s.roundBetLimit = 5000;
    s.minRoundBet = 100;
    s.pairBetLimit = 1000;
    s.betUnit = 100;
    s.payoutPercent = 90;
    s.takeTarget = 5000;
    // Gives 3 for pair 1, 5 for pair 2 and so on up to 31 for pair 15, so no two pairs share a
    // value.
    for (size_t k = 1; k <= 15; ++k) s.oddsSet[k].oddsValue = static_cast<int32_t>(2 * k + 1);
    g.rules.accounts.credits = 10000;
    g.sound.deviceOpen = true;
    g.sound.slotCount = kSoundCount;
    g.sound.loaded.fill(true);
    MakeNewOdds(g);
    ResetRound(g);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) RunGameFrame(g);
  }
  // One poll of the keys with exactly these held.
  void Keys(std::initializer_list<int> held) {
    // Clearing first makes the list exact, so an empty list is a poll with everything released,
    // which is what lets the next press count as new.
    p.ReleaseAllKeys();
    for (int k : held) p.PressKey(k);
    HandleKeys(g);
  }
  // Writes the accounts directly instead of going through PlaceBets, so no limit applies and no
  // cue sounds. That allows a stake of 50 although the unit is 100. Credits and total together
  // stay the same.
  void Stake(int32_t pair, int32_t amount) {
    g.rules.accounts.bets[static_cast<size_t>(pair)] += amount;
    g.rules.accounts.roundBetTotal += amount;
    g.rules.accounts.credits -= amount;
  }
  // The cues since the last call, as "play 16", "loop 21", "stop 16".
  std::vector<std::string> Cues() {
    // Each call empties the platform's list, so a test can call this just to drop earlier cues
    // before the step it checks. Load events are left out because they are not cues.
    std::vector<std::string> out;
    for (const Sound& s : p.sounds) {
      if (s.kind == Sound::Kind::Load) continue;
      const char* kind = s.kind == Sound::Kind::Stop ? "stop " : s.loop ? "loop " : "play ";
      out.push_back(kind + std::to_string(s.slot));
    }
    p.sounds.clear();
    return out;
  }
};

using Cues = std::vector<std::string>;

TEST(RoundCycle, TheFirstFrameEntersBettingAndPlaysPrepare) {
  CycleGame t;
  // Any value far from the restart position will do; it shows that the marquee was really
  // restarted.
  t.g.rules.marquee.marqueeX = 7;
  t.Frames(1);
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  EXPECT_EQ(t.g.rules.cycle.cameraY, 0);
  EXPECT_GE(t.g.rules.marquee.marqueeX,
            470);  // restarted at 480, then stepped once by the status bar
  EXPECT_EQ(t.Cues(), Cues{"play 16"});
  EXPECT_EQ(t.p.presentCount, 1u);
}

TEST(RoundCycle, PageScrollsTakeTheirFrameCounts) {
  struct Case {
    RoundState state;
    int32_t fromY;
    int scrollFrames;  // frames that only move the camera
    int32_t lastScrollY;
    RoundState to;
    int32_t arrivedY;
  };
  // The camera moves 25 a frame and may overshoot; one more frame then sets it on the page. From
  // 390, 16 frames give 390 - 400 = -10 and the 17th puts it at 0. From 740, 14 frames land
  // exactly on 390, yet arriving still takes a frame of its own.
  const Case cases[] = {
      {RoundState::ToBoard, 390, 16, -10, RoundState::Betting, 0},
      {RoundState::BoardToRecap, 0, 16, 400, RoundState::Recap, 390},
      {RoundState::ResultToRecap, 740, 14, 390, RoundState::Recap, 390},
  };
  for (const Case& c : cases) {
    CycleGame t;
    t.g.rules.cycle.roundState = c.state;
    t.g.rules.cycle.cameraY = c.fromY;
    t.g.rules.marquee.marqueeX = 7;
    for (int i = 1; i <= c.scrollFrames; ++i) {
      t.Frames(1);
      ASSERT_EQ(t.g.rules.cycle.roundState, c.state) << "frame " << i;
      ASSERT_EQ(t.g.rules.cycle.cameraY,
                c.fromY + (c.state == RoundState::BoardToRecap ? 25 : -25) * i);
      ASSERT_EQ(t.g.rules.cycle.cameraX, 0);
    }
    EXPECT_EQ(t.g.rules.cycle.cameraY, c.lastScrollY);
    // While scrolling there is no cue and the marquee keeps its place; both belong to the arrival
    // frame.
    EXPECT_TRUE(t.Cues().empty());
    EXPECT_EQ(t.g.rules.marquee.marqueeX, 7);
    t.Frames(1);
    EXPECT_EQ(t.g.rules.cycle.roundState, c.to) << "from state " << c.state;
    EXPECT_EQ(t.g.rules.cycle.cameraY, c.arrivedY);
    EXPECT_EQ(t.g.rules.cycle.cameraX, 0);
    EXPECT_GE(t.g.rules.marquee.marqueeX, 470);  // restarted at 480, then stepped once
    EXPECT_EQ(t.Cues(), Cues{"play 16"});
  }
}

TEST(RoundCycle, TheActionKeyInBettingDependsOnTheStakes) {
  struct Case {
    const char* name;
    int32_t stake, credits;
    RoundState to;
    bool latch;
    Cues cues;
  };
  // A refused press sets the latch and stays in Betting without a sound. Credits equal to the
  // ceiling already refuse, and so does any stake under the minimum of 100 except none at all,
  // which leads to the recap page.
  const Case cases[] = {
      {"valid stakes start the race",
       200,
       10000,
       RoundState::Racing,
       false,
       {"stop 16", "play 17"}},
      {"no stakes go to the recap page", 0, 10000, RoundState::BoardToRecap, false, {"play 20"}},
      {"stakes below the minimum", 50, 10000, RoundState::Betting, true, {}},
      {"credits at the ceiling", 200, 1000000, RoundState::Betting, true, {}},
  };
  for (const Case& c : cases) {
    CycleGame t;
    t.Frames(1);
    t.Cues();
    // Stake takes the amount off again, so the credits at the key press are exactly those of the
    // case.
    t.g.rules.accounts.credits = c.credits + c.stake;
    if (c.stake > 0) t.Stake(1, c.stake);
    // Left over from an earlier race, so that PanToGate below proves the start set the phase
    // again.
    t.g.rules.cycle.racePhase = RacePhase::Arrived;
    t.Keys({kKeyEnter});
    EXPECT_EQ(t.g.rules.cycle.roundState, c.to) << c.name;
    EXPECT_EQ(t.g.rules.cycle.actionLatch, c.latch) << c.name;
    EXPECT_EQ(t.Cues(), c.cues) << c.name;
    if (c.to == RoundState::Racing) {
      EXPECT_EQ(t.g.rules.cycle.racePhase, RacePhase::PanToGate);
      EXPECT_FALSE(t.g.rules.cycle.oddsFresh);  // StartRace ran
    }
  }
}

TEST(RoundCycle, EachActionKeyStandsForOnePressWhateverKeyItIs) {
  for (int key : {kKeyEnter, kKeySpace, kKeyPadEnter}) {
    CycleGame t;
    t.Frames(1);
    t.Keys({key});
    ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::BoardToRecap) << key;
    // Held through the scroll: the press is spent.
    for (int i = 0; i < 20; ++i) {
      // The scroll ends in the 17th pass, so the last three polls find the key held on the recap
      // page and must not leave it.
      t.Keys({key});
      t.Frames(1);
    }
    EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Recap) << key;
    t.Keys({});
    t.Keys({key});
    EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::ToBoard) << key;
  }
}

TEST(RoundCycle, StakesThatCannotRaceNeedTheKeyReleasedFirst) {
  CycleGame t;
  t.Frames(1);
  t.Stake(1, 50);
  t.Keys({kKeySpace});
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  // The total is now 150, over the minimum of 100, so only the held key can be what stops the
  // race.
  t.Stake(1, 100);  // now enough, but the key is still held
  t.Keys({kKeySpace});
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  t.Keys({});
  t.Keys({kKeySpace});
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Racing);
}

TEST(RoundCycle, ABoardLeftWithoutStakesComesBackWithTheSameOdds) {
  CycleGame t;
  t.Frames(1);
  const auto odds = t.g.rules.accounts.odds;
  const auto forecast = t.g.rules.accounts.forecast;
  t.Keys({kKeyEnter});
  t.Keys({});
  // Sixteen frames of scrolling and one to arrive; the way back takes the same.
  t.Frames(17);
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Recap);
  t.Keys({kKeyEnter});
  t.Keys({});
  t.Frames(17);
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  EXPECT_EQ(t.g.rules.accounts.odds, odds);
  EXPECT_EQ(t.g.rules.accounts.forecast, forecast);
  // Nothing was drained before, so the list starts with the first frame's cue. After it, each
  // press gives 20 and each arrival 16.
  EXPECT_EQ(t.Cues(), (Cues{"play 16", "play 20", "play 16", "play 20", "play 16"}));
}

TEST(RoundCycle, AfterARaceTheRecapPressMakesNewOdds) {
  CycleGame t;
  t.g.rules.cycle.roundState = RoundState::Recap;
  t.g.rules.cycle.cameraY = 390;
  // This flag decides whether leaving the recap page makes odds: while it is still set, as after a
  // visit without a race, the old ones are kept.
  t.g.rules.cycle.oddsFresh = false;  // raced
  t.Keys({kKeyEnter});
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::ToBoard);
  EXPECT_TRUE(t.g.rules.cycle.oddsFresh);
  EXPECT_EQ(t.Cues(), Cues{"play 20"});
}

TEST(RoundCycle, HoldingTheKeyFromFinishedStopsAtRecap) {
  CycleGame t;
  t.g.rules.cycle.roundState = RoundState::Finished;
  t.g.rules.cycle.cameraY = 740;
  t.Keys({kKeyEnter});
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::ResultToRecap);
  EXPECT_EQ(t.Cues(), Cues{"play 20"});
  // The scroll and arrival take 15 frames from 740, so the key stays down for 25 more polls on the
  // recap page.
  for (int i = 0; i < 40; ++i) {
    t.Keys({kKeyEnter});
    t.Frames(1);
  }
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::Recap);
  EXPECT_EQ(t.g.rules.cycle.cameraY, 390);
}

TEST(RoundCycle, EscQuitsFromBettingOnlyAndGivesTheStakesBack) {
  for (RoundState state :
       {RoundState::ToBoard, RoundState::Racing, RoundState::Finished, RoundState::ResultToRecap,
        RoundState::Recap, RoundState::BoardToRecap}) {
    CycleGame t;
    t.g.rules.cycle.roundState = state;
    // The credits are not lowered to match, so a refund made in the wrong state would show as
    // 10300.
    t.g.rules.accounts.roundBetTotal = 300;
    t.Keys({kKeyEsc});
    EXPECT_FALSE(t.g.shell.quitRequested) << "state " << state;
    EXPECT_EQ(t.g.rules.accounts.credits, 10000) << "state " << state;
  }
  struct Case {
    int32_t stake;
  };
  for (const Case c : {Case{0}, Case{300}}) {
    CycleGame t;
    t.Frames(1);
    if (c.stake) t.Stake(4, c.stake);
    t.Keys({kKeyEsc});
    EXPECT_TRUE(t.g.shell.quitRequested);
    // The 300 staked left 9700 and Esc adds it back. The bets and the total are not cleared with
    // it, so after quitting they no longer stand for money taken from the credits.
    EXPECT_EQ(t.g.rules.accounts.credits, 10000);
    EXPECT_EQ(t.g.rules.accounts.bets[4], c.stake);  // the stakes stay recorded
    EXPECT_EQ(t.g.rules.accounts.roundBetTotal, c.stake);
  }
}

TEST(RoundCycle, EscHeldFromRacingIntoBettingWaitsForANewPress) {
  CycleGame t;
  t.g.rules.cycle.roundState = RoundState::Racing;
  // This poll uses up the press although Esc does nothing while racing; later polls with the key
  // still down see no new one.
  t.Keys({kKeyEsc});
  t.g.rules.cycle.roundState = RoundState::Betting;  // the round came round while Esc stayed down
  t.Keys({kKeyEsc});
  EXPECT_FALSE(t.g.shell.quitRequested);
  t.Keys({});
  EXPECT_FALSE(t.g.shell.quitRequested);
  t.Keys({kKeyEsc});
  EXPECT_TRUE(t.g.shell.quitRequested);
}

TEST(RoundCycle, EscAndTheActionKeyAreHandledInTheSamePoll) {
  CycleGame t;
  t.Frames(1);
  t.Keys({kKeyEsc, kKeyEnter});
  EXPECT_TRUE(t.g.shell.quitRequested);
  // Asking to quit only sets a flag. The action key is still obeyed, and with no stakes it leads
  // to the recap page.
  EXPECT_EQ(t.g.rules.cycle.roundState, RoundState::BoardToRecap);
}

TEST(RoundCycle, BlinkFlipsOnEveryEleventhFrame) {
  CycleGame t;
  std::vector<int> flips;
  bool last = t.g.rules.cycle.blinkOn;
  for (int frame = 1; frame <= 40; ++frame) {
    t.Frames(1);
    if (t.g.rules.cycle.blinkOn != last) flips.push_back(frame);
    last = t.g.rules.cycle.blinkOn;
  }
  // The count starts with the first frame, and entering Betting in that frame does not disturb it.
  // The fourth flip would come at frame 44, past the end of the loop.
  EXPECT_EQ(flips, (std::vector<int>{11, 22, 33}));
}

// --- the race camera, with the horses placed by hand ---

struct CameraGame : CycleGame {
  // Both orders start with horse i at entry i, so horse 6 is last in each until a test changes
  // them. Only the camera is stepped, so the horses stay where Place puts them.
  CameraGame() {
    g.rules.cycle.roundState = RoundState::Racing;
    g.rules.cycle.racePhase = RacePhase::PanToGate;
    g.rules.cycle.cameraX = 0;
    g.rules.cycle.cameraY = 0;
    g.rules.cycle.cameraSpeed = 20;
    for (int32_t i = 1; i <= 6; ++i) {
      g.rules.race.orderByX[static_cast<size_t>(i)] = i;
      g.rules.race.orderByY[static_cast<size_t>(i)] = i;
    }
  }
  void Place(int32_t horse, int16_t x, int16_t y) {
    g.rules.race.horseX[static_cast<size_t>(horse)] = x;
    g.rules.race.horseY[static_cast<size_t>(horse)] = y;
  }
  // The count includes the step that changes the phase. If none does within the limit, the -1
  // fails the caller's comparison instead of looping for ever.
  int StepUntilPhaseChanges(int limit = 1000) {
    const RacePhase phase = g.rules.cycle.racePhase;
    for (int n = 1; n <= limit; ++n) {
      StepRaceCamera(g);
      if (g.rules.cycle.racePhase != phase) return n;
    }
    return -1;
  }
};

// One camera runs through the whole test, so each part starts from the position, speed and phase
// the part before it left. The parts can't be reordered or taken out singly.
TEST(RaceCamera, FollowsTheRaceThroughEveryPhase) {
  CameraGame t;
  RoundCycle& c = t.g.rules.cycle;

  // To the gate at 20 a frame: 25 frames from 0 to 500.
  EXPECT_EQ(t.StepUntilPhaseChanges(), 25);
  EXPECT_EQ(c.racePhase, RacePhase::FollowOut);
  EXPECT_EQ(c.cameraX, 500);
  EXPECT_EQ(c.cameraSpeed, 15);
  EXPECT_EQ(t.Cues(), Cues{"play 18"});

  // The front runner (orderByX entry 6) 300 pixels from the left edge; the
  // camera never moves back.
  t.Place(6, 1000, 100);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 700);
  t.Place(6, 900, 100);
  // Following would give 900 - 300 = 600, which is behind the camera, so it stays at 700.
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 700);
  t.Place(6, 4440, 100);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 4140);
  // Exactly 4140 is not enough to end this phase; one pixel more, below, is.
  EXPECT_EQ(c.racePhase, RacePhase::FollowOut);
  t.Place(6, 4441, 100);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 4141);
  EXPECT_EQ(c.racePhase, RacePhase::TurnPan);
  EXPECT_EQ(t.Cues(), Cues{"loop 21"});

  // On to 4600, slowing from 15 to 5, going down past 4450.
  std::vector<int32_t> xs;
  // Set before the pan ends because homeOrder is taken from it: the entries 1 to 6 in reverse, so
  // 3 1 2 6 5 4 becomes 4 5 6 2 1 3.
  t.g.rules.race.orderByY = {0, 3, 1, 2, 6, 5, 4};
  while (c.racePhase == RacePhase::TurnPan && xs.size() < 200) {
    StepRaceCamera(t.g);
    xs.push_back(c.cameraX);
  }
  ASSERT_GE(xs.size(), 12u);
  // The first step from 4141 is 15, and each later one is a pixel shorter until 5, which is
  // reached at 4251 and then kept.
  EXPECT_EQ((std::vector<int32_t>(xs.begin(), xs.begin() + 12)),
            (std::vector<int32_t>{4156, 4170, 4183, 4195, 4206, 4216, 4225, 4233, 4240, 4246, 4251,
                                  4256}));
  EXPECT_EQ(c.racePhase, RacePhase::FollowTurn);
  // Steps of 5 from 4251 lead to 4596 and then 4601, which is cut back to 4600.
  EXPECT_EQ(c.cameraX, 4600);
  EXPECT_EQ(c.cameraSpeed, 5);
  EXPECT_EQ(c.cameraY, 155);  // 31 steps of 5 beyond x 4450: 4451 ... 4601
  EXPECT_EQ(c.homeOrder, (std::array<int16_t, 7>{0, 4, 5, 6, 2, 1, 3}));

  // Down with the lowest horse (orderByY entry 6), 200 pixels from the top.
  t.Place(4, 4700, 500);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraY, 300);
  // Would put the camera at 250, which is up again, so it stays at 300.
  t.Place(4, 4700, 450);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraY, 300);
  // Horse 6 takes over as the lowest, and homeOrder has to follow this change too, not keep what
  // the pan left.
  t.g.rules.race.orderByY = {0, 1, 2, 3, 4, 5, 6};
  t.Place(6, 4700, 810);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraY, 610);
  EXPECT_EQ(c.racePhase, RacePhase::DropToStraight);
  EXPECT_EQ(c.homeOrder, (std::array<int16_t, 7>{0, 6, 5, 4, 3, 2, 1}));

  // Left and down 5 a frame to 740.
  EXPECT_EQ(t.StepUntilPhaseChanges(), 26);
  EXPECT_EQ(c.racePhase, RacePhase::FollowHome);
  EXPECT_EQ(c.cameraY, 740);
  EXPECT_EQ(c.cameraX, 4600 - 26 * 5);
  EXPECT_EQ(c.cameraSpeed, 25);

  // 25 a frame down to 4140, then the leader (orderByX entry 1) 100 from
  // the left edge; the camera never moves right.
  t.Place(1, 3000, 800);
  // The leader is already far ahead, but the camera ignores it until the fixed run is over. From
  // 4470, 13 steps reach 4145 and the 14th gives 4120, which is not pulled back to 4140.
  int n = 0;
  while (c.cameraX > 4140) {
    StepRaceCamera(t.g);
    ++n;
  }
  EXPECT_EQ(n, 14);
  EXPECT_EQ(c.cameraX, 4120);
  StepRaceCamera(t.g);
  // The next step jumps straight to 3000 - 100 instead of closing the gap at 25 a frame.
  EXPECT_EQ(c.cameraX, 2900);
  t.Place(1, 3100, 800);
  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 2900);
  t.Place(1, 90, 800);
  StepRaceCamera(t.g);
  // 90 - 100 would be -10; the camera stops at 0, and reaching it ends the last phase.
  EXPECT_EQ(c.cameraX, 0);
  EXPECT_EQ(c.racePhase, RacePhase::Arrived);

  StepRaceCamera(t.g);
  EXPECT_EQ(c.cameraX, 0);
  EXPECT_EQ(c.cameraY, 740);
  // The cues were last drained at the start of the turn, so this covers all the phases since then.
  EXPECT_TRUE(t.Cues().empty());
}

TEST(RaceCamera, ARealRaceEndsOnTheFinishArea) {
  CycleGame t;
  t.Frames(1);
  t.Stake(5, 200);
  t.Keys({kKeyEnter});
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Racing);
  std::vector<RacePhase> phases{t.g.rules.cycle.racePhase};
  int frames = 0;
  // The frame cap turns a race that never finishes into a failure that names the count.
  while (t.g.rules.cycle.roundState == RoundState::Racing && frames < 20000) {
    t.Frames(1);
    ++frames;
    // Notes a phase only when it differs from the last one noted, so one skipped, repeated or
    // passed within a single frame breaks the comparison below.
    if (t.g.rules.cycle.racePhase != phases.back()) phases.push_back(t.g.rules.cycle.racePhase);
  }
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Finished) << "after " << frames << " frames";
  EXPECT_EQ(phases,
            (std::vector<RacePhase>{RacePhase::PanToGate, RacePhase::FollowOut, RacePhase::TurnPan,
                                    RacePhase::FollowTurn, RacePhase::DropToStraight,
                                    RacePhase::FollowHome, RacePhase::Arrived}));
  EXPECT_EQ(t.g.rules.cycle.cameraX, 0);
  EXPECT_EQ(t.g.rules.cycle.cameraY, 740);
}

}  // namespace
}  // namespace tavlo::test
