/*
 * Drives PlaceBets one frame at a time with a set pointer and checks what each frame does to the
 * stakes, the credits and the sounds. The tests share one fixture in which 1000 credits face a
 * unit of 10, a pair limit of 100 and a round limit of 1000. A click is a frame with the button
 * down followed by one with it up, while a hold repeats the first kind. Through it all, money only
 * moves between credits and the round's total.
 */
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

using Sound = HeadlessPlatform::SoundEvent;

struct BettingTest : testing::Test {
  test::TestGame t;
  Accounts& a = t.g.rules.accounts;

  void SetUp() override {
    t.g.rules.settings.betUnit = 10;
    t.g.rules.settings.pairBetLimit = 100;
    t.g.rules.settings.roundBetLimit = 1000;
    a.credits = 1000;
    t.g.sound.deviceOpen = true;
    t.g.sound.slotCount = kSoundCount;
    t.g.sound.loaded.fill(true);
    t.p.soundLoaded.fill(true);
  }
  // One frame's PlaceBets with the pointer as the last poll left it.
  void Frame(int32_t cell, int32_t button) {
    t.g.rules.betting.pointer = {cell, button};
    PlaceBets(t.g);
  }
  // The second frame is needed: without the release, the next click would count as the same press
  // held on and would do nothing until its repeat began.
  void Click(int32_t cell, int32_t button) {
    Frame(cell, button);
    Frame(cell, 0);
  }
  // Entry 0 is left out because cell 0 means the pointer is off the cells.
  int32_t BetSum() const { return std::accumulate(a.bets.begin() + 1, a.bets.end(), 0); }
};

TEST_F(BettingTest, LeftStakesAndAnnouncesRightTakesBackSilently) {
  t.g.rules.record.lastBets[7] = 50;  // last raced round's stake on this cell
  Click(7, 1);
  EXPECT_EQ(a.bets[7], 10);
  // The cell's new stake replaces the old 50; adding to it would give 60.
  EXPECT_EQ(t.g.rules.record.lastBets[7], 10);
  EXPECT_EQ(a.roundBetTotal, 10);
  EXPECT_EQ(a.credits, 990);
  EXPECT_EQ(t.p.CountSounds(Sound::Kind::Play, 7), 1);
  EXPECT_EQ(t.p.sounds.size(), 1u);

  t.p.sounds.clear();
  Click(7, 2);
  EXPECT_EQ(a.bets[7], 0);
  EXPECT_EQ(t.g.rules.record.lastBets[7], 0);  // the recap shows no stake any more
  EXPECT_EQ(a.roundBetTotal, 0);
  EXPECT_EQ(a.credits, 1000);
  EXPECT_TRUE(t.p.sounds.empty());
}

