// The controls around the rules: a race paused, watched fast or staked for
// with the keys ends exactly as one played plainly; the help page and the
// signs show, and what they hold the rules never see.
#include "shell/controls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// A started game on working files and the built pack, as the player meets it.
struct Started {
  SdlRasteriser pictures;  // the pictures drawn, as the game draws them
  HeadlessPlatform p;
  Game g{p};
  ScratchDir dir;
  explicit Started(uint32_t seed = 77) {
    p.rasteriser = &pictures;
    SeedRandomWith(g.rules.rng, seed);
    p.programFolder = dir.path();
    p.audioDevice = true;
    WriteWorkingDataFiles(dir.path());
    std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", dir.File(kPackFileName));
    g.shell.programFolder = dir.path();
    if (!StartUp(g)) throw std::runtime_error("the game did not start");
  }
  RoundState State() const { return g.rules.cycle.roundState; }
  bool Pass() { return RunLoopPass(g); }
  // Passes until the state is reached; false if it never comes.
  bool PassUntil(RoundState s, int most = 3000) {
    for (int i = 0; i < most && State() != s; ++i)
      if (!Pass()) return false;
    return State() == s;
  }
  void Point(int32_t cell) {
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (CellAtPoint(g.rules.cycle, x, y) == cell) {
          p.cursorX = x;
          p.cursorY = y;
          return;
        }
  }
  // Sound calls without their frames: what was heard, in order.
  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const auto& e : p.sounds)
      if (e.kind != HeadlessPlatform::SoundEvent::Kind::Load)
        out.push_back((e.kind == HeadlessPlatform::SoundEvent::Kind::Play ? "play " : "stop ") +
                      std::to_string(e.slot));
    return out;
  }
  bool Shown(const std::string& text) const {
    for (const auto& t : p.texts)
      if (t.text == text) return true;
    return false;
  }
};

// What a round leaves behind: the rules' state and the frames it took at
// the finish, what was heard, and the files written at the end.
struct RoundEnd {
  Rules rules;
  uint64_t frames = 0;
  std::vector<std::string> heard;
  std::vector<uint8_t> table, opt;
};

// One round: two stakes by mouse, the race started, `during` run before
// every race pass, then the game left from the next board.
RoundEnd PlayRound(const std::function<void(Started&, int)>& during) {
  Started s;
  EXPECT_TRUE(s.PassUntil(RoundState::Betting));
  for (int32_t cell : {3, 11}) {
    s.Point(cell);
    s.p.buttons[0] = 1;
    s.Pass();
    s.p.buttons[0] = 0;
    s.Pass();
  }
  s.p.PressKey(kKeyEnter);
  s.Pass();
  s.p.ReleaseAllKeys();
  for (int pass = 0; s.State() == RoundState::Racing && pass < 3000; ++pass) {
    during(s, pass);
    s.Pass();
  }
  s.p.ReleaseAllKeys();
  RoundEnd end;
  end.rules = s.g.rules;
  end.frames = s.g.shell.framesStepped;
  EXPECT_EQ(s.State(), RoundState::Finished);
  // On through the recap to the next board, and out.
  for (RoundState next : {RoundState::Recap, RoundState::Betting}) {
    s.p.PressKey(kKeyEnter);
    s.Pass();
    s.p.ReleaseAllKeys();
    EXPECT_TRUE(s.PassUntil(next));
  }
  s.p.PressKey(kKeyEsc);
  EXPECT_FALSE(s.Pass());
  ShutdownGame(s.g);
  end.heard = s.Heard();
  end.table = ReadFile(s.dir.File(kGameTableFileName));
  end.opt = ReadFile(s.dir.File(kSettingsFileName));
  return end;
}

void ExpectSameRound(const RoundEnd& got, const RoundEnd& want, const char* name) {
  EXPECT_EQ(got.frames, want.frames) << name;
  EXPECT_TRUE(got.rules == want.rules) << name;
  EXPECT_EQ(got.rules.record.lastWinningPair, want.rules.record.lastWinningPair) << name;
  EXPECT_EQ(got.rules.accounts.roundWin, want.rules.accounts.roundWin) << name;
  EXPECT_EQ(got.heard, want.heard) << name;
  EXPECT_EQ(got.table, want.table) << name;
  EXPECT_EQ(got.opt, want.opt) << name;
}

