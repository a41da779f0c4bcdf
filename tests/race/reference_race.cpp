// The race and its camera, one rule after the other in the order the game
// applies them, with no shortcuts: every frame sorts afresh, every horse
// moves on its own, and the out-straight tests look at each other horse.
#include "race/reference_race.h"

#include "content/content.h"
#include "data/random.h"
#include "data/records.h"

namespace tavlo::reference {

namespace {

// RaceFrame and CameraStep compare these by order as well as by name: the lane nudges start at
// DropToStraight and run in every later phase, so the values must keep rising along the course.
enum Phase : int32_t {
  PanToGate = 0,
  FollowOut = 1,
  TurnPan = 2,
  FollowTurn = 3,
  DropToStraight = 4,
  FollowHome = 5,
  Arrived = 6
};

using content::kGate;
// Indexed by place in homeOrder, with entry 0 unused. Place 6 takes 770, above place 1 at 814, so
// the y values do not rise with the index.
constexpr int16_t kLaneY[7] = {0, 814, 858, 902, 946, 990, 770};

// Knows pairs with the smaller number first, so callers must sort the two horses: (3, 6) gives 10,
// while (6, 3) gives 0.
int32_t RefPairIndexOf(int32_t first, int32_t second) {
  static const int32_t kPairs[16][2] = {{0, 0}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},
                                        {2, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 6}, {3, 5},
                                        {3, 4}, {4, 6}, {4, 5}, {5, 6}};
  for (int32_t k = 1; k <= 15; ++k)
    if (kPairs[k][0] == first && kPairs[k][1] == second) return k;
  return 0;
}

// Results: 0 the test fails, 1 it passes, 2 above the band, 3 below it,
// 4 on its edge.
int32_t BelowTest(const RefRace& r, int32_t horse) {
  const int32_t y = r.horseY[horse];
  if (y < 89) return 2;
  if (y > 190) return 3;
  if (y == 89 || y == 190) return 4;
  for (int32_t j = 1; j <= 6; ++j) {
    if (j == horse) continue;
    // Near means at most 128 apart in x, both ends included. The y comparison after it is
    // one-sided: from y 120, a near horse at 141 or at 50 fails the test, and one at 142 does not.
    const bool near = !(r.horseX[horse] > r.horseX[j] + 128 || r.horseX[horse] < r.horseX[j] - 128);
    if (near && r.horseY[j] < r.horseY[horse] + 22) return 0;
  }
  return 1;
}

// The same test with the axes swapped: rows at most 22 apart count as near, and such a horse must
// be at least 128 further on. RaceFrame asks only after BelowTest gave 0, when y is already
// strictly inside the band.
int32_t AheadTest(const RefRace& r, int32_t horse) {
  const int32_t y = r.horseY[horse];
  if (y < 89) return 2;
  if (y > 190) return 3;
  if (y == 89 || y == 190) return 4;
  for (int32_t j = 1; j <= 6; ++j) {
    if (j == horse) continue;
    const bool near = !(r.horseY[horse] > r.horseY[j] + 22 || r.horseY[horse] < r.horseY[j] - 22);
    if (near && r.horseX[j] < r.horseX[horse] + 128) return 0;
  }
  return 1;
}

// Changes only the goal. The pace itself follows in RaceFrame's pace step, where a surge of -1
// makes increases 3 instead of 1.
void SetTarget(RefRace& r, int32_t i, int32_t target, int32_t surge) {
  r.horseTargetPace[i] = static_cast<int16_t>(target);
  r.horseSurge[i] = static_cast<int16_t>(surge);
}

// The horses run towards x 0 here, so a larger x means further behind. Below 3200 every placing
// branch sets a target and replaces the catch-up result; from 3200 up the catch-up result stands.
void Steer(RefRace& r, int32_t i) {
  const int32_t first = r.winFirst;
  const int32_t second = r.winSecond;
  // Catch-up rule.
  if (r.horseX[i] > r.horseX[first] + 250 || r.horseX[i] > r.cameraX + 400) {
    SetTarget(r, i, 22, -1);
  } else {
    SetTarget(r, i, 20, 0);
  }
  // Placing rules.
  if (r.horseX[i] >= 3200) return;
  if (i == first) {
    if (r.orderByX[1] != i) {
      SetTarget(r, i, 22, -1);
    } else {
      SetTarget(r, i, 20, 0);
    }
  } else if (i == second) {
    // The second horse is held back at 18 while it leads, and hurried while it is out of second
    // place or more than 128 behind the first.
    if (r.orderByX[1] == i) {
      SetTarget(r, i, 18, 0);
    } else if (r.orderByX[2] != i) {
      SetTarget(r, i, 24, -1);
    } else if (r.horseX[second] > r.horseX[first] + 128) {
      SetTarget(r, i, 25, -1);
    } else {
      SetTarget(r, i, 20, 0);
    }
  } else {
    // Holds back each other horse that is ahead of the second horse or less than 128 behind it, as
    // well as one in the front two.
    if (r.horseX[i] < r.horseX[second] + 128 || r.orderByX[1] == i || r.orderByX[2] == i) {
      SetTarget(r, i, 18, 0);
    } else if (r.orderByX[3] == i) {
      SetTarget(r, i, 20, 0);
    } else {
      SetTarget(r, i, 22, -1);
    }
  }
}

// Replaces the chosen horses with the two actually in front, smaller number first as
// RefPairIndexOf needs: 6 ahead of 3 is stored as 3 and 6, pair 10.
void Finish(RefRace& r) {
  const int32_t a = r.orderByX[1];
  const int32_t b = r.orderByX[2];
  r.winFirst = static_cast<int16_t>(a < b ? a : b);
  r.winSecond = static_cast<int16_t>(a < b ? b : a);
  r.lastWinningPair = RefPairIndexOf(r.winFirst, r.winSecond);
  r.cameraX = 0;
  r.finished = true;
  r.strideCounter = 0;
}

// True when the race finished during the tick.
bool StrideTick(RefRace& r) {
  for (int32_t i = 1; i <= 6; ++i) {
    if (r.horseColumnX[i] >= 384) {
      r.horseColumnX[i] = 0;
    } else {
      r.horseColumnX[i] = static_cast<int16_t>(r.horseColumnX[i] + 128);
    }
    const int32_t x = r.horseX[i];
    const int32_t y = r.horseY[i];
    // The leg is read once, so a horse passes at most one leg per tick even if it already meets
    // the next limit. The frame row is 88 times the leg less one.
    const int32_t leg = r.horseLeg[i];
    if (leg == 1) {
      if (x >= 4000) {
        r.horseTargetPace[i] = 5;
      } else if (x < r.cameraX - 100) {
        SetTarget(r, i, 20, -1);
      } else {
        SetTarget(r, i, 15, 0);
      }
      if (x >= 4700) {
        r.horseLeg[i] = 2;
        r.horseFrameY[i] = 88;
      }
    } else if (leg == 2) {
      if (x >= 4800) {
        r.horseLeg[i] = 3;
        r.horseFrameY[i] = 176;
      }
    } else if (leg == 3) {
      if (y >= 200) {
        r.horseLeg[i] = 4;
        r.horseFrameY[i] = 264;
      }
    } else if (leg == 4) {
      if (y >= 300) {
        r.horseLeg[i] = 5;
        r.horseFrameY[i] = 352;
      }
    } else if (leg == 5) {
      if (y >= 600) {
        r.horseLeg[i] = 6;
        r.horseFrameY[i] = 440;
      }
    } else if (leg == 6) {
      if (y >= 700) {
        r.horseLeg[i] = 7;
        r.horseFrameY[i] = 528;
      }
    } else if (leg == 7) {
      // homeOrder holds zeros until the camera fills it in TurnPan, and until then no horse can
      // match and leave leg 7.
      for (int32_t k = 1; k <= 6; ++k) {
        if (r.homeOrder[k] == i && y >= kLaneY[k]) {
          r.horseLeg[i] = 8;
          r.horseFrameY[i] = 616;
        }
      }
    } else if (leg == 8) {
      Steer(r, i);
      // The order is from the start of the frame but x is from after the movement. Finishing
      // returns at once, so horses with higher numbers miss this tick.
      if (r.horseX[r.orderByX[1]] <= 120) {
        Finish(r);
        return true;
      }
    }
  }
  return false;
}

void CameraStep(RefRace& r) {
  switch (r.racePhase) {
    case PanToGate:
      r.cameraX += r.cameraSpeed;
      // From 0 at speed 20 the camera reaches 500 on frame 25, so the horses first move on frame
      // 26.
      if (r.cameraX > 496) {
        r.cameraSpeed = 15;
        r.racePhase = FollowOut;
      }
      break;
    case FollowOut: {
      const int32_t lead = r.orderByX[6];
      // The camera only ever moves forward here, staying put if the leader is less than 300 ahead
      // of it.
      if (r.cameraX < r.horseX[lead] - 300) r.cameraX = r.horseX[lead] - 300;
      if (r.cameraX >= 4141) r.racePhase = TurnPan;
      break;
    }
    case TurnPan:
      r.cameraX += r.cameraSpeed;
      if (r.cameraX > 4450) r.cameraY += r.cameraSpeed;
      if (r.cameraX >= 4600) {
        // Place 1 goes to the horse with the largest y. The order is taken again when FollowTurn
        // ends, since horses may have passed each other in the turn.
        for (int32_t k = 1; k <= 6; ++k) r.homeOrder[k] = static_cast<int16_t>(r.orderByY[7 - k]);
        r.cameraX = 4600;
        r.cameraSpeed = 5;
        r.racePhase = FollowTurn;
      } else if (r.cameraSpeed > 5) {
        r.cameraSpeed -= 1;
      }
      break;
    case FollowTurn: {
      const int32_t low = r.orderByY[6];
      if (r.cameraY < r.horseY[low] - 200) r.cameraY = r.horseY[low] - 200;
      if (r.cameraY >= 600) {
        for (int32_t k = 1; k <= 6; ++k) r.homeOrder[k] = static_cast<int16_t>(r.orderByY[7 - k]);
        r.cameraSpeed = 5;
        r.racePhase = DropToStraight;
      }
      break;
    }
    case DropToStraight:
      r.cameraX -= r.cameraSpeed;
      r.cameraY += r.cameraSpeed;
      if (r.cameraY >= 740) {
        r.cameraY = 740;
        r.cameraSpeed = 25;
        r.racePhase = FollowHome;
      }
      break;
    case FollowHome:
      if (r.cameraX > 4140) {
        r.cameraX -= r.cameraSpeed;
      } else {
        const int32_t lead = r.orderByX[1];
        if (r.horseX[lead] - 100 < r.cameraX) r.cameraX = r.horseX[lead] - 100;
      }
      if (r.cameraX <= 0) {
        r.cameraX = 0;
        r.racePhase = Arrived;
      }
      break;
    default:
      break;
  }
}

void RaceFrame(RefRace& r) {
  // 1. Ordering, afresh from 1..6 every frame.
  int32_t keysX[7];
  int32_t keysY[7];
  // Restarting from 1..6 makes the order of equal keys independent of the previous frame.
  for (int32_t k = 1; k <= 6; ++k) {
    r.orderByX[k] = k;
    r.orderByY[k] = k;
    keysX[k] = r.horseX[k];
    keysY[k] = r.horseY[k];
  }
  SortPaired(keysX, r.orderByX.data(), 1, 6);
  SortPaired(keysY, r.orderByY.data(), 1, 6);

  // 2. Gate phase: nothing moves.
  const bool atGate = r.cameraX < 496 && r.cameraY <= 0;

  // 3. Running: one pass per horse.
  if (!atGate) {
    for (int32_t i = 1; i <= 6; ++i) {
      // 3.1 Pace step.
      if (r.paceStepCounter >= 10) {
        if (r.horsePace[i] < r.horseTargetPace[i]) {
          const int32_t up = r.horseSurge[i] == -1 ? 3 : 1;
          r.horsePace[i] = static_cast<int16_t>(r.horsePace[i] + up);
        }
        // Not an else: a surge that overshoots is cut back in the same turn. With target 22, pace
        // 20 goes to 23 and then 21.
        if (r.horsePace[i] > r.horseTargetPace[i])
          r.horsePace[i] = static_cast<int16_t>(r.horsePace[i] - 2);
        r.paceStepCounter = 0;
      } else {
        r.paceStepCounter = static_cast<int16_t>(r.paceStepCounter + 1);
      }

      // 3.2 Movement.
      const int32_t pace = r.horsePace[i];
      const int32_t leg = r.horseLeg[i];
      if (leg == 1) {
        r.horseX[i] = static_cast<int16_t>(r.horseX[i] + pace);
        if (r.horseX[i] >= 1001 && r.horseX[i] <= 4199) {
          const int32_t below = BelowTest(r, i);
          // Result 4 matches no branch, so a horse that reaches y 89 or 190 keeps that row for the
          // rest of leg 1.
          if (below == 1 || below == 2) {
            r.horseY[i] = static_cast<int16_t>(r.horseY[i] + 1);
          } else if (below == 3) {
            r.horseY[i] = static_cast<int16_t>(r.horseY[i] - 1);
          } else if (below == 0) {
            if (AheadTest(r, i) == 1) r.horseX[i] = static_cast<int16_t>(r.horseX[i] + 3);
          }
        }
      } else if (leg >= 2 && leg <= 7) {
        // Both x tests must read y before it grows below. Between 400 and 600 the horse moves in y
        // alone.
        if (r.horseY[i] < 400 && r.horseX[i] < 4800)
          r.horseX[i] = static_cast<int16_t>(r.horseX[i] + pace);
        if (r.horseY[i] > 600) r.horseX[i] = static_cast<int16_t>(r.horseX[i] - pace);
        r.horseY[i] = static_cast<int16_t>(r.horseY[i] + pace);
      } else if (leg == 8) {
        r.horseX[i] = static_cast<int16_t>(r.horseX[i] - pace);
      }

      // 3.3 Lane nudges.
      if (r.racePhase >= DropToStraight) {
        // This sits inside the pass per horse, so it runs six times a frame: a horse at y 820
        // bound for 814 arrives within one frame.
        for (int32_t k = 1; k <= 6; ++k) {
          const int32_t h = r.homeOrder[k];
          if (h < 1 || h > 6 || r.horseLeg[h] != 8) continue;
          if (r.horseY[h] < kLaneY[k]) {
            r.horseY[h] = static_cast<int16_t>(r.horseY[h] + 1);
          } else if (r.horseY[h] > kLaneY[k]) {
            r.horseY[h] = static_cast<int16_t>(r.horseY[h] - 1);
          }
        }
      }
    }
  }

  // 4. Stride clock.
  if (r.strideCounter >= 2) {
    if (StrideTick(r)) return;
    r.strideCounter = 0;
  } else {
    r.strideCounter += 1;
  }
}

}  // namespace

