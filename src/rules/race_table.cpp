// Every race's outcome, filled in parallel or as races need it.
#include "rules/race_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <type_traits>

#include "content/content.h"

namespace tavlo {

namespace {

// The table starts as calloc'd memory.
static_assert(std::is_trivial_v<RaceOutcome>);

using content::kGate;

// Paces 4 and 5 share column 384. IsRaceStart checks horseColumnX against this same mapping, so a
// change here moves both the start and its test.
int16_t ColumnForPace(int16_t pace) {
  return pace == 1 ? 0 : pace == 2 ? 128 : pace == 3 ? 256 : 384;
}

// One frame of the race and its camera; true at the finish.
bool Frame(RaceState& r, RoundCycle& c, OutcomeState& o) {
  // The result is held back until the camera has stepped, so the cameraX that Capture stores is
  // the finish's 0 after one more camera step.
  const bool finished = StepRaceFrame(r, c, o);
  StepRaceCamera(c, r);  // the camera step runs in the finishing frame too
  return finished;
}

// Packs the finished state into the table's narrower types, moving horses 1..6 to slots 0..5.
// ApplyRaceEnd undoes this field by field, so the two must change together. strideCounter is not
// stored; ApplyRaceEnd sets it to 0.
RaceOutcome Capture(const RaceState& r, const RoundCycle& c, int32_t frames) {
  RaceOutcome out{};
  out.leader = static_cast<int8_t>(r.orderByX[1]);
  out.runnerUp = static_cast<int8_t>(r.orderByX[2]);
  // The count is narrowed to 16 bits, so kMaxRaceFrames must not exceed 65535.
  out.frames = static_cast<uint16_t>(frames);
  RaceEnd& e = out.end;
  for (size_t h = 1; h <= 6; ++h) {
    e.horseX[h - 1] = r.horseX[h];
    e.horseY[h - 1] = r.horseY[h];
    e.horsePace[h - 1] = r.horsePace[h];
    e.horseTargetPace[h - 1] = r.horseTargetPace[h];
    e.horseColumnX[h - 1] = r.horseColumnX[h];
    e.horseFrameY[h - 1] = r.horseFrameY[h];
    e.horseSurge[h - 1] = static_cast<int8_t>(r.horseSurge[h]);
    e.horseLeg[h - 1] = static_cast<int8_t>(r.horseLeg[h]);
    e.orderByX[h - 1] = static_cast<int8_t>(r.orderByX[h]);
    e.orderByY[h - 1] = static_cast<int8_t>(r.orderByY[h]);
    e.homeOrder[h - 1] = static_cast<int8_t>(c.homeOrder[h]);
  }
  e.paceStepCounter = r.paceStepCounter;
  e.cameraX = static_cast<int16_t>(c.cameraX);
  e.cameraY = static_cast<int16_t>(c.cameraY);
  e.cameraSpeed = static_cast<int8_t>(c.cameraSpeed);
  e.racePhase = static_cast<int8_t>(c.racePhase);
  return out;
}

// Runs on to the finish from `frames` frames in.
RaceOutcome RunToFinish(RaceState& r, RoundCycle& c, OutcomeState& o, int32_t frames) {
  // The count goes up before the frame runs, so a finished race has at least 1 frame and frames 0
  // is free to mean no outcome. Frames already run in a shared opening count towards the same
  // limit.
  while (frames < kMaxRaceFrames) {
    ++frames;
    if (Frame(r, c, o)) return Capture(r, c, frames);
  }
  return RaceOutcome{};  // frames 0: no finish
}

bool AnyOnHomeStraight(const RaceState& r, int32_t belowX) {
  for (size_t h = 1; h <= 6; ++h)
    if (r.horseLeg[h] == 8 && r.horseX[h] < belowX) return true;
  return false;
}

// The pair steers only on a stride tick, and only horses already on the
// home straight: before the first such tick nothing depends on it. Until a
// steered horse is below x 3200 only winFirst counts (the catch-up rule).
// A horse moves at most 27 pixels in a frame, so the margin is ample.
constexpr int32_t kAnyX = 32767;
// A horse at 3264 that moves 27 in the coming frame is at 3237, still not below 3200, so winSecond
// cannot have counted by the time the run stops.
constexpr int32_t kPlacingX = 3200 + 64;

// Runs frames until the coming frame's stride tick would steer a horse
// below `belowX`; false if the race reached its frame limit first.
bool RunUntilSteering(RaceState& r, RoundCycle& c, OutcomeState& o, int32_t& frames,
                      int32_t belowX) {
  // The test comes before the frame, so on true the state stands just ahead of the steering frame
  // and the caller can still put in the horses that frame will read.
  while (!(r.strideCounter >= 2 && AnyOnHomeStraight(r, belowX))) {
    if (frames >= kMaxRaceFrames) return false;
    ++frames;
    if (Frame(r, c, o)) return false;  // not reached: the finish steers first
  }
  return true;
}

}  // namespace

// Reads the paces as a base 5 number with horse 1 as the lowest digit. Paces 3,1,1,1,1,2 for
// horses 1 to 6 give 1 * 3125 + 2 = 3127. A pace outside 1..5 gives -1.
int32_t PaceSetIndex(const std::array<int16_t, 7>& paces) {
  int32_t index = 0;
  for (size_t h = 6; h >= 1; --h) {
    if (paces[h] < 1 || paces[h] > 5) return -1;
    index = index * 5 + (paces[h] - 1);
  }
  return index;
}

// Races with the same paces lie together, and within them those with the same winFirst, five in a
// row; FillPaceSet relies on this order. The pair is ordered: 2,5 and 5,2 are different races.
int32_t RaceInputIndex(const RaceInputs& in) {
  const int32_t set = PaceSetIndex(in.paces);
  const int32_t f = in.winFirst;
  const int32_t s = in.winSecond;
  if (set < 0 || f < 1 || f > 6 || s < 1 || s > 6 || f == s) return -1;
  // The second horse is ranked among the five left once the first is taken out. For first 2 and
  // second 5 the rank is 3 and the slot 5 + 3 = 8; for second 1 the rank is 0 and the slot 5.
  const int32_t rank = s < f ? s - 1 : s - 2;
  return set * kOrderedPairs + (f - 1) * 5 + rank;
}

// The inverse of RaceInputIndex; an index out of range gives a default RaceInputs.
RaceInputs RaceInputsAt(int32_t index) {
  RaceInputs in;
  if (index < 0 || index >= kRaceInputCount) return in;
  int32_t set = index / kOrderedPairs;
  const int32_t slot = index % kOrderedPairs;
  for (size_t h = 1; h <= 6; ++h) {
    in.paces[h] = static_cast<int16_t>(set % 5 + 1);
    set /= 5;
  }
  in.winFirst = static_cast<int16_t>(slot / 5 + 1);
  const int32_t rank = slot % 5;
  // Puts back the gap left by the first horse. Slot 8 is first 2, rank 3: 4 is not below 2, so the
  // second is 5. Slot 5 has rank 0: 1 is below 2, so the second is 1.
  in.winSecond = static_cast<int16_t>(rank + 1 < in.winFirst ? rank + 1 : rank + 2);
  return in;
}

// The leaders are stored in finishing order, but PairIndexOf is given the smaller number first, so
// 5,2 and 2,5 give the same pair. An outcome without a finish gives 0.
int32_t RecordedPair(const RaceOutcome& o) {
  if (o.frames == 0) return 0;
  return PairIndexOf(std::min(o.leader, o.runnerUp), std::max(o.leader, o.runnerUp));
}

// Sets the start that IsRaceStart recognises; the two must agree on each value. orderByX and
// orderByY are left as they are, and IsRaceStart does not look at them.
void PutRaceAtStart(const RaceInputs& in, RaceState& r, RoundCycle& c, OutcomeState& o) {
  for (size_t h = 1; h <= 6; ++h) {
    r.horseX[h] = kGate[h].x;
    r.horseY[h] = kGate[h].y;
    r.horsePace[h] = in.paces[h];
    r.horseTargetPace[h] = 15;
    r.horseSurge[h] = 0;
    r.horseLeg[h] = 1;
    r.horseColumnX[h] = ColumnForPace(in.paces[h]);
    r.horseFrameY[h] = 0;
    c.homeOrder[h] = 0;
  }
  r.paceStepCounter = 0;
  r.strideCounter = 0;
  c.cameraX = 0;
  c.cameraY = 0;
  c.cameraSpeed = 20;
  c.racePhase = RacePhase::PanToGate;
  c.roundState = RoundState::Racing;
  o.winFirst = in.winFirst;
  o.winSecond = in.winSecond;
}

// True when the state matches PutRaceAtStart for some valid set of paces. roundState and the
// chosen pair are not compared, so the caller has to see to those itself.
bool IsRaceStart(const RaceState& r, const RoundCycle& c) {
  for (size_t h = 1; h <= 6; ++h) {
    if (r.horseX[h] != kGate[h].x || r.horseY[h] != kGate[h].y || r.horseTargetPace[h] != 15 ||
        r.horseSurge[h] != 0 || r.horseLeg[h] != 1 || r.horseFrameY[h] != 0 ||
        c.homeOrder[h] != 0 || r.horsePace[h] < 1 || r.horsePace[h] > 5 ||
        r.horseColumnX[h] != ColumnForPace(r.horsePace[h]))
      return false;
  }
  return r.paceStepCounter == 0 && r.strideCounter == 0 && c.cameraX == 0 && c.cameraY == 0 &&
         c.cameraSpeed == 20 && c.racePhase == RacePhase::PanToGate;
}

// Takes its state by value, so the caller's race stays at its start while the copy runs to the
// finish.
RaceOutcome RunRaceAhead(RaceState r, RoundCycle c, OutcomeState o) {
  c.roundState = RoundState::Racing;
  return RunToFinish(r, c, o, 0);
}

RaceOutcome RaceOutcomeOf(const RaceInputs& in) {
  RaceState r;
  RoundCycle c;
  OutcomeState o;
  PutRaceAtStart(in, r, c, o);
  return RunToFinish(r, c, o, 0);
}

// Needs an outcome with frames above 0: a zeroed one would put the horses at 0 and name horse 0 as
// both leaders.
void ApplyRaceEnd(const RaceOutcome& out, RaceState& r, RoundCycle& c, OutcomeState& o) {
  const RaceEnd& e = out.end;
  for (size_t h = 1; h <= 6; ++h) {
    r.horseX[h] = e.horseX[h - 1];
    r.horseY[h] = e.horseY[h - 1];
    r.horsePace[h] = e.horsePace[h - 1];
    r.horseTargetPace[h] = e.horseTargetPace[h - 1];
    r.horseColumnX[h] = e.horseColumnX[h - 1];
    r.horseFrameY[h] = e.horseFrameY[h - 1];
    r.horseSurge[h] = e.horseSurge[h - 1];
    r.horseLeg[h] = e.horseLeg[h - 1];
    r.orderByX[h] = e.orderByX[h - 1];
    r.orderByY[h] = e.orderByY[h - 1];
    c.homeOrder[h] = e.homeOrder[h - 1];
  }
  r.paceStepCounter = e.paceStepCounter;
  r.strideCounter = 0;
  c.cameraX = e.cameraX;
  c.cameraY = e.cameraY;
  c.cameraSpeed = e.cameraSpeed;
  c.racePhase = static_cast<RacePhase>(e.racePhase);
  c.roundState = RoundState::Finished;
  // Smaller number first, as StepRaceFrame leaves the pair when it finishes a race itself.
  o.winFirst = std::min<int16_t>(out.leader, out.runnerUp);
  o.winSecond = std::max<int16_t>(out.leader, out.runnerUp);
}

// Runs the thirty races of one pace set as a tree: one opening shared by all, then a stretch for
// each winFirst, then an ending for each winSecond. Each branch starts from a copy of the state
// before it, with the frame count carried along. `out` needs room for kOrderedPairs entries.
void FillPaceSet(int32_t paceSet, RaceOutcome* out) {
  RaceState r;
  RoundCycle c;
  OutcomeState o;
  PutRaceAtStart(RaceInputsAt(paceSet * kOrderedPairs), r, c, o);
  o.winFirst = 0;  // not read before the first steering tick
  o.winSecond = 0;
  int32_t frames = 0;
  const bool shared = RunUntilSteering(r, c, o, frames, kAnyX);
  for (int32_t slot = 0; slot < kOrderedPairs; slot += 5) {
    const RaceInputs first = RaceInputsAt(paceSet * kOrderedPairs + slot);
    RaceState r1 = r;
    RoundCycle c1 = c;
    OutcomeState o1 = o;
    int32_t frames1 = frames;
    o1.winFirst = first.winFirst;
    // winSecond is still 0 here, which holds only because the run stops before a steered horse can
    // come below 3200.
    const bool byFirst = shared && RunUntilSteering(r1, c1, o1, frames1, kPlacingX);
    for (int32_t k = 0; k < 5; ++k) {
      const RaceInputs in = RaceInputsAt(paceSet * kOrderedPairs + slot + k);
      if (byFirst) {
        RaceState r2 = r1;
        RoundCycle c2 = c1;
        OutcomeState o2 = o1;
        o2.winSecond = in.winSecond;
        out[slot + k] = RunToFinish(r2, c2, o2, frames1);
      } else {
        out[slot + k] = RaceOutcomeOf(in);  // a race that never steered: run it whole
      }
    }
  }
}

// Works on a local table and hands it to outcomes_ only once it is full, so a failed call leaves
// outcomes_ empty. The call blocks until then, and progress runs on the calling thread.
bool RaceTable::Build(int32_t threads, std::string& error, const Progress& progress) {
  outcomes_.reset();
  filled_.clear();
  if (threads < 1) {
    error = "the race table needs at least one thread";
    return false;
  }
  std::unique_ptr<RaceOutcome[], Free> table(static_cast<RaceOutcome*>(
      std::calloc(static_cast<size_t>(kRaceInputCount), sizeof(RaceOutcome))));
  if (table == nullptr) {
    error = "no memory for the race table";
    return false;
  }
  std::atomic<int32_t> next{0};
  std::atomic<int32_t> done{0};
  auto work = [&]() {
    for (;;) {
      // Each set number is handed out once, so the threads write to separate stretches of the
      // table and need no lock.
      const int32_t set = next.fetch_add(1, std::memory_order_relaxed);
      if (set >= kPaceSets) return;
      FillPaceSet(set, &table[static_cast<size_t>(set) * kOrderedPairs]);
      done.fetch_add(1, std::memory_order_release);
    }
  };
  std::vector<std::thread> pool;
  try {
    for (int32_t t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error& e) {
    next.store(kPaceSets);  // the threads already running stop soon
    // The threads write to the local table, which is freed on return, so they must be joined
    // first.
    for (std::thread& th : pool) th.join();
    error = "cannot start " + std::to_string(threads) + " threads: " + e.what();
    return false;
  }
  while (done.load(std::memory_order_acquire) < kPaceSets) {
    if (progress) progress(int64_t{done.load()} * kOrderedPairs, kRaceInputCount);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (std::thread& th : pool) th.join();
  if (progress) progress(kRaceInputCount, kRaceInputCount);
  outcomes_ = std::move(table);
  return true;
}

bool RaceTable::StartFilling(int32_t threads, std::string& error) {
  // Fillers from an earlier call write to the old table through a raw pointer, so they must end
  // before it is replaced.
  StopFilling(true);
  filled_.clear();
  outcomes_.reset(static_cast<RaceOutcome*>(
      std::calloc(static_cast<size_t>(kRaceInputCount), sizeof(RaceOutcome))));
  if (outcomes_ == nullptr) {
    error = "no memory for the race table";
    return false;
  }
  state_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(kPaceSets));
  next_.store(0);
  RaceOutcome* table = outcomes_.get();
  auto work = [this, table]() {
    for (;;) {
      const int32_t set = next_.fetch_add(1, std::memory_order_relaxed);
      if (set >= kPaceSets) return;
      FillPaceSet(set, &table[static_cast<size_t>(set) * kOrderedPairs]);
      // Stored after the set's outcomes are written; the release pairs with the acquire in Find,
      // so a reader that sees kFilled also sees the whole set.
      state_[static_cast<size_t>(set)].store(kFilled, std::memory_order_release);
    }
  };
  try {
    for (int32_t t = 0; t < threads; ++t) fillers_.emplace_back(work);
  } catch (const std::system_error& e) {
    // With at least one filler running the table still gets filled, only more slowly, so this
    // fails only when none started.
    if (fillers_.empty()) {
      error = "cannot start " + std::to_string(threads) + " threads: " + e.what();
      return false;
    }
  }
  return true;
}

// With `stop` no new sets are handed out and the wait is just for those in hand; without it the
// call waits until the table is full.
void RaceTable::StopFilling(bool stop) {
  if (stop) next_.store(kPaceSets);
  for (std::thread& t : fillers_) t.join();
  fillers_.clear();
}

void RaceTable::StartFilledOnDemand(int32_t singlesBeforeWhole) {
  // A set has thirty races, so 30 lets each run singly. With 0 the first miss fills the whole set.
  singlesBeforeWhole_ = static_cast<uint8_t>(std::clamp(singlesBeforeWhole, 0, 30));
  // Zeroed pages from the system: only the sets that races need are touched.
  outcomes_.reset(static_cast<RaceOutcome*>(
      std::calloc(static_cast<size_t>(kRaceInputCount), sizeof(RaceOutcome))));
  filled_.assign(outcomes_ != nullptr ? static_cast<size_t>(kPaceSets) : 0, 0);
}

const RaceOutcome* RaceTable::Find(const RaceInputs& in) const {
  const int32_t index = RaceInputIndex(in);
  if (index < 0 || outcomes_ == nullptr) return nullptr;
  RaceOutcome& entry = outcomes_[static_cast<size_t>(index)];
  const auto set = static_cast<size_t>(index / kOrderedPairs);
  if (state_ != nullptr) {
    if (state_[set].load(std::memory_order_acquire) == kFilled) return &entry;
    // Not filled yet: the race alone costs a tenth of its set, and the
    // fillers get to the set in their turn.
    alone_ = RaceOutcomeOf(in);
    // The next lookup of an unfilled set overwrites alone_, so the caller must be done with this
    // result, or have copied it, before then.
    return &alone_;
  }
  // frames 0 marks an entry not run yet. With singlesBeforeWhole_ at 2, the first two misses in a
  // set run alone and the third fills all thirty.
  if (!filled_.empty() && filled_[set] != kAllFilled && entry.frames == 0) {
    if (filled_[set] < singlesBeforeWhole_) {
      entry = RaceOutcomeOf(in);
      ++filled_[set];
    } else {
      FillPaceSet(static_cast<int32_t>(set), &outcomes_[set * kOrderedPairs]);
      filled_[set] = kAllFilled;
    }
  }
  return &entry;
}

}  // namespace tavlo