TEST(Controls, APausedOrFastRaceEndsAsAnUndisturbedOne) {
  const RoundEnd plain = PlayRound([](Started&, int) {});
  ASSERT_GT(plain.frames, 300u);
  const struct {
    const char* name;
    std::function<void(Started&, int)> during;
  } cases[] = {
      {"paused with P mid-race",
       [](Started& s, int pass) {
         if (pass == 100 || pass == 140) s.p.PressKey(kKeyP);
         if (pass == 101 || pass == 141) s.p.ReleaseAllKeys();
       }},
      {"paused by the help page",
       [](Started& s, int pass) {
         if (pass == 50) s.p.PressKey(kKeyF1);
         if (pass == 51) s.p.ReleaseAllKeys();
         if (pass == 80) s.p.PressKey(kKeyEnter);  // closes it: no action for the rules
         if (pass == 90) s.p.ReleaseAllKeys();
       }},
      {"fast with Tab held", [](Started& s, int pass) { s.p.PressKey(kKeyTab, pass < 200); }},
      {"focus lost and back",
       [](Started& s, int pass) {
         s.g.controls.pauseOnFocusLoss = true;
         s.p.active = pass < 30 || pass > 60;
       }},
  };
  for (const auto& c : cases) ExpectSameRound(PlayRound(c.during), plain, c.name);
}

