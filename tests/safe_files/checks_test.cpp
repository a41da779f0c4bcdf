// Strict numbers, escaped pack text, known code pages and the settings with
// which nothing can be played.
#include <gtest/gtest.h>

#include <limits>

#include "data/controller_checks.h"
#include "data/file_codec.h"
#include "data/playable.h"
#include "platform/text_checks.h"

namespace tavlo::test {
namespace {

// Runs tables of inputs through the number parser, the byte escaper, the code page list and the
// two settings checkers, mostly at the last value accepted and the first one refused. The settings
// tests start from DefaultSettings(1252), change a field or a few, and compare the reasons that
// come back by how they start. An empty list means playable, so a case fails on an extra reason as
// well as on a missing one.
TEST(WholeNumber, OnlyPlainDecimalsAreTaken) {
  // The limits are 32-bit while the result is 64-bit, so 2147483648 would fit in v and is refused
  // only because of kMax. The 23-digit case does not fit even 64 bits and must still come back as
  // OutOfRange, not as a wrapped number.
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* text;
    NumberParse result;
    int64_t value;
  } cases[] = {
      {"0", NumberParse::Ok, 0},
      {"+5", NumberParse::Ok, 5},
      {"-5", NumberParse::Ok, -5},
      {"007", NumberParse::Ok, 7},
      {"2147483647", NumberParse::Ok, kMax},
      {"-2147483648", NumberParse::Ok, kMin},
      {"2147483648", NumberParse::OutOfRange, 0},
      {"-2147483649", NumberParse::OutOfRange, 0},
      {"99999999999999999999999", NumberParse::OutOfRange, 0},
      {"+-5", NumberParse::NotANumber, 0},
      {"-+5", NumberParse::NotANumber, 0},
      {"--5", NumberParse::NotANumber, 0},
      {"", NumberParse::NotANumber, 0},
      {"-", NumberParse::NotANumber, 0},
      {" 5", NumberParse::NotANumber, 0},
      {"5 ", NumberParse::NotANumber, 0},
      {"0x10", NumberParse::NotANumber, 0},
      {"1e3", NumberParse::NotANumber, 0},
      {"5.0", NumberParse::NotANumber, 0},
  };
  for (const Case& c : cases) {
    // No case has 12345 as its value, so a parser that writes 0 or a partial number before failing
    // is caught.
    int64_t v = 12345;
    EXPECT_EQ(ParseWholeNumber(c.text, kMin, kMax, v), c.result) << '"' << c.text << '"';
    EXPECT_EQ(v, c.result == NumberParse::Ok ? c.value : 12345)
        << "untouched on failure: " << c.text;
  }
}

TEST(EscapeControlBytes, NothingFromAFileReachesTheTerminalRaw) {
  EXPECT_EQ(EscapeControlBytes("back.bmp"), "back.bmp");
  EXPECT_EQ(EscapeControlBytes("a\x1b[2Jb"), "a\\x1B[2Jb");
  // The length 6 keeps the zero byte in the string; without it the constructor would stop there
  // and test only "a\nb".
  EXPECT_EQ(EscapeControlBytes(std::string("a\nb\0c\x7f", 6)), "a\\x0Ab\\x00c\\x7F");
  EXPECT_EQ(EscapeControlBytes("\xc2\x9b"), "\\xC2\\x9B");  // a C1 control in UTF-8
  EXPECT_EQ(EscapeControlBytes("a\\x41"), "a\\\\x41") << "a backslash can't fake an escape";
}

TEST(CodePages, OnlyAnsiCodePagesAreKnown) {
  // 1250 and 1258 are the ends of a range, and 1249 and 1259 below are its neighbours just
  // outside.
  for (int cp : {874, 932, 936, 949, 950, 1250, 1252, 1258}) EXPECT_TRUE(IsAnsiCodePage(cp)) << cp;
  for (int cp : {0, 437, 1249, 1259, 12345, 65001, -1252}) EXPECT_FALSE(IsAnsiCodePage(cp)) << cp;
}

TEST(Playable, DefaultsArePlayable) {
  // Comparing with an empty vector, instead of calling empty(), makes a failure print the reasons.
  EXPECT_EQ(UnplayableSettings(DefaultSettings(1252)), std::vector<std::string>{});
}

// The numbers are picked so that one rule fires per case, except the odds case, which expects two
// reasons in index order. Where a limit would also trip another rule, the case moves that limit
// out of the way.
TEST(Playable, EachImpossibleSettingIsNamed) {
  struct Case {
    const char* name;
    void (*change)(Settings&);
    std::vector<const char*> reasons;  // each reason's start, in order
  } cases[] = {
      {"no bet unit", [](Settings& s) { s.betUnit = 0; }, {"betUnit is 0"}},
      {"negative bet unit", [](Settings& s) { s.betUnit = -5; }, {"betUnit is -5"}},
      {"no pair limit", [](Settings& s) { s.pairBetLimit = 0; }, {"pairBetLimit is 0"}},
      {"no round limit", [](Settings& s) { s.roundBetLimit = -1; }, {"roundBetLimit is -1"}},
      {"round limit below minimum",
       [](Settings& s) {
         s.roundBetLimit = 50;
         s.minRoundBet = 100;
       },
       {"roundBetLimit is 50: a round's stakes stop at 50, below minRoundBet 100"}},
      {"pairs can't reach the minimum",
       [](Settings& s) {
         // Fifteen pairs at 10 each give 150, short of the 200 a round needs, although the round
         // limit alone would allow it.
         s.pairBetLimit = 10;
         s.minRoundBet = 200;
       },
       {"pairBetLimit is 10: the fifteen pairs take at most 150"}},
      {"minimum above the starting credits",
       [](Settings& s) {
         // Both bet limits go up to 20000 so that they can't be the cause; what remains is a
         // minimum of 10010 against 10000 starting credits.
         s.roundBetLimit = 20000;
         s.pairBetLimit = 20000;
         s.minRoundBet = 10010;
       },
       {"minRoundBet is 10010"}},
      {"ceiling never reached",
       [](Settings& s) { s.creditCeiling = 8000; },  // stakes stop at 2000
       {"creditCeiling is 8000"}},
      {"odds negative and too wide",
       [](Settings& s) {
         s.oddsSet[2].oddsValue = -3;
         // One more than 999, the highest value that LimitsThatStakesPassAreStillPlayable accepts.
         s.oddsSet[15].oddsValue = 1000;
       },
       {"oddsSet[2] is -3: odds cannot be negative", "oddsSet[15] is 1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = DefaultSettings(1252);
    c.change(s);
    const std::vector<std::string> why = UnplayableSettings(s);
    // Must be an ASSERT: the loop below indexes c.reasons by the size of why.
    ASSERT_EQ(why.size(), c.reasons.size()) << (why.empty() ? "" : why[0]);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    for (size_t i = 0; i < why.size(); ++i) EXPECT_EQ(why[i].rfind(c.reasons[i], 0), 0u) << why[i];
  }
}

// Controller settings that make the phase flip at every update, or leave the
// giving phase nothing it may pay, are named; their edges are not.
TEST(Playable, ControllerSettingsThatBreakThePhasesAreNamed) {
  // The lambdas below convert to plain function pointers and so capture nothing; they can use kMin
  // only because it is constexpr.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* name;
    void (*change)(Settings&);
    const char* reason;  // its start, or "" for none
  } cases[] = {
      {"negative take target", [](Settings& s) { s.takeTarget = -5; }, "takeTarget is -5"},
      {"no take target", [](Settings& s) { s.takeTarget = 0; }, "takeTarget is 0"},
      {"lowest take target", [](Settings& s) { s.takeTarget = kMin; }, "takeTarget is -2147483648"},
      {"negative payout", [](Settings& s) { s.payoutPercent = -100; }, "payoutPercent is -100"},
      {"a house that never gives back", [](Settings& s) { s.payoutPercent = 0; }, ""},
      {"never, with any margin",
       [](Settings& s) {
         // With a payout of 0 there is no giving to spoil, so even the lowest margin is accepted.
         s.payoutPercent = 0;
         s.giveMargin = kMin;
       },
       ""},
      {"lowest payout", [](Settings& s) { s.payoutPercent = kMin; },
       "payoutPercent is -2147483648"},
      {"a payout that rounds to one",
       [](Settings& s) {
         // 1 percent of 100 is 1, the smallest whole amount that can still be paid.
         s.takeTarget = 100;
         s.payoutPercent = 1;
         s.giveMargin = 0;
       },
       ""},
      {"lowest margin", [](Settings& s) { s.giveMargin = kMin; }, "giveMargin is -2147483648"},
      {"a margin of minus the target",
       [](Settings& s) {
         // 50 percent of 1000 is 500, and a margin of -500 brings that to exactly 0, which is
         // still accepted. The next case goes to -1 and is named.
         s.takeTarget = 1000;
         s.payoutPercent = 50;
         s.giveMargin = -500;
       },
       ""},
      {"one below it",
       [](Settings& s) {
         s.takeTarget = 1000;
         s.payoutPercent = 50;
         s.giveMargin = -501;
       },
       "giveMargin is -501: below -500"},
      {"highest payout and target",
       [](Settings& s) {
         // The product of the two is about 4.6e18, far beyond 32 bits; if it wrapped to a negative
         // number, a reason would wrongly appear.
         s.takeTarget = std::numeric_limits<int32_t>::max();
         s.payoutPercent = std::numeric_limits<int32_t>::max();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = DefaultSettings(1252);
    c.change(s);
    const std::vector<std::string> why = ControllerSettingsProblems(s);
    EXPECT_EQ(UnplayableSettings(s), why) << "the game and the tool warn of the same";
    // An empty reason needs its own branch, since every string begins with "" and why[0] does not
    // exist in an empty list.
    if (*c.reason == '\0') {
      EXPECT_EQ(why, std::vector<std::string>{});
    } else {
      ASSERT_EQ(why.size(), 1u);
      EXPECT_EQ(why[0].rfind(c.reason, 0), 0u) << why[0];
    }
  }
}

TEST(Playable, LimitsThatStakesPassAreStillPlayable) {
  // The limits refuse only at or above their value, so a round of unit 10
  // with roundBetLimit 95 ends at 100 and meets minRoundBet 100.
  Settings s = DefaultSettings(1252);
  // Nine bets of 10 make 90, still under 95, so a tenth is taken and the round reaches 100.
  s.roundBetLimit = 95;
  s.minRoundBet = 100;
  EXPECT_EQ(UnplayableSettings(s), std::vector<std::string>{});
  s.creditCeiling = 9901;  // 10000 - 100 staked = 9900 is below it
  EXPECT_EQ(UnplayableSettings(s), std::vector<std::string>{});
  // 9900 is not below 9900, so moving the ceiling by one turns a playable setting into a named
  // one.
  s.creditCeiling = 9900;
  EXPECT_EQ(UnplayableSettings(s).size(), 1u);
  // Starts again from the defaults, or the ceiling of 9900 would still add its reason to the odds
  // check.
  s = DefaultSettings(1252);
  s.oddsSet[1].oddsValue = 999;
  s.oddsSet[2].oddsValue = 0;
  EXPECT_EQ(UnplayableSettings(s), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavlo::test
