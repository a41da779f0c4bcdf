// The history page: its totals from the journal, the page over a game that
// does not move while it is open, and a past race watched again frame for
// frame without changing anything of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "files/journal.h"
#include "pack/pack.h"
#include "shell/history_page.h"
#include "support/scripted_player.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

JournalRecord SessionAt(int32_t credits) {
  JournalRecord r;
  r.kind = JournalKind::SessionStart;
  r.credits = credits;
  return r;
}

// A round with stakes on pairs, its finish on `pair` paying stakes x odds.
std::vector<JournalRecord> Round(uint32_t n, int32_t creditsBefore,
                                 const std::vector<std::pair<int32_t, int32_t>>& stakes,
                                 int32_t pair, int32_t odds) {
  JournalRecord start;
  start.kind = JournalKind::RaceStart;
  start.round = n;
  int32_t staked = 0;
  for (const auto& [k, stake] : stakes) {
    start.log.stakes[static_cast<size_t>(k)] = stake;
    staked += stake;
  }
  start.log.odds[static_cast<size_t>(pair)] = odds;
  start.log.credits = creditsBefore - staked;
  JournalRecord finish;
  finish.kind = JournalKind::RaceFinish;
  finish.round = n;
  finish.log.recordedPair = pair;
  finish.log.roundWin = start.log.stakes[static_cast<size_t>(pair)] * odds;
  return {start, finish};
}

TEST(HistoryPage, TotalsMatchAHandWorkedJournalOfThreeRounds) {
  JournalRecord carried;
  carried.kind = JournalKind::Carried;  // two rounds trimmed away earlier
  carried.rounds = 2;
  carried.staked = 500;
  carried.won = 100;
  std::vector<JournalRecord> j = {carried, SessionAt(10000)};
  auto add = [&j](const std::vector<JournalRecord>& r) { j.insert(j.end(), r.begin(), r.end()); };
  add(Round(3, 10000, {{1, 100}, {5, 50}}, 1, 3));  // 150 staked, 300 won: 10150
  add(Round(4, 10150, {{2, 200}}, 7, 8));           // 200 staked, nothing won: 9950
  JournalRecord saved;
  saved.kind = JournalKind::Saved;
  j.push_back(saved);
  j.push_back(SessionAt(10000));
  add(Round(5, 10000, {{3, 100}, {4, 100}}, 4, 10));  // 200 staked, 1000 won: 10800

  const HistorySummary s = SummariseJournal(j, DefaultSettings(1252));
  const HistoryPicture& p = s.picture;
  // All time: 2 + 3 rounds; 500 + 150 + 200 + 200 staked; 100 + 300 + 0 + 1000 won.
  EXPECT_EQ(p.allTime, (HistoryTotals{5, 1050, 1400}));
  EXPECT_NEAR(p.allTime.ReturnPercent(), 133.333, 0.001);
  EXPECT_EQ(p.session, (HistoryTotals{1, 200, 1000}));
  EXPECT_DOUBLE_EQ(p.session.ReturnPercent(), 500.0);
  EXPECT_EQ(p.balance, (std::vector<int32_t>{10000, 10800}));
  ASSERT_EQ(p.rows.size(), 3u);
  const HistoryRow& newest = p.rows[0];
  EXPECT_EQ(newest.round, 5u);
  EXPECT_EQ(newest.stakes, "1-4:100 1-3:100");  // pairs 3 and 4 by their horses
  EXPECT_EQ(newest.pair, 4);
  EXPECT_EQ(newest.odds, 10);
  EXPECT_EQ(newest.win, 1000);
  EXPECT_EQ(newest.balanceAfter, 10800);
  EXPECT_EQ(p.rows[1].balanceAfter, 9950);
  EXPECT_EQ(p.rows[2].stakes, "1-6:100 1-2:50");
  EXPECT_EQ(p.rows[2].balanceAfter, 10150);
  // Only the last ten rounds are rows.
  std::vector<JournalRecord> many = {SessionAt(10000)};
  for (uint32_t n = 1; n <= 12; ++n) {
    const auto r = Round(n, 10000, {{1, 10}}, 2, 3);
    many.insert(many.end(), r.begin(), r.end());
  }
  const HistorySummary m = SummariseJournal(many, DefaultSettings(1252));
  ASSERT_EQ(m.picture.rows.size(), 10u);
  EXPECT_EQ(m.picture.rows.back().round, 3u);
  EXPECT_EQ(m.picture.session.rounds, 12);
}

uint64_t Hash(const Surface& s) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t px : s.pixels) {
    h = (h ^ (px & 0xFF)) * 1099511628211ull;
    h = (h ^ (px >> 8)) * 1099511628211ull;
  }
  return h;
}

std::map<std::string, std::vector<uint8_t>> Files(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path().string());
  return out;
}