TEST_F(BettingTest, Limits) {
  struct Case {
    const char* name;
    int32_t betUnit, pairBetLimit, roundBetLimit, credits;
    int32_t startBet, startTotal;  // on cell 3; the rest of the total on cell 9
    int32_t button, clicks;
    int32_t bet, total, creditsAfter;
  };
  // A limit is tested before the stake, not after it: with unit 30 and limit 100, a bet of 90
  // still takes another 30 and ends at 120, and the remaining clicks are refused.
  const Case cases[] = {
      {"pair limit passed by less than a unit", 30, 100, 1000, 1000, 0, 0, 1, 10, 120, 120, 880},
      {"round limit passed by less than a unit", 30, 1000, 100, 1000, 0, 0, 1, 10, 120, 120, 880},
      {"round limit reached refuses the left", 10, 100, 50, 1000, 0, 50, 1, 3, 0, 50, 1000},
      {"round limit reached still takes back", 10, 100, 50, 1000, 20, 50, 2, 1, 10, 40, 1010},
      {"credits below the unit", 10, 100, 1000, 9, 0, 0, 1, 3, 0, 0, 9},
      {"credits exactly one unit", 10, 100, 1000, 10, 0, 0, 1, 3, 10, 10, 0},
      {"take back with no credits", 10, 100, 1000, 0, 20, 20, 2, 1, 10, 10, 10},
      {"right click on 0", 10, 100, 1000, 1000, 0, 0, 2, 3, 0, 0, 1000},
      {"right click on less than a unit", 10, 100, 1000, 1000, 5, 5, 2, 1, 5, 5, 1000},
      {"zero unit stakes nothing", 0, 100, 1000, 1000, 0, 0, 1, 3, 0, 0, 1000},
      {"negative unit mints nothing", -10, 100, 1000, 1000, 20, 20, 1, 3, 20, 20, 1000},
      {"negative unit takes back nothing", -10, 100, 1000, 1000, 20, 20, 2, 3, 20, 20, 1000},
      {"huge unit, one stake", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 1, 3, INT_MAX, INT_MAX, 0},
      {"stake that would overflow the bet", 10, INT_MAX, INT_MAX, 100, INT_MAX - 5, INT_MAX - 5, 1,
       1, INT_MAX - 5, INT_MAX - 5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.g.rules.settings.betUnit = c.betUnit;
    t.g.rules.settings.pairBetLimit = c.pairBetLimit;
    t.g.rules.settings.roundBetLimit = c.roundBetLimit;
    a.bets.fill(0);
    a.bets[3] = c.startBet;
    // Puts the rest on another cell, so the bets still add up to the total while cell 3 holds only
    // its own part.
    a.bets[9] = c.startTotal - c.startBet;
    a.roundBetTotal = c.startTotal;
    a.credits = c.credits;
    // Needs 64 bits: in the last case 100 credits and a total of INT_MAX - 5 add up to more than
    // an int32_t holds.
    const int64_t money = static_cast<int64_t>(a.credits) + a.roundBetTotal;
    for (int i = 0; i < c.clicks; ++i) Click(3, c.button);
    EXPECT_EQ(a.bets[3], c.bet);
    EXPECT_EQ(a.roundBetTotal, c.total);
    EXPECT_EQ(a.credits, c.creditsAfter);
    EXPECT_EQ(static_cast<int64_t>(a.credits) + a.roundBetTotal, money);
  }
}

TEST_F(BettingTest, HeldButtonActsAtOnceThenFromTheEleventhFrameOn) {
  std::vector<int> acted;
  for (int f = 0; f < 16; ++f) {
    const int32_t before = a.bets[1];
    Frame(1, 1);
    if (a.bets[1] != before) acted.push_back(f);
  }
  EXPECT_EQ(acted, (std::vector<int>{0, 11, 12, 13, 14, 15}));
  EXPECT_EQ(t.p.CountSounds(Sound::Kind::Play, 1), 6);

  // Releasing resets the counter: the next press acts at once.
  Frame(1, 0);
  Frame(1, 1);
  // Six stakes made 60 and this press adds 10. The frame after it belongs to the same press, so
  // the bet stays at 70.
  EXPECT_EQ(a.bets[1], 70);
  Frame(1, 1);
  EXPECT_EQ(a.bets[1], 70);
}

TEST_F(BettingTest, HoldingOffTheCellsPausesTheRepeat) {
  for (int f = 0; f < 3; ++f) Frame(2, 1);  // acts once, counter 3
  // Had the counter run on here, the first frame back on cell 2 would act; had it been reset, that
  // frame would act as a new press. Neither may happen.
  for (int f = 0; f < 20; ++f) Frame(0, 1);
  std::vector<int> acted;
  for (int f = 0; f < 10; ++f) {
    const int32_t before = a.bets[2];
    Frame(2, 1);
    if (a.bets[2] != before) acted.push_back(f);
  }
  // Counter 3 to 10 waits eight frames, then 11 acts.
  EXPECT_EQ(acted, (std::vector<int>{8, 9}));
  // Released off the cells still resets.
  Frame(0, 0);
  Frame(4, 1);
  EXPECT_EQ(a.bets[4], 10);
}

TEST_F(BettingTest, StakeInTheFrameThatStartsTheRace) {
  for (size_t k = 1; k <= 15; ++k) t.g.rules.settings.oddsSet[k].oddsValue = 3;
  MakeNewOdds(t.g);
  Click(5, 1);
  Click(5, 1);
  // The race starts with 20 on the cell, and the late stake below must reach both the bet and the
  // recap's record of it.
  StartRace(t.g);
  ASSERT_EQ(t.g.rules.record.lastBets[5], 20);
  // The pointer was polled while the round was still Betting.
  Frame(5, 1);
  EXPECT_EQ(a.bets[5], 30);
  EXPECT_EQ(t.g.rules.record.lastBets[5], 30);
  EXPECT_EQ(a.roundBetTotal, 30);
  EXPECT_EQ(a.credits, 970);
  EXPECT_EQ(BetSum(), a.roundBetTotal);
}

}  // namespace
}  // namespace tavlo