// The camera, counters and homeOrder keep the defaults of RefRace. Paces 4 and 5 share the
// starting column 384.
RefRace StartRefRace(const std::array<int16_t, 7>& paces, int16_t winFirst, int16_t winSecond) {
  RefRace r;
  for (int32_t h = 1; h <= 6; ++h) {
    r.horseX[h] = kGate[h].x;
    r.horseY[h] = kGate[h].y;
    r.horsePace[h] = paces[h];
    r.horseTargetPace[h] = 15;
    r.horseSurge[h] = 0;
    r.horseLeg[h] = 1;
    r.horseFrameY[h] = 0;
    if (paces[h] == 1) {
      r.horseColumnX[h] = 0;
    } else if (paces[h] == 2) {
      r.horseColumnX[h] = 128;
    } else if (paces[h] == 3) {
      r.horseColumnX[h] = 256;
    } else {
      r.horseColumnX[h] = 384;
    }
  }
  r.winFirst = winFirst;
  r.winSecond = winSecond;
  return r;
}

// The camera step also follows the finishing frame. In FollowHome, the camera that Finish put at 0
// then enters Arrived. Later calls change nothing.
void RefRaceFrame(RefRace& r) {
  if (r.finished) return;
  RaceFrame(r);
  CameraStep(r);
}

// The count includes the finishing frame. A race already finished on entry gives 1, and a limit of
// zero gives -1.
int32_t RunRefRace(RefRace& r, int32_t limit) {
  for (int32_t frames = 1; frames <= limit; ++frames) {
    RefRaceFrame(r);
    if (r.finished) return frames;
  }
  return -1;
}

}  // namespace tavlo::reference
