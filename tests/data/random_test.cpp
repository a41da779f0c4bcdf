/*
 * Checks the random draws, the shuffle and the paired sort, partly by exact results and partly by
 * counted frequencies. The generator in t.g.rules.rng plays back the fractions in its script first
 * and then goes on with its seeded sequence. Tests that need one exact outcome fill the script,
 * and the statistical ones leave it empty and count many draws. The shuffle and sort tests use
 * positions that start at 1, so slot 0 of their arrays lies outside the range handed over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

using test::TestGame;

// Fixed seed and 200000 draws: one standard deviation of a frequency is
// below 0.0012, so a tolerance of 0.01 cannot be missed by chance.
TEST(RandomInRangeTest, EndPointsComeUpHalfAsOften) {
  struct Case {
    int32_t lo, hi;
    std::vector<double> expected;  // frequency of lo, lo + 1, ..., hi
  };
  // Rounding lo + r * (hi - lo) gives each inner value a stretch of width 1 but each end only half
  // of that. For 1..5 the ends get 0.5 / 4 = 0.125 and the inner values 1 / 4 = 0.25.
  const Case cases[] = {
      {0, 1, {0.5, 0.5}},
      {1, 5, {0.125, 0.25, 0.25, 0.25, 0.125}},
      {1, 6, {0.1, 0.2, 0.2, 0.2, 0.2, 0.1}},
      {-2, 0, {0.25, 0.5, 0.25}},
  };
  constexpr int kDraws = 200000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    TestGame t;
    std::map<int32_t, int> counts;
    for (int n = 0; n < kDraws; ++n) {
      const int32_t v = RandomInRange(t.g.rules.rng, c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      ++counts[v];
    }
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(counts[c.lo + static_cast<int32_t>(i)] / double(kDraws), c.expected[i], 0.01)
          << "value " << c.lo + static_cast<int32_t>(i);
    }
  }
}

TEST(RandomInRangeTest, RoundsHalvesToEven) {
  struct Case {
    int32_t lo, hi;
    double r;
    int32_t expected;
  };
  // The expected value is lo + r * (hi - lo) rounded to nearest, with a tie going to the even
  // neighbour: 1..5 with r 0.375 gives 1 + 1.5 = 2.5 and so 2, not 3.
  const Case cases[] = {
      {0, 1, 0.5, 0},        // 0.5 -> 0
      {0, 1, 0.5000001, 1},  //
      {0, 2, 0.25, 0},       // 0.5 -> 0
      {0, 2, 0.75, 2},       // 1.5 -> 2
      {1, 6, 0.5, 4},        // 3.5 -> 4
      {1, 5, 0.375, 2},      // 2.5 -> 2
      {1, 5, 0.625, 4},      // 3.5 -> 4
      {0, 1, 0.0, 0},       {7, 7, 0.9, 7},
  };
  for (const Case& c : cases) {
    TestGame t;
    t.g.rules.rng.script = {c.r};
    EXPECT_EQ(RandomInRange(t.g.rules.rng, c.lo, c.hi), c.expected)
        << c.lo << ".." << c.hi << " r " << c.r;
  }
}

TEST(RandomInRangeTest, ExtremeRangesStayInRange) {
  TestGame t;
  // The span hi - lo is 4294967295 here, more than an int32_t holds, so it has to be worked out in
  // a wider type. The second scripted draw lands about 0.43 below hi and rounds up to it.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  t.g.rules.rng.script = {0.0, 0.9999999999, 0.5};
  EXPECT_EQ(RandomInRange(t.g.rules.rng, lo, hi), lo);
  EXPECT_EQ(RandomInRange(t.g.rules.rng, lo, hi), hi);
  EXPECT_EQ(RandomInRange(t.g.rules.rng, lo, hi), 0);  // -0.5 -> 0
}

TEST(GeneratorTest, ScriptFirstThenSeededFractions) {
  // Both games start from the same seed and only a gets a script. Equal draws afterwards show that
  // scripted fractions do not advance the seeded generator.
  TestGame a;
  TestGame b;
  a.g.rules.rng.script = {0.25, 0.75};
  EXPECT_EQ(NextFraction(a.g.rules.rng), 0.25);
  EXPECT_EQ(NextFraction(a.g.rules.rng), 0.75);
  // Once the script is spent, the seeded generator takes over from where it stood.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(NextFraction(a.g.rules.rng), NextFraction(b.g.rules.rng));

  SeedRandomWith(a.g.rules.rng, 1);
  SeedRandomWith(b.g.rules.rng, 2);
  int same = 0;
  bool fine = false;  // finer than 24 bits
  for (int i = 0; i < 1000; ++i) {
    const double x = NextFraction(a.g.rules.rng);
    const double y = NextFraction(b.g.rules.rng);
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    same += x == y;
    // A fraction of at most 24 bits becomes a whole number when multiplied by 2 to the 24th, so a
    // single draw with a remainder proves finer steps.
    const double scaled = x * 0x1.0p24;
    fine = fine || scaled != static_cast<double>(static_cast<int64_t>(scaled));
  }
  EXPECT_LT(same, 5);
  EXPECT_TRUE(fine);
}

TEST(GeneratorTest, ClockSeedKeepsTheFraction) {
  Rng a, b;
  // The two times differ only after the decimal point. A seed cut to whole seconds would make both
  // first draws equal.
  SeedRandom(a, 43200.25f);
  SeedRandom(b, 43200.5f);
  EXPECT_NE(NextFraction(a), NextFraction(b));
}

TEST(ShuffleRangeTest, ScriptedStepsSwapWithTheFloorOfTheDraw) {
  TestGame t;
  std::array<int32_t, 4> list{0, 10, 20, 30};
  // i=1: j=floor(1.5+1)=2; i=2: j=floor(2.7+1)=3; i=3: j=floor(0.3+1)=1.
  t.g.rules.rng.script = {0.5, 0.9, 0.1};
  // The swaps 1-2, 2-3 and 3-1 turn 10 20 30 into 20 10 30, then 20 30 10, then 10 30 20. Each
  // position takes one draw, hence three script entries used.
  ShuffleRange(t.g.rules.rng, list.data(), 1, 3);
  EXPECT_EQ(list, (std::array<int32_t, 4>{0, 10, 30, 20}));
  EXPECT_EQ(t.g.rules.rng.scriptPos, 3u);
}

TEST(ShuffleRangeTest, TouchesOnlyTheRangeAndKeepsTheValues) {
  TestGame t;
  std::array<int32_t, 20> list{};
  for (size_t i = 0; i < list.size(); ++i)
    list[i] = static_cast<int32_t>(100 + i % 7);  // with repeats
  for (int round = 0; round < 500; ++round) {
    auto before = list;
    ShuffleRange(t.g.rules.rng, list.data(), 1, 15);
    for (size_t i : {0u, 16u, 17u, 18u, 19u}) {
      ASSERT_EQ(list[i], before[i]) << i;
    }
    // The end iterator is exclusive, so begin() + 16 still includes slot 15. With the range sorted
    // in both copies, equality means that no value was lost or doubled, whatever the new order.
    std::sort(before.begin() + 1, before.begin() + 16);
    auto after = list;
    std::sort(after.begin() + 1, after.begin() + 16);
    ASSERT_EQ(after, before);
  }
  // A scripted fraction of 1 must not reach past the range.
  auto before = list;
  // For 4..6 a fraction of 1 gives floor(3 + 4) = 7, one slot past the range, so the index has to
  // be capped at 6.
  t.g.rules.rng.script = {1.0, 1.0, 1.0};
  t.g.rules.rng.scriptPos = 0;
  ShuffleRange(t.g.rules.rng, list.data(), 4, 6);
  EXPECT_EQ(list[7], before[7]);
}

// Swapping each position with one drawn from the whole range is not uniform:
// over three entries, 1 3 2, 2 1 3 and 2 3 1 come up 5 times in 27, the others 4.
TEST(ShuffleRangeTest, KeepsTheNonUniformDistribution) {
  TestGame t;
  std::map<std::array<int32_t, 3>, int> counts;
  constexpr int kRuns = 270000;
  for (int n = 0; n < kRuns; ++n) {
    std::array<int32_t, 4> list{0, 1, 2, 3};
    ShuffleRange(t.g.rules.rng, list.data(), 1, 3);
    ++counts[{list[1], list[2], list[3]}];
  }
  const std::map<std::array<int32_t, 3>, double> expected = {
      {{1, 2, 3}, 4 / 27.0}, {{1, 3, 2}, 5 / 27.0}, {{2, 1, 3}, 5 / 27.0},
      {{2, 3, 1}, 5 / 27.0}, {{3, 1, 2}, 4 / 27.0}, {{3, 2, 1}, 4 / 27.0},
  };
  // A uniform shuffle would give each order 1/6, about 0.0185 away from both 4/27 and 5/27. The
  // tolerance of 0.006 therefore fails if the shuffle is replaced by an even one.
  for (const auto& [order, p] : expected) {
    EXPECT_NEAR(counts[order] / double(kRuns), p, 0.006) << order[0] << order[1] << order[2];
  }
}

TEST(SortPairedTest, TieOrdersAndPivotChoice) {
  struct Case {
    const char* name;
    std::vector<int32_t> keys;  // from index 1
    int32_t lo, hi;
    std::vector<int32_t> sortedKeys;
    std::vector<int32_t> carried;  // carried started as 1, 2, 3, ...
  };
  // The order of carried values among equal keys is part of the contract, so a stable sort would
  // fail here. With six equal keys, swapping from both ends gives 6 5 4 3 2 1, and doing the same
  // in each half gives 4 5 6 1 2 3.
  const Case cases[] = {
      {"gate x, already in order",
       {513, 545, 577, 609, 641, 673},
       1,
       6,
       {513, 545, 577, 609, 641, 673},
       {1, 2, 3, 4, 5, 6}},
      {"gate y, reversed",
       {236, 207, 177, 148, 118, 89},
       1,
       6,
       {89, 118, 148, 177, 207, 236},
       {6, 5, 4, 3, 2, 1}},
      {"three equal", {5, 5, 5}, 1, 3, {5, 5, 5}, {3, 2, 1}},
      {"six equal", {7, 7, 7, 7, 7, 7}, 1, 6, {7, 7, 7, 7, 7, 7}, {4, 5, 6, 1, 2, 3}},
      // The first pass pivots on index 4 (3.5 rounds to 4); index 3 would differ.
      {"alternating", {2, 1, 2, 1, 2, 1}, 1, 6, {1, 1, 1, 2, 2, 2}, {4, 6, 2, 1, 5, 3}},
      {"single position", {9, 3, 1}, 2, 2, {9, 3, 1}, {1, 2, 3}},
      {"sub-range only", {9, 4, 3, 2, 1, 0}, 2, 5, {9, 1, 2, 3, 4, 0}, {1, 5, 4, 3, 2, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces make a vector holding one zero, not an empty one. This filler in slot 0 lets
    // position 1 be index 1.
    std::vector<int32_t> keys{0};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    std::vector<int32_t> carried(keys.size());
    for (size_t i = 0; i < carried.size(); ++i) carried[i] = static_cast<int32_t>(i);
    SortPaired(keys.data(), carried.data(), c.lo, c.hi);
    EXPECT_EQ(std::vector<int32_t>(keys.begin() + 1, keys.end()), c.sortedKeys);
    EXPECT_EQ(std::vector<int32_t>(carried.begin() + 1, carried.end()), c.carried);
  }
}

TEST(SortPairedTest, SortsAndKeepsPairsTogether) {
  TestGame t;
  for (int run = 0; run < 300; ++run) {
    const int32_t n = RandomInRange(t.g.rules.rng, 1, 30);
    std::vector<int32_t> keys(static_cast<size_t>(n) + 1), carried(keys.size());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 1; i <= n; ++i) {
      // Only seven different keys are possible, so any run with more than seven entries must
      // contain ties.
      keys[static_cast<size_t>(i)] = RandomInRange(t.g.rules.rng, -3, 3);  // many ties
      carried[static_cast<size_t>(i)] = i;
      pairs.emplace_back(keys[static_cast<size_t>(i)], i);
    }
    SortPaired(keys.data(), carried.data(), 1, n);
    std::vector<std::pair<int32_t, int32_t>> after;
    for (int32_t i = 1; i <= n; ++i) {
      if (i > 1) {
        ASSERT_LE(keys[static_cast<size_t>(i - 1)], keys[static_cast<size_t>(i)]);
      }
      after.emplace_back(keys[static_cast<size_t>(i)], carried[static_cast<size_t>(i)]);
    }
    // Sorting both lists of pairs removes the order among ties, which the table test above pins
    // down. What remains is whether each carried value still sits beside its own key.
    std::sort(pairs.begin(), pairs.end());
    std::sort(after.begin(), after.end());
    ASSERT_EQ(after, pairs);
  }
}

}  // namespace
}  // namespace tavlo
