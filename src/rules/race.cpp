// The race: six horses run out, round the turn and home; the chosen pair is
// steered to the front, and whatever two lead at the line are recorded and
// paid.
#include "rules/race.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "content/content.h"
#include "data/checked.h"
#include "data/random.h"
#include "rules/controller.h"
#include "rules/picture.h"
#include "rules/rules.h"

namespace tavlo {

namespace {

constexpr int32_t kLaneTop = 89;  // out-straight lane band
constexpr int32_t kLaneBottom = 190;
constexpr int32_t kCellWidth = 128;  // a horse's picture cell
constexpr int32_t kLaneGap = 22;
constexpr int32_t kFinishLineX = 120;

// A horse number used as an index: anything outside 1..6 reads entry 0,
// which is never a horse, so a bad number can't reach past the arrays.
inline size_t HorseSlot(int32_t h) { return h >= 1 && h <= 6 ? static_cast<size_t>(h) : 0; }

// Positions and paces are kept in 16 bits; results wrap as they always have.
inline int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }

// SortPaired's order for six tied-or-not keys depends only on how the keys
// compare, so each pattern is written as the rank of every horse's key
// among the distinct keys (0..5), read as a base-6 number. The table holds
// SortPaired's own result for every pattern, three bits a place, made once
// the first time ties turn up.
constexpr std::array<int32_t, 7> kPow6{0, 1, 6, 36, 216, 1296, 7776};
constexpr size_t kPatternCount = 46656;  // 6^6

// Kept out of line: built once, and inlined it would crowd the lookup.
[[gnu::noinline]] std::vector<uint32_t> MakeTieOrders() {
  std::vector<uint32_t> table(kPatternCount, 0);
  for (size_t index = 0; index < kPatternCount; ++index) {
    std::array<int32_t, 7> keys{};
    std::array<int32_t, 7> order{};
    uint32_t used = 0;
    size_t rest = index;
    for (size_t h = 1; h <= 6; ++h) {
      keys[h] = static_cast<int32_t>(rest % 6);
      order[h] = static_cast<int32_t>(h);
      used |= 1u << keys[h];
      rest /= 6;
    }
    if ((used & (used + 1)) != 0) continue;  // ranks with a gap never occur
    SortPaired(keys.data(), order.data(), 1, 6);
    uint32_t packed = 0;
    for (size_t k = 1; k <= 6; ++k) packed |= static_cast<uint32_t>(order[k]) << (3 * (k - 1));
    table[index] = packed;
  }
  return table;
}

// SortPaired's order for horses already in ascending order of position,
// ties included: the ranks of the keys name the pattern in the table.
void TiedOrder(const int32_t* horse, const int32_t* key, std::array<int32_t, 7>& order) {
  static const std::vector<uint32_t> tieOrders = MakeTieOrders();
  // Keys arrive ascending, so a key's rank is how many steps up came before.
  int32_t index = 0;
  int32_t rank = 0;
  for (size_t k = 1; k < 6; ++k) {
    rank += key[k] != key[k - 1] ? 1 : 0;
    index += rank * kPow6[static_cast<size_t>(horse[k])];
  }
  const uint32_t packed = tieOrders[static_cast<size_t>(index)];
  for (size_t k = 1; k <= 6; ++k) order[k] = static_cast<int32_t>((packed >> (3 * (k - 1))) & 7);
}

// Horses by position, in SortPaired's order. With no two keys equal there
// is only one ascending order, however it is found; with ties the pattern
// table gives SortPaired's.
void SortHorses(const std::array<int16_t, 7>& pos, std::array<int32_t, 7>& order) {
  // Positions change little from one frame to the next: last frame's order
  // usually still holds, and then it is the answer or at least sorted.
  // It is usable when it names each horse once: all entries within 0..7
  // and together exactly 1..6. Held in locals so that the usual outcome,
  // nothing to do, stores nothing.
  const auto o1 = static_cast<uint32_t>(order[1]), o2 = static_cast<uint32_t>(order[2]),
             o3 = static_cast<uint32_t>(order[3]), o4 = static_cast<uint32_t>(order[4]),
             o5 = static_cast<uint32_t>(order[5]), o6 = static_cast<uint32_t>(order[6]);
  const uint32_t any = o1 | o2 | o3 | o4 | o5 | o6;
  const uint32_t seen = (1u << (o1 & 7)) | (1u << (o2 & 7)) | (1u << (o3 & 7)) | (1u << (o4 & 7)) |
                        (1u << (o5 & 7)) | (1u << (o6 & 7));
  if (any < 8 && seen == 0x7E) {
    const int32_t k1 = pos[o1], k2 = pos[o2], k3 = pos[o3], k4 = pos[o4], k5 = pos[o5],
                  k6 = pos[o6];
    const bool ascending = (k1 < k2) & (k2 < k3) & (k3 < k4) & (k4 < k5) & (k5 < k6);
    if (ascending) return;
    const bool sorted = (k1 <= k2) & (k2 <= k3) & (k3 <= k4) & (k4 <= k5) & (k5 <= k6);
    if (sorted) {
      const int32_t horses[6] = {static_cast<int32_t>(o1), static_cast<int32_t>(o2),
                                 static_cast<int32_t>(o3), static_cast<int32_t>(o4),
                                 static_cast<int32_t>(o5), static_cast<int32_t>(o6)};
      const int32_t keys[6] = {k1, k2, k3, k4, k5, k6};
      TiedOrder(horses, keys, order);
      return;
    }
  }

  int32_t horse[6];
  int32_t key[6];
  // A sorting network over key * 8 + horse: ordered by key, the horse
  // number in the low three bits.
  int32_t v[6];
  for (size_t k = 0; k < 6; ++k) v[k] = pos[k + 1] * 8 + static_cast<int32_t>(k + 1);
  // In arithmetic rather than min and max, which the compiler may turn into
  // branches that the ever-changing positions mispredict. The packed values
  // are small enough that the difference can't overflow.
  auto exchange = [&v](size_t a, size_t b) {
    const int32_t d = v[b] - v[a];
    const int32_t swap = d & (d >> 31);  // d when v[b] < v[a], else 0
    v[a] += swap;
    v[b] -= swap;
  };
  exchange(0, 5);
  exchange(1, 3);
  exchange(2, 4);
  exchange(1, 2);
  exchange(3, 4);
  exchange(0, 3);
  exchange(2, 5);
  exchange(0, 1);
  exchange(2, 3);
  exchange(4, 5);
  exchange(1, 2);
  exchange(3, 4);
  bool tie = false;
  for (size_t k = 0; k < 6; ++k) {
    horse[k] = v[k] & 7;
    key[k] = v[k] >> 3;
  }
  for (size_t k = 0; k < 5; ++k) tie |= key[k] == key[k + 1];
  if (tie) {
    TiedOrder(horse, key, order);
    return;
  }
  for (size_t k = 0; k < 6; ++k) order[k + 1] = horse[k];
}

void StepPace(RaceState& r, size_t i) {
  if (r.horsePace[i] < r.horseTargetPace[i])
    r.horsePace[i] = Wrap16(r.horsePace[i] + (r.horseSurge[i] ? 3 : 1));
  if (r.horsePace[i] > r.horseTargetPace[i]) r.horsePace[i] = Wrap16(r.horsePace[i] - 2);
}

// The pace step comes round on every eleventh horse move, counted across
// the horses by one shared counter; a frame moves six horses, so at most
// one of them steps, and only its own move uses its pace.
void StepPaces(RaceState& r) {
  const int32_t c = r.paceStepCounter;
  const int32_t stepper = c >= 10 ? 1 : 11 - c;  // the horse whose move finds the counter at 10
  if (stepper <= 6) {
    StepPace(r, static_cast<size_t>(stepper));
    r.paceStepCounter = Wrap16(6 - stepper);
  } else {
    r.paceStepCounter = Wrap16(c + 6);
  }
}

// A field's seven entries side by side, one lane each, entry 0 in lane 0.
// The eighth lane reads whatever follows the field, so it is copied out of
// the whole state rather than the field alone, and is never looked at.
using Lanes = int16_t __attribute__((vector_size(16)));
static_assert(std::is_standard_layout_v<RaceState>);
static_assert(offsetof(RaceState, horseY) + sizeof(Lanes) <= sizeof(RaceState));
static_assert(offsetof(RaceState, horsePace) + sizeof(Lanes) <= sizeof(RaceState));

inline Lanes LanesAt(const RaceState& r, size_t offset) {
  Lanes v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&r) + offset, sizeof v);
  return v;
}