TEST(Controls, PauseFreezesTheRulesAndTheSoundsAndShowsTheSign) {
  Started s;
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  s.Pass();
  s.p.PressKey(kKeyP);
  s.Pass();
  s.p.ReleaseAllKeys();
  const Rules frozen = s.g.rules;
  const uint64_t frames = s.g.shell.framesStepped;
  const uint64_t presents = s.p.presentCount;
  const size_t sounds = s.p.sounds.size();
  s.Point(4);
  s.p.buttons[0] = 1;  // a stake held while paused stakes nothing
  s.p.PressKey(kKeyEnter);
  for (int i = 0; i < 20; ++i) s.Pass();
  EXPECT_TRUE(s.g.rules == frozen);
  EXPECT_EQ(s.g.shell.framesStepped, frames);
  EXPECT_EQ(s.p.presentCount, presents + 20);  // the picture is still shown
  EXPECT_EQ(s.p.sounds.size(), sounds);
  EXPECT_TRUE(s.Shown("PAUSED"));
  EXPECT_EQ(s.p.pauseCalls, std::vector<bool>{true});
  s.p.ReleaseAllKeys();
  s.p.buttons[0] = 0;
  s.Pass();
  s.p.PressKey(kKeyP);
  s.Pass();
  EXPECT_EQ(s.p.pauseCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(s.g.shell.framesStepped, frames + 1);
}

TEST(Controls, TheHelpPageOpensInEveryStateAndAnyKeyOrClickClosesIt) {
  Started s;
  const RoundState states[] = {RoundState::Betting, RoundState::Racing, RoundState::Finished,
                               RoundState::Recap};
  for (RoundState state : states) {
    ASSERT_TRUE(s.PassUntil(state)) << static_cast<int>(state);
    if (state == RoundState::Betting) {  // a stake, so that the race can start
      s.Point(3);
      s.p.buttons[0] = 1;
      s.Pass();
      s.p.buttons[0] = 0;
    }
    s.p.PressKey(kKeyF1);
    s.Pass();
    s.p.ReleaseAllKeys();
    EXPECT_TRUE(s.g.controls.helpOpen) << static_cast<int>(state);
    const Rules held = s.g.rules;
    for (int i = 0; i < 5; ++i) s.Pass();
    EXPECT_TRUE(s.g.rules == held) << static_cast<int>(state);
    // Closed by Enter: the Enter does not go on to the rules while held.
    s.p.PressKey(kKeyEnter);
    s.Pass();
    EXPECT_FALSE(s.g.controls.helpOpen);
    for (int i = 0; i < 3; ++i) s.Pass();
    if (state != RoundState::Racing) {
      EXPECT_EQ(s.State(), state) << "went on while closing";
    }
    s.p.ReleaseAllKeys();
    s.Pass();
    // The next press goes on as it always does.
    s.p.PressKey(state == RoundState::Racing ? kKeyTab : kKeyEnter);
    s.Pass();
    s.p.ReleaseAllKeys();
  }
  // A click closes it too, and stakes nothing.
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  s.p.PressKey(kKeyH);
  s.Pass();
  s.p.ReleaseAllKeys();
  ASSERT_TRUE(s.g.controls.helpOpen);
  s.Point(5);
  s.p.buttons[0] = 1;
  const int32_t credits = s.g.rules.accounts.credits;
  for (int i = 0; i < 15; ++i) s.Pass();
  EXPECT_FALSE(s.g.controls.helpOpen);
  EXPECT_EQ(s.g.rules.accounts.credits, credits);
  EXPECT_TRUE(s.Shown("HOW TO PLAY"));
}

TEST(Controls, FastForwardRunsFourStepsAPictureOnlyInTheRace) {
  Started s;
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  s.p.PressKey(kKeyTab);
  s.Pass();
  EXPECT_FALSE(s.g.controls.fastForward);
  uint64_t before = s.g.shell.framesStepped;
  s.Pass();
  EXPECT_EQ(s.g.shell.framesStepped, before + 1) << "the board is not hurried";
  EXPECT_FALSE(s.Shown("\u00bb \u00d74"));
  // A race: four steps, one picture, the sign.
  s.p.ReleaseAllKeys();
  s.Point(2);
  s.p.buttons[0] = 1;
  s.Pass();
  s.p.buttons[0] = 0;
  s.p.PressKey(kKeyEnter);
  s.Pass();
  s.p.ReleaseAllKeys();
  ASSERT_EQ(s.State(), RoundState::Racing);
  s.p.PressKey(kKeyTab);
  before = s.g.shell.framesStepped;
  const uint64_t presents = s.p.presentCount;
  for (int i = 0; i < 10; ++i) s.Pass();
  EXPECT_EQ(s.g.shell.framesStepped, before + 10 * kFastSteps);
  EXPECT_EQ(s.p.presentCount, presents + 10);
  EXPECT_TRUE(s.Shown("\u00bb \u00d74"));
  s.p.ReleaseAllKeys();
  before = s.g.shell.framesStepped;
  s.Pass();
  EXPECT_EQ(s.g.shell.framesStepped, before + 1) << "Tab let go: normal speed";
}

// Keys, or a pad's buttons, that stand for the mouse: the same stakes,
// sounds and credits as the same clicks.
TEST(Controls, KeyboardAndPadStakingDoWhatTheSameClicksDo) {
  struct Press {
    int32_t cell;
    int button;  // 1 stake, 2 take back
    int passes;  // held this long
  };
  const std::vector<Press> presses = {{1, 1, 1},  {1, 1, 1}, {7, 1, 15}, {7, 2, 1},
                                      {15, 1, 1}, {5, 1, 1}, {12, 1, 1}, {5, 2, 1}};
  enum class By { Mouse, Keys, Pad };
  auto play = [&](By by) {
    Started s;
    EXPECT_TRUE(s.PassUntil(RoundState::Betting));
    if (by == By::Pad) s.p.padPlugged = true;
    // Held as a key, or as the pad's button for it.
    auto hold = [&](int key) {
      if (by != By::Pad) {
        s.p.PressKey(key);
        return;
      }
      PadButtons& pad = s.p.pad;
      pad.up |= key == kKeyUp;
      pad.down |= key == kKeyDown;
      pad.left |= key == kKeyLeft;
      pad.right |= key == kKeyRight;
      pad.a |= key == kKeyInsert;
      pad.b |= key == kKeyDelete;
      pad.start |= key == kKeyEnter;
    };
    auto release = [&] {
      s.p.ReleaseAllKeys();
      s.p.pad = {};
    };
    auto walk = [&](int key, int steps) {
      for (int i = 0; i < steps; ++i) {
        hold(key);
        s.Pass();
        release();
        s.Pass();
      }
    };
    int32_t at = 1;
    // The first arrow only shows the hand on cell 1.
    if (by != By::Mouse) walk(kKeyRight, 1);
    for (const Press& pr : presses) {
      if (by == By::Mouse) {
        s.Point(pr.cell);
        for (int i = 0; i < pr.passes; ++i) {
          s.p.buttons[static_cast<size_t>(pr.button - 1)] = 1;
          s.Pass();
        }
        s.p.buttons.fill(0);
        s.Pass();
        continue;
      }
      // Down to the row, then across: the column keeps within the row.
      int32_t row = 1, col = pr.cell, tr = 1, tc = at;
      while (col > 6 - row) col -= 6 - row++;
      while (tc > 6 - tr) tc -= 6 - tr++;
      walk(row > tr ? kKeyDown : kKeyUp, std::abs(row - tr));
      tc = std::min(tc, 6 - row);
      walk(col > tc ? kKeyRight : kKeyLeft, std::abs(col - tc));
      at = pr.cell;
      EXPECT_EQ(s.g.controls.keyCell, pr.cell);
      for (int i = 0; i < pr.passes; ++i) {
        hold(pr.button == 1 ? kKeyInsert : kKeyDelete);
        s.Pass();
      }
      release();
      s.Pass();
    }
    hold(kKeyEnter);
    s.Pass();
    release();
    EXPECT_TRUE(s.PassUntil(RoundState::Finished));
    struct Out {
      Accounts accounts;
      std::vector<std::string> heard;
    };
    return Out{s.g.rules.accounts, s.Heard()};
  };
  const auto clicks = play(By::Mouse);
  EXPECT_GT(clicks.accounts.roundBetTotal, 0);
  for (By by : {By::Keys, By::Pad}) {
    const auto got = play(by);
    const char* name = by == By::Keys ? "keys" : "pad";
    EXPECT_EQ(got.accounts.bets, clicks.accounts.bets) << name;
    EXPECT_EQ(got.accounts.credits, clicks.accounts.credits) << name;
    EXPECT_EQ(got.accounts.roundWin, clicks.accounts.roundWin) << name;
    EXPECT_EQ(got.heard, clicks.heard) << name;
  }
}

TEST(Controls, ThePadsBackLeavesOnlyFromTheBoardAndYOpensTheHelp) {
  Started s;
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  s.p.padPlugged = true;
  s.p.pad.y = true;
  s.Pass();
  EXPECT_TRUE(s.g.controls.helpOpen);
  s.p.pad = {};
  s.Pass();
  s.p.pad.back = true;  // closes the page, and is let go before it counts
  s.Pass();
  EXPECT_FALSE(s.g.controls.helpOpen);
  s.p.pad = {};
  s.Pass();
  s.p.pad.back = true;
  EXPECT_FALSE(s.Pass());
  EXPECT_TRUE(s.g.shell.quitRequested);
}

TEST(Controls, AKeyHeldWinsOverTheMouseForTheFrame) {
  TestGame t;
  InitGameMedia(t.g);
  t.g.rules.cycle.roundState = RoundState::Betting;
  ASSERT_TRUE(PointAtCell(t, 9));
  t.p.buttons[0] = 1;
  t.g.controls.keyCell = 13;
  t.p.PressKey(kKeyPadMinus);
  FrameInput in = t.Input();
  ApplyControls(t.g, in);
  EXPECT_EQ(in.pointer, (PointerInput{13, 2}));
  t.p.ReleaseAllKeys();
  in = t.Input();
  ApplyControls(t.g, in);
  EXPECT_EQ(in.pointer, (PointerInput{9, 1}));
}

TEST(Controls, TheArrowsKeepTheHighlightOnTheBoard) {
  TestGame t;
  InitGameMedia(t.g);
  t.g.rules.cycle.roundState = RoundState::Betting;
  t.g.controls.keyCellShown = true;
  const struct {
    int32_t from;
    int key;
    int32_t to;
  } cases[] = {
      {1, kKeyUp, 1},    {1, kKeyLeft, 1},    {5, kKeyRight, 5},  {5, kKeyDown, 9},
      {9, kKeyDown, 12}, {12, kKeyDown, 14},  {14, kKeyDown, 15}, {15, kKeyDown, 15},
      {15, kKeyUp, 13},  {13, kKeyRight, 14}, {6, kKeyUp, 1},     {14, kKeyRight, 14},
  };
  for (const auto& c : cases) {
    t.g.controls.keyCell = c.from;
    t.p.ReleaseAllKeys();
    FrameInput in = t.Input();
    ApplyControls(t.g, in);
    t.p.PressKey(c.key);
    in = t.Input();
    ApplyControls(t.g, in);
    EXPECT_EQ(t.g.controls.keyCell, c.to) << c.from << " key " << c.key;
  }
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

TEST(Controls, MuteAndTheVolumeKeysSetTheMasterVolumeAndShowTheLevel) {
  Started s;
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  EXPECT_EQ(s.p.volume, 100);
  const struct {
    int key;
    int volume;        // the service's volume after the press
    const char* sign;  // what the indicator says
  } steps[] = {
      {kKeyMinus, 90, "VOLUME 90 %"},    {kKeyMinus, 80, "VOLUME 80 %"},
      {kKeyM, 0, "SOUND OFF"},           {kKeyM, 80, "VOLUME 80 %"},
      {kKeyEquals, 90, "VOLUME 90 %"},   {kKeyEquals, 100, nullptr},
      {kKeyEquals, 100, "VOLUME 100 %"},
  };
  for (const auto& st : steps) {
    s.p.texts.clear();
    s.p.PressKey(st.key);
    s.Pass();
    s.p.ReleaseAllKeys();
    s.Pass();
    EXPECT_EQ(s.p.volume, st.volume) << st.key;
    if (st.sign) {
      EXPECT_TRUE(s.Shown(st.sign)) << st.sign;
    }
  }
  // The indicator goes after two seconds.
  for (int i = 0; i < kVolumePasses; ++i) s.Pass();
  s.p.texts.clear();
  s.Pass();
  EXPECT_FALSE(s.Shown("VOLUME 100 %"));
}

TEST(Controls, ARefusedStakeFlashesItsCellWithoutASound) {
  Started s;
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  s.g.rules.settings.pairBetLimit = 20;
  s.Point(6);
  s.p.buttons[0] = 1;
  for (int i = 0; i < 30; ++i) s.Pass();  // two stakes, then the limit
  EXPECT_EQ(s.g.rules.accounts.bets[6], 20);
  EXPECT_EQ(s.g.controls.flashCell, 6);
  EXPECT_GT(s.g.controls.flashPasses, 0);
  int announced = 0;
  for (const auto& e : s.p.sounds)
    if (e.kind == HeadlessPlatform::SoundEvent::Kind::Play && e.slot == 6) ++announced;
  EXPECT_EQ(announced, 2);
  // The border is drawn in the picture: red on the cell's edge.
  const Rect cell = CellRect(6);
  const uint16_t red = 0xF800;
  EXPECT_EQ(s.p.lastPresented.At(cell.left, (cell.top + cell.bottom) / 2), red);
  s.p.buttons[0] = 0;
  for (int i = 0; i <= kFlashPasses; ++i) s.Pass();
  EXPECT_NE(s.p.lastPresented.At(cell.left, (cell.top + cell.bottom) / 2), red);
}

TEST(Controls, NoSoundDeviceIsToldOnceAndShownOnTheFirstBoard) {
  SdlRasteriser pictures;
  HeadlessPlatform p;
  p.rasteriser = &pictures;
  Game g{p};
  ScratchDir dir;
  p.programFolder = dir.path();
  p.audioDevice = false;
  WriteWorkingDataFiles(dir.path());
  std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", dir.File(kPackFileName));
  g.shell.programFolder = dir.path();
  g.controls.tellMissingSound = true;
  ASSERT_TRUE(StartUp(g));
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_NE(p.errors[0].find("without sound"), std::string::npos) << p.errors[0];
  RunLoopPass(g);
  bool shown = false;
  for (const auto& t : p.texts) shown |= t.text == "NO SOUND";
  EXPECT_TRUE(shown);
}

TEST(Controls, TheFirstStartHintGoesAtTheFirstStake) {
  Started s;
  UsePreferences(s.g, Preferences{}, true);
  ASSERT_TRUE(s.PassUntil(RoundState::Betting));
  EXPECT_TRUE(s.Shown("F1: how to play"));
  s.Point(2);
  s.p.buttons[0] = 1;
  s.Pass();
  s.p.texts.clear();
  s.Pass();
  EXPECT_FALSE(s.Shown("F1: how to play"));
}

}  // namespace
}  // namespace tavlo::test
