// Golden frames: one scripted round on the headless platform with the
// synthetic sheets and a fixed seed. Any change to what a frame shows
// changes its hash. After a deliberate change, check the written frames and
// put the new hashes in the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

using namespace test;

// A frame as a plain binary PPM, for a person to look at.
std::string WriteFrame(const Surface& s, int pass) {
  const std::string path =
      std::string(TAVLO_BINARY_DIR) + "/golden-frame-" + std::to_string(pass) + ".ppm";
  if (!test::WritePpm(s, path)) return "(could not write " + path + ")";
  return path;
}

struct Round {
  test::TestGame t;
  Game& g = t.g;
  int pass = 0;

  Round() {
    SeedRandomWith(g.rules.rng, 2024);
    test::UseSyntheticSheets(g);
    Settings& s = g.rules.settings;
    s.betUnit = 10;
    s.pairBetLimit = 100;
    s.roundBetLimit = 1000;
    s.minRoundBet = 10;
    s.creditCeiling = 1000000;
    s.takeTarget = 500;
    s.payoutPercent = 90;
    const int32_t odds[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 18, 20, 25, 30, 40};
    for (size_t k = 1; k <= 15; ++k) s.oddsSet[k].oddsValue = odds[k];
    g.rules.accounts.credits = 10000;
    g.rules.controller.takeBase = 10000;
    SetMarqueeText(g, "Good luck");
    InitInput(g.input, g.platform.input);
    MakeNewOdds(g);
    ResetRound(g);
  }
  // A cursor point over a board cell, in screen pixels.
  void PointAt(int32_t cell) { ASSERT_TRUE(test::PointAtCell(t, cell)) << "cell " << cell; }
  void Pass() {
    ++pass;
    PollBoardPointer(g);
    HandleKeys(g);
    RunGameFrame(g);
  }
  void Tap(int key) {
    t.p.PressKey(key);
    Pass();
    t.p.PressKey(key, false);
  }
};

// Frames of the round below, by pass: the board, after the stakes, the pan
// past the gate, the out straight, the turn, the home straight, the finish,
// the result with its figures, the scroll up and the recap page.
struct Golden {
  int pass;
  uint64_t hash;
};
constexpr Golden kGolden[] = {
    {3, 0x17d776330ac3ff91ULL},   {19, 0xa3ad6362194741f1ULL},  {30, 0x3214035e7a7af9b3ULL},
    {50, 0xe507438658ff992cULL},  {300, 0xdc9df15bcbbd42afULL}, {600, 0x45cc82bc30c9ac35ULL},
    {802, 0x18fe9d2fb4d6f144ULL}, {813, 0x065c6f052818bcf7ULL}, {822, 0xf00b9454bd4516d7ULL},
    {829, 0xcd837000b9321614ULL},
};

TEST(GoldenFrames, OneScriptedRound) {
  Round r;
  std::map<int, Surface> seen;
  auto keep = [&] {
    for (const Golden& gf : kGolden)
      if (gf.pass == r.pass) seen[r.pass] = r.g.media.backBuffer;
  };
  auto run = [&](int passes) {
    for (int i = 0; i < passes; ++i) {
      r.Pass();
      keep();
    }
  };

  run(3);  // onto the board
  r.PointAt(7);
  r.t.p.buttons[0] = 1;
  run(1);
  r.t.p.buttons[0] = 0;
  r.PointAt(12);
  r.t.p.buttons[0] = 1;
  run(14);  // a stake, then auto-repeat
  r.t.p.buttons[0] = 0;
  r.t.p.cursorX = r.t.p.cursorY = 0;
  run(1);
  ASSERT_EQ(r.g.rules.cycle.roundState, RoundState::Betting);

  r.Tap(kKeyEnter);
  keep();
  ASSERT_EQ(r.g.rules.cycle.roundState, RoundState::Racing);
  while (r.pass < 3000 && r.g.rules.cycle.roundState == RoundState::Racing) run(1);
  ASSERT_EQ(r.g.rules.cycle.roundState, RoundState::Finished);
  run(11);  // the figures blink
  r.Tap(kKeyEnter);
  keep();
  while (r.pass < 4000 && r.g.rules.cycle.roundState != RoundState::Recap) run(1);
  ASSERT_EQ(r.g.rules.cycle.roundState, RoundState::Recap);
  run(1);

  for (const Golden& gf : kGolden) {
    SCOPED_TRACE(gf.pass);
    auto it = seen.find(gf.pass);
    ASSERT_NE(it, seen.end()) << "the round ended before this frame";
    const uint64_t hash = test::HashPixels(it->second);
    if (hash == gf.hash) continue;
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxULL", static_cast<unsigned long long>(hash));
    ADD_FAILURE() << "frame " << gf.pass << " now hashes to " << text << "; written to "
                  << WriteFrame(it->second, gf.pass);
  }
}

}  // namespace
}  // namespace tavlo