inline int16_t Clamp16(int32_t v) { return Wrap16(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// OutStraightTest on a valid index or entry 0. Only whether any other horse
// is in the way matters, not which, so all six are compared at once; a
// horse always passes its own test, so its lane is left out, and entry 0
// is not a horse.
LaneTest OutStraight(const RaceState& r, size_t h, OutStraightMode mode) {
  const int32_t x = r.horseX[h];
  const int32_t y = r.horseY[h];
  if (y < kLaneTop) return LaneTest::AboveBand;
  if (y > kLaneBottom) return LaneTest::BelowBand;
  if (y == kLaneTop || y == kLaneBottom) return LaneTest::OnEdge;

  // Inside the band y +- kLaneGap fits 16 bits; the x bounds are clamped,
  // which changes no comparison against a 16-bit position.
  const Lanes xs = LanesAt(r, offsetof(RaceState, horseX));
  const Lanes ys = LanesAt(r, offsetof(RaceState, horseY));
  Lanes hit;
  if (mode == OutStraightMode::BelowTest) {
    hit = (xs >= Clamp16(x - kCellWidth)) & (xs <= Clamp16(x + kCellWidth)) &
          (ys < Wrap16(y + kLaneGap));
  } else {
    hit = (ys >= Wrap16(y - kLaneGap)) & (ys <= Wrap16(y + kLaneGap)) &
          (xs <= Clamp16(x + kCellWidth - 1));
  }
  const Lanes lane{0, 1, 2, 3, 4, 5, 6, 7};
  const Lanes horses{0, -1, -1, -1, -1, -1, -1, 0};
  hit &= horses & (lane != static_cast<int16_t>(h));
  uint64_t words[2];
  std::memcpy(words, &hit, sizeof words);
  return (words[0] | words[1]) != 0 ? LaneTest::Fails : LaneTest::Passes;
}

// Whether any horse is on leg 1, all six compared at once: entries 0..3
// and 3..6 as two lanes of four, entry 0 left out.
using Quad = int32_t __attribute__((vector_size(16)));

bool AnyOnOutStraight(const RaceState& r) {
  Quad low;
  Quad high;
  std::memcpy(&low, &r.horseLeg[0], sizeof low);
  std::memcpy(&high, &r.horseLeg[3], sizeof high);
  const Quad horses{0, -1, -1, -1};
  const Quad hit = (horses & (low == 1)) | (high == 1);
  uint64_t words[2];
  std::memcpy(words, &hit, sizeof words);
  return (words[0] | words[1]) != 0;
}

void MoveHorse(RaceState& r, size_t i) {
  const int32_t pace = r.horsePace[i];
  switch (r.horseLeg[i]) {
    case 1: {
      r.horseX[i] = Wrap16(r.horseX[i] + pace);
      if (r.horseX[i] < 1001 || r.horseX[i] > 4199) break;
      const LaneTest below = OutStraight(r, i, OutStraightMode::BelowTest);
      if (below == LaneTest::Passes || below == LaneTest::AboveBand) {
        r.horseY[i] = Wrap16(r.horseY[i] + 1);
      } else if (below == LaneTest::BelowBand) {
        r.horseY[i] = Wrap16(r.horseY[i] - 1);
      } else if (below == LaneTest::Fails &&
                 OutStraight(r, i, OutStraightMode::AheadTest) == LaneTest::Passes) {
        r.horseX[i] = Wrap16(r.horseX[i] + 3);
      }
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      if (r.horseY[i] < 400 && r.horseX[i] < 4800) r.horseX[i] = Wrap16(r.horseX[i] + pace);
      if (r.horseY[i] > 600) r.horseX[i] = Wrap16(r.horseX[i] - pace);
      r.horseY[i] = Wrap16(r.horseY[i] + pace);
      break;
    case 8:
      r.horseX[i] = Wrap16(r.horseX[i] - pace);
      break;
    default:
      break;
  }
}

// MoveHorse for all six at once when none is on the out straight: each
// horse then moves by its own fields alone, so the order doesn't matter.
// Sums wrap in 16 bits like Wrap16, done unsigned so they may.
using ULanes = uint16_t __attribute__((vector_size(16)));

void MoveHorsesOffStraight(RaceState& r) {
  // Legs past 1..8 don't move; clamping keeps them apart in 16 bits.
  auto leg = [&r](size_t i) { return Wrap16(std::clamp(r.horseLeg[i], 0, 9)); };
  const Lanes legs{0, leg(1), leg(2), leg(3), leg(4), leg(5), leg(6), 0};
  const Lanes turn = (legs >= 2) & (legs <= 7);
  const Lanes home = legs == 8;

  const Lanes xs = LanesAt(r, offsetof(RaceState, horseX));
  const Lanes ys = LanesAt(r, offsetof(RaceState, horseY));
  const auto pace = reinterpret_cast<ULanes>(LanesAt(r, offsetof(RaceState, horsePace)));
  const Lanes ahead = turn & (ys < 400) & (xs < 4800);
  const Lanes back = (turn & (ys > 600)) | home;
  auto x = reinterpret_cast<ULanes>(xs);
  auto y = reinterpret_cast<ULanes>(ys);
  x += pace & reinterpret_cast<ULanes>(ahead);
  x -= pace & reinterpret_cast<ULanes>(back);
  y += pace & reinterpret_cast<ULanes>(turn);
  std::memcpy(r.horseX.data(), &x, sizeof r.horseX);
  std::memcpy(r.horseY.data(), &y, sizeof r.horseY);
}

// The home-straight horses and their lanes, in homeOrder's order. Legs and
// homeOrder stay put while the horses move, so one frame needs one list.
struct LaneList {
  std::array<uint8_t, 6> horse;
  std::array<int16_t, 6> lane;
  size_t count = 0;
  bool onceEach = true;  // no horse holds two lanes
};

LaneList HomeLanes(const RaceState& r, const std::array<int16_t, 7>& homeOrder) {
  LaneList list;
  uint32_t seen = 0;
  uint32_t twice = 0;
  for (size_t k = 1; k <= 6; ++k) {
    const size_t h = HorseSlot(homeOrder[k]);
    if (h == 0 || r.horseLeg[h] != 8) continue;
    twice |= seen & (1u << h);
    seen |= 1u << h;
    list.horse[list.count] = static_cast<uint8_t>(h);
    list.lane[list.count] = kLaneY[k];
    ++list.count;
  }
  list.onceEach = twice == 0;
  return list;
}

// Every horse on the home straight drifts one pixel toward the lane of its
// place in homeOrder.
void NudgeLanes(RaceState& r, const LaneList& list) {
  for (size_t n = 0; n < list.count; ++n) {
    int16_t& y = r.horseY[list.horse[n]];
    const int16_t lane = list.lane[n];
    y = Wrap16(y + (y < lane) - (y > lane));
  }
}

// Six nudges at once: up to six pixels toward the lane. Only a horse on the
// out straight looks at another's height mid-frame, and only the drawing
// shows it.
void NudgeLanesSixTimes(RaceState& r, const LaneList& list) {
  for (size_t n = 0; n < list.count; ++n) {
    int16_t& y = r.horseY[list.horse[n]];
    y = Wrap16(y + std::clamp(list.lane[n] - y, -6, 6));
  }
}

void SetTarget(RaceState& r, size_t i, int16_t target, bool surge) {
  r.horseTargetPace[i] = target;
  r.horseSurge[i] = surge;
}

void SteerHome(RaceState& r, const RoundCycle& c, const OutcomeState& o, size_t i) {
  const size_t first = HorseSlot(o.winFirst);
  const size_t second = HorseSlot(o.winSecond);
  const int32_t x = r.horseX[i];
  const int32_t horse = static_cast<int32_t>(i);

  if (x > r.horseX[first] + 250 || x > c.cameraX + 400) {
    SetTarget(r, i, 22, true);
  } else {
    SetTarget(r, i, 20, false);
  }
  if (x >= 3200) return;

  if (i == first) {
    if (r.orderByX[1] != horse) {
      SetTarget(r, i, 22, true);
    } else {
      SetTarget(r, i, 20, false);
    }
  } else if (i == second) {
    if (r.orderByX[1] == horse) {
      SetTarget(r, i, 18, false);
    } else if (r.orderByX[2] != horse) {
      SetTarget(r, i, 24, true);
    } else if (r.horseX[second] > r.horseX[first] + kCellWidth) {
      SetTarget(r, i, 25, true);
    } else {
      SetTarget(r, i, 20, false);
    }
  } else if (x < r.horseX[second] + kCellWidth || r.orderByX[1] == horse ||
             r.orderByX[2] == horse) {
    SetTarget(r, i, 18, false);
  } else if (r.orderByX[3] == horse) {
    SetTarget(r, i, 20, false);
  } else {
    SetTarget(r, i, 22, true);
  }
}

// The finish's changes to the race and the camera: the two leaders become
// winFirst and winSecond, smaller first, and the view rests on the finish.
void FinishRaceState(RaceState& r, RoundCycle& c, OutcomeState& o) {
  const int32_t a = r.orderByX[1];
  const int32_t b = r.orderByX[2];
  o.winFirst = Wrap16(std::min(a, b));
  o.winSecond = Wrap16(std::max(a, b));
  c.cameraX = 0;
  c.roundState = RoundState::Finished;
  r.strideCounter = 0;
}

// Returns true when the race finished on this tick.
bool StrideTick(RaceState& r, RoundCycle& c, OutcomeState& o) {
  for (size_t i = 1; i <= 6; ++i) {
    r.horseColumnX[i] = r.horseColumnX[i] >= 384 ? Wrap16(0) : Wrap16(r.horseColumnX[i] + 128);

    const int32_t x = r.horseX[i];
    const int32_t y = r.horseY[i];
    switch (r.horseLeg[i]) {
      case 1:
        if (x >= 4000) {
          r.horseTargetPace[i] = 5;
        } else if (x < c.cameraX - 100) {
          SetTarget(r, i, 20, true);
        } else {
          SetTarget(r, i, 15, false);
        }
        if (x >= 4700) {
          r.horseLeg[i] = 2;
          r.horseFrameY[i] = 88;
        }
        break;
      case 2:
        if (x >= 4800) {
          r.horseLeg[i] = 3;
          r.horseFrameY[i] = 176;
        }
        break;
      case 3:
        if (y >= 200) {
          r.horseLeg[i] = 4;
          r.horseFrameY[i] = 264;
        }
        break;
      case 4:
        if (y >= 300) {
          r.horseLeg[i] = 5;
          r.horseFrameY[i] = 352;
        }
        break;
      case 5:
        if (y >= 600) {
          r.horseLeg[i] = 6;
          r.horseFrameY[i] = 440;
        }
        break;
      case 6:
        if (y >= 700) {
          r.horseLeg[i] = 7;
          r.horseFrameY[i] = 528;
        }
        break;
      case 7:
        // Until the camera has written homeOrder the horse has no lane and waits.
        for (size_t k = 1; k <= 6; ++k) {
          if (HorseSlot(c.homeOrder[k]) == i) {
            if (y >= kLaneY[k]) {
              r.horseLeg[i] = 8;
              r.horseFrameY[i] = 616;
            }
            break;
          }
        }
        break;
      case 8:
        SteerHome(r, c, o, i);
        if (r.horseX[HorseSlot(r.orderByX[1])] <= kFinishLineX) {
          FinishRaceState(r, c, o);
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

constexpr int32_t kHomeLeg = 8;
constexpr int16_t kDrivenPace = 22;

}  // namespace

HorseSprite HorseSpriteOf(const RaceState& r, int32_t h) {
  HorseSprite s;
  s.horse = Wrap16(h);
  if (h < 1 || h > 6) return s;
  const auto k = static_cast<size_t>(h);
  s.x = r.horseX[k];
  s.y = r.horseY[k];
  s.columnX = r.horseColumnX[k];
  s.frameY = r.horseFrameY[k];
  s.driven = r.horseLeg[k] == kHomeLeg && r.horseTargetPace[k] >= kDrivenPace;
  return s;
}

void NoteGate(const RaceState& r, RacePicture& p) {
  p.gate = true;
  p.count = 6;
  for (size_t k = 6; k >= 1; --k) {
    HorseSprite& s = p.sprites[6 - k];
    s = HorseSprite{};
    s.horse = static_cast<int16_t>(k);
    s.x = content::kGate[k].x;
    s.y = content::kGate[k].y;
    s.columnX = r.horseColumnX[k];
    s.frameY = r.horseFrameY[k];
  }
}

namespace {

// One frame; each horse is noted in `picture` as it is placed, when there
// is one. True when the race finished in it.
bool RaceFrame(RaceState& r, RoundCycle& c, OutcomeState& o, RacePicture* picture) {
  SortHorses(r.horseX, r.orderByX);
  SortHorses(r.horseY, r.orderByY);

  const bool draw = picture != nullptr;
  if (draw) {
    picture->gate = false;
    picture->count = 0;
  }
  if (c.cameraX < 496 && c.cameraY <= 0) {
    if (draw) NoteGate(r, *picture);
  } else {
    LaneList lanes;
    if (c.racePhase >= RacePhase::DropToStraight) lanes = HomeLanes(r, c.homeOrder);
    const bool outStraight = AnyOnOutStraight(r);
    StepPaces(r);
    if (draw || outStraight || !lanes.onceEach) {
      for (size_t i = 1; i <= 6; ++i) {
        MoveHorse(r, i);
        NudgeLanes(r, lanes);
        if (draw)
          picture->sprites[static_cast<size_t>(picture->count++)] = HorseSpriteOf(r, r.orderByY[i]);
      }
    } else {
      MoveHorsesOffStraight(r);
      NudgeLanesSixTimes(r, lanes);
    }
  }

  if (r.strideCounter >= 2) {
    if (StrideTick(r, c, o)) return true;
    r.strideCounter = 0;
  } else {
    ++r.strideCounter;
  }
  return false;
}

}  // namespace

void RunRaceFrame(Rules& g, Effects& fx, RacePicture* picture) {
  if (RaceFrame(g.race, g.cycle, g.outcome, picture)) RecordRaceResult(g, fx);
}

bool StepRaceFrame(RaceState& r, RoundCycle& c, OutcomeState& o) {
  return RaceFrame(r, c, o, nullptr);
}

void RecordRaceResult(Rules& g, Effects& fx) {
  RoundRecord& rec = g.record;
  const int32_t pair = PairIndexOf(g.outcome.winFirst, g.outcome.winSecond);
  rec.lastWinningPair = pair;
  const size_t p = static_cast<size_t>(pair);  // 0..15; entry 0 is never staked

  for (size_t group = 0; group < 3; ++group) {
    const size_t base = group * 5;
    for (size_t e = 5; e >= 2; --e) rec.resultHistory[base + e] = rec.resultHistory[base + e - 1];
  }
  rec.resultHistory[1] = g.outcome.winFirst;
  rec.resultHistory[6] = g.outcome.winSecond;
  rec.resultHistory[11] = rec.lastOdds[p];

  fx.Sound(SoundId::HorseRun, CueAction::Stop);
  if (rec.lastBets[p] > 0) {
    // A large stake on long odds must not wrap round to a loss.
    g.accounts.roundWin = MulClamped(rec.lastBets[p], rec.lastOdds[p]);
    fx.Sound(SoundId::Win, CueAction::Play);
  }
  // The controller as the win's payment will leave it, so that the journal
  // holds the round whole at its finish.
  RoundLog& log = g.roundLog;
  log.finished = true;
  log.recordedPair = pair;
  log.roundWin = g.accounts.roundWin;
  log.after = g.controller;
  const int32_t paid = g.accounts.roundWin > 0 ? AddClamped(g.accounts.credits, g.accounts.roundWin)
                                               : g.accounts.credits;
  UpdatePayoutController(log.after, paid, g.settings.takeTarget);
  fx.RaceFinished();
}

int32_t PairIndexOf(int16_t first, int16_t second) {
  if (first < 1 || first > 5 || second <= first || second > 6) return 0;
  // Pairs run 1-6, 1-5, ... 1-2, 2-6, ...: row `first` starts after the
  // (6 - r) pairs of every earlier row r, and counts down from 6.
  int32_t index = 0;
  for (int32_t row = 1; row < first; ++row) index += 6 - row;
  return index + (6 - second) + 1;
}

LaneTest OutStraightTest(const RaceState& r, int32_t horse, OutStraightMode mode) {
  return OutStraight(r, HorseSlot(horse), mode);
}

}  // namespace tavlo
