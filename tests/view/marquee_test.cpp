// The scrolling message: its width estimate, its steps and where it shows.
#include <gtest/gtest.h>

#include <string>

#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

TEST(Marquee, WidthIsThirteenPerAnsiByte) {
  struct Case {
    std::string text;
    int codePage;
    int16_t width;
  };
  const Case cases[] = {
      {"", 1252, 0},
      {"Place bets", 1252, 130},
      {"\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94\xEC\x95\x88\xEB\x85\x95\xED"
       "\x95\x98"
       "\xEC\x84\xB8\xEC\x9A\x94",
       949, 260},  // ten Hangul syllables, two bytes each in code page 949
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::TestGame t;
    t.p.codePage = c.codePage;
    t.g.rules.marquee.marqueeX = 17;
    SetMarqueeText(t.g, c.text);
    EXPECT_EQ(t.g.rules.marquee.marqueeText, c.text);
    EXPECT_EQ(t.g.rules.marquee.marqueeWidth, c.width);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, 480);
  }
}

TEST(Marquee, MovesLeftUntilGoneThenRestarts) {
  struct Case {
    std::string text;
    int stepsToLeftEnd;  // steps until marqueeX equals -width
  };
  // An empty message runs down to 0 and restarts; a 10-byte one to -130.
  const Case cases[] = {{"", 240}, {"Place bets", 305}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::TestGame t;
    test::MakeBackBuffer(t.g);
    SetMarqueeText(t.g, c.text);
    StepMarquee(t.g);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, 478);
    for (int i = 1; i < c.stepsToLeftEnd; ++i) StepMarquee(t.g);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, -t.g.rules.marquee.marqueeWidth);
    StepMarquee(t.g);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, 480);
    StepMarquee(t.g);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, 478);
  }
}

TEST(Marquee, DrawnRedOutlinedInYellowAtItsPlace) {
  test::TestGame t;
  test::MakeBackBuffer(t.g);
  SetMarqueeText(t.g, "Good luck");
  StepMarquee(t.g);
  StepMarquee(t.g);
  ASSERT_EQ(t.p.texts.size(), 10u);
  const auto& last = t.p.texts.back();
  EXPECT_EQ(last.text, "Good luck");
  EXPECT_EQ(last.x, 476);
  EXPECT_EQ(last.y, 80);
  EXPECT_EQ(last.pointSize, 18);
  EXPECT_EQ(last.colour, 0x0000FFu);
  for (size_t i = 5; i < 9; ++i) EXPECT_EQ(t.p.texts[i].colour, 0x00FFFFu);
}

// Only the betting board and the recap page carry the message.
TEST(Marquee, ShownOnlyWhileBettingOrOnRecap) {
  // Each state for one frame that stays in it (a scroll half-way).
  const struct {
    RoundState state;
    int32_t cameraY;
    bool shown;
  } cases[] = {{RoundState::ToBoard, 200, false},       {RoundState::Betting, 0, true},
               {RoundState::Racing, 0, false},          {RoundState::Finished, 740, false},
               {RoundState::ResultToRecap, 600, false}, {RoundState::Recap, 390, true},
               {RoundState::BoardToRecap, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    test::TestGame t;
    test::UseSyntheticSheets(t.g);
    SetMarqueeText(t.g, "Good luck");
    t.g.rules.cycle.roundState = c.state;
    t.g.rules.cycle.cameraY = c.cameraY;
    RunGameFrame(t.g);
    ASSERT_EQ(t.g.rules.cycle.roundState, c.state);
    EXPECT_EQ(t.g.rules.marquee.marqueeX, c.shown ? 478 : 480);
    EXPECT_EQ(t.p.texts.empty(), !c.shown);
  }
}

}  // namespace
}  // namespace tavlo
