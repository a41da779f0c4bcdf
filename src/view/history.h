// The history page over the game: the last rounds, this session's and the
// journal's totals, and the balance over this session as a small chart;
// and the mark over a race shown again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct Canvas;

struct HistoryRow {
  uint32_t round = 0;
  std::string stakes;  // "1-2:20 3-6:10", the pairs by their horses
  int32_t pair = 0;    // 0: the race has no finish journaled
  int32_t odds = 0;    // the pair's
  int32_t win = 0;
  int32_t balanceAfter = 0;
};

struct HistoryTotals {
  int64_t rounds = 0;
  int64_t staked = 0;
  int64_t won = 0;
  // The return to the player: won as a percentage of staked, 0 for nothing staked.
  double ReturnPercent() const {
    return staked > 0 ? 100.0 * static_cast<double>(won) / static_cast<double>(staked) : 0.0;
  }
  bool operator==(const HistoryTotals&) const = default;
};

struct HistoryPicture {
  std::vector<HistoryRow> rows;  // newest first, at most 10
  int32_t selected = 0;          // the row the arrows are on
  HistoryTotals session, allTime;
  std::vector<int32_t> balance;  // this session: its start, then after each round
  std::string note;              // a line instead of the rows ("no rounds yet")
};

void DrawHistoryPage(Canvas& c, const HistoryPicture& p);
// "REPLAY" over a race shown again.
void DrawReplayMark(Canvas& c);

}  // namespace tavlo
