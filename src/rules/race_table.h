// A race is a pure function of its six starting paces and the chosen pair
// in order: everything else at the start is the same every round. So there
// are 5^6 x 30 = 468,750 races, and their outcomes fit in one table.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rules/cycle.h"
#include "rules/race.h"
#include "rules/round.h"

namespace tavlo {

constexpr int32_t kPaceSets = 15625;  // 5^6
constexpr int32_t kOrderedPairs = 30;
constexpr int32_t kRaceInputCount = kPaceSets * kOrderedPairs;
// A race takes about 800 frames; one that runs this long has gone wrong.
constexpr int32_t kMaxRaceFrames = 5000;
// Random redraws of the paces that the look-ahead at the race start makes
// before it searches the pace sets in index order.
constexpr int32_t kMaxPaceRedraws = 8;

struct RaceInputs {
  std::array<int16_t, 7> paces{};  // [1..6], each 1..5
  int16_t winFirst = 0;
  int16_t winSecond = 0;
};

// Paces are the low digits (horse 1 lowest, base 5), the ordered pair the
// high ones: index = paceSet * 30 + (winFirst - 1) * 5 + the rank of
// winSecond among the other five. -1 for anything that is not a race.
int32_t RaceInputIndex(const RaceInputs& in);
int32_t PaceSetIndex(const std::array<int16_t, 7>& paces);  // -1 if a pace is outside 1..5
RaceInputs RaceInputsAt(int32_t index);

// The race as its last frame leaves it: what the result page draws and
// what the next round starts from. Horses 1..6 are entries 0..5. Plain
// data without initialisers, so that a table of them can start as zeroed
// memory that nothing touches until it is filled; write RaceOutcome{} for
// a zeroed one.
struct RaceEnd {
  std::array<int16_t, 6> horseX;
  std::array<int16_t, 6> horseY;
  std::array<int16_t, 6> horsePace;
  std::array<int16_t, 6> horseTargetPace;
  std::array<int16_t, 6> horseColumnX;
  std::array<int16_t, 6> horseFrameY;
  std::array<int8_t, 6> horseSurge;
  std::array<int8_t, 6> horseLeg;
  std::array<int8_t, 6> orderByX;  // by rank 1..6
  std::array<int8_t, 6> orderByY;
  std::array<int8_t, 6> homeOrder;
  int16_t paceStepCounter;
  int16_t cameraX;
  int16_t cameraY;
  int8_t cameraSpeed;
  int8_t racePhase;
};

struct RaceOutcome {
  int8_t leader;    // orderByX rank 1 at the finish
  int8_t runnerUp;  // rank 2
  uint16_t frames;  // 0: no finish within kMaxRaceFrames
  RaceEnd end;
};

// The pair the race records, 1..15 (0 for a race that did not finish).
int32_t RecordedPair(const RaceOutcome& o);

// The state the round reset and the race start leave for these inputs:
// horses at the gate, the camera on the board, racePhase PanToGate.
void PutRaceAtStart(const RaceInputs& in, RaceState& r, RoundCycle& c, OutcomeState& o);
// True when the state is that start for its own paces and horses, so a
// table of outcomes holds what this race will do.
bool IsRaceStart(const RaceState& r, const RoundCycle& c);

// Runs the race and its camera from the given state to the finish, as the
// frame routine would, with nothing drawn or heard. The arguments are
// copies: the caller's state is not touched.
RaceOutcome RunRaceAhead(RaceState r, RoundCycle c, OutcomeState o);
// The same from the start of these inputs.
RaceOutcome RaceOutcomeOf(const RaceInputs& in);

// Puts the race's end into the race, the cycle and the finished horses.
void ApplyRaceEnd(const RaceOutcome& out, RaceState& r, RoundCycle& c, OutcomeState& o);

// Every race's outcome, by RaceInputIndex.
class RaceTable {
 public:
  // Called from the building thread now and then with the races done.
  using Progress = std::function<void(int64_t done, int64_t total)>;

  // Fills all 468,750 outcomes on `threads` threads. False with a message
  // when the threads can't be started; the table is then left empty.
  bool Build(int32_t threads, std::string& error, const Progress& progress = nullptr);
  // Makes an empty table that Find fills as races need it, for one thread
  // only: a set of paces is filled whole once `singlesBeforeWhole` of its
  // races have been run one by one (0: at the first).
  void StartFilledOnDemand(int32_t singlesBeforeWhole);
  // Starts `threads` threads filling the table set by set, and returns at
  // once: Find may be called meanwhile from one other thread, and runs a
  // race alone whose set is not filled yet.
  // False with a message when no thread could be started; the table is then
  // filled as races need it.
  bool StartFilling(int32_t threads, std::string& error);
  // Waits for the filling threads, or stops them when `stop`.
  void StopFilling(bool stop);
  ~RaceTable() { StopFilling(true); }
  bool Built() const { return outcomes_ != nullptr; }
  // After Build only.
  const RaceOutcome& At(int32_t index) const { return outcomes_[static_cast<size_t>(index)]; }
  // Nullptr when the inputs are not a race or the table is not built.
  const RaceOutcome* Find(const RaceInputs& in) const;

 private:
  struct Free {
    void operator()(RaceOutcome* p) const { std::free(p); }
  };
  // Filled lazily by Find after StartFilledOnDemand: a cache, hence mutable.
  mutable std::unique_ptr<RaceOutcome[], Free> outcomes_;
  // By pace set, the races filled one by one so far; kAllFilled once the
  // whole set is. Empty when the table was built whole.
  static constexpr uint8_t kAllFilled = 255;
  mutable std::vector<uint8_t> filled_;
  uint8_t singlesBeforeWhole_ = 0;
  // While threads fill it: whether each set is filled yet.
  enum : uint8_t { kFree = 0, kFilled = 1 };
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::atomic<int32_t> next_{0};
  std::vector<std::thread> fillers_;
  mutable RaceOutcome alone_{};  // a race run alone while its set is filled
};

// All 30 races of one set of paces, written to out[0..29] in index order.
// Shares the part of the race that the pair can't change yet.
void FillPaceSet(int32_t paceSet, RaceOutcome* out);

}  // namespace tavlo