struct PictureGame {
  SdlRasteriser pictures;
  HeadlessPlatform p;
  Game g{p};
  ScratchDir dir;
  PictureGame() {
    p.rasteriser = &pictures;
    p.programFolder = dir.path();
    g.shell.programFolder = dir.path();
    WriteWorkingDataFiles(dir.path());
    std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", dir.File(kPackFileName));
    SeedRandomWith(g.rules.rng, 31);
  }
  // One pass with only these keys held.
  bool Pass(std::initializer_list<int> keys = {}) {
    p.ReleaseAllKeys();
    p.buttons.fill(0);
    for (int k : keys) p.PressKey(k);
    return RunLoopPass(g);
  }
};

// The pad's X opens and closes the page as F2 does.
TEST(HistoryPage, ThePadsXOpensAndClosesIt) {
  PictureGame t;
  ASSERT_TRUE(StartUp(t.g));
  for (int i = 0; i < 40 && t.g.rules.cycle.roundState != RoundState::Betting; ++i) t.Pass();
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);
  t.p.padPlugged = true;
  for (bool open : {true, false}) {
    t.p.pad.x = true;
    t.Pass();
    EXPECT_EQ(t.g.history.open, open);
    t.p.pad.x = false;
    t.Pass();
    EXPECT_EQ(t.g.history.open, open);
  }
}

TEST(HistoryPage, APastRaceIsWatchedAgainFrameForFrameChangingNothing) {
  PictureGame t;
  ASSERT_TRUE(StartUp(t.g));
  ScriptedPlayer player;
  // Round 2's race as it was shown: from its start to its result.
  std::vector<uint64_t> shown;
  for (int32_t pass = 0; pass < 20000; ++pass) {
    if (player.rounds() == 2 && t.g.rules.cycle.roundState == RoundState::Betting) break;
    player.Before(t.p, t.g);
    const uint32_t before = t.g.journal.nextRound;
    ASSERT_TRUE(RunLoopPass(t.g));
    const bool started = t.g.journal.nextRound != before;
    if ((started && t.g.journal.nextRound == 3) ||
        (!shown.empty() && t.g.rules.cycle.roundState == RoundState::Racing))
      shown.push_back(Hash(t.p.lastPresented));
  }
  ASSERT_GT(shown.size(), 500u);
  ASSERT_GT(std::set<uint64_t>(shown.begin(), shown.end()).size(), 400u);  // a moving race
  // Round 3 is on the board now, not yet raced.
  for (int i = 0; i < 5; ++i) t.Pass();
  ASSERT_EQ(t.g.rules.cycle.roundState, RoundState::Betting);

  const Rules rulesBefore = t.g.rules;
  const auto filesBefore = Files(t.dir.path());
  ASSERT_TRUE(t.Pass({60}));  // F2
  EXPECT_TRUE(t.g.history.open);
  for (int i = 0; i < 3; ++i) t.Pass();
  EXPECT_EQ(t.g.rules, rulesBefore) << "the game moved under the page";
  const HistoryPicture& page = t.g.history.summary.picture;
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0].round, 2u);
  // The page is drawn from those figures, in the game's outlined text.
  bool totals = false;
  for (const auto& e : t.p.texts) totals |= e.text.rfind("This session: 2 rounds, staked ", 0) == 0;
  EXPECT_TRUE(totals);
  t.Pass({208});  // Down, then Up: back on round 2
  t.Pass({200});
  ASSERT_EQ(page.selected, 0);
  t.p.texts.clear();

  std::vector<uint64_t> replayed;
  ASSERT_TRUE(t.Pass({kKeyEnter}));
  ASSERT_TRUE(t.g.history.replaying);
  replayed.push_back(Hash(t.p.lastPresented));
  for (int32_t i = 0; i < 5000 && t.g.history.replaying; ++i) {
    t.Pass();
    if (t.g.history.replaying) replayed.push_back(Hash(t.p.lastPresented));
  }
  EXPECT_FALSE(t.g.history.replaying) << "the replay never ended";
  EXPECT_TRUE(t.g.history.open) << "the page comes back after the replay";
  ASSERT_GE(replayed.size(), shown.size());
  replayed.resize(shown.size());
  EXPECT_EQ(replayed, shown);
  bool marked = false;
  for (const auto& e : t.p.texts) marked |= e.text == "REPLAY";
  EXPECT_TRUE(marked);

  // Esc leaves the page, and does not quit the game from the board.
  ASSERT_TRUE(t.Pass({kKeyEsc}));
  EXPECT_FALSE(t.g.history.open);
  ASSERT_TRUE(t.Pass({kKeyEsc}));
  EXPECT_FALSE(t.g.shell.quitRequested);
  Rules now = t.g.rules;
  now.cycle.escLatch = rulesBefore.cycle.escLatch;  // the held Esc, seen
  now.marquee = rulesBefore.marquee;                // the board's frames went on
  now.cycle.blinkOn = rulesBefore.cycle.blinkOn;
  now.cycle.blinkCounter = rulesBefore.cycle.blinkCounter;
  EXPECT_EQ(now, rulesBefore) << "credits, stakes or the random state changed";
  EXPECT_EQ(Files(t.dir.path()), filesBefore);
}

}  // namespace
}  // namespace tavlo::test
