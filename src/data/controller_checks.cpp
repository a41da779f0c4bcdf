// The controller settings checks, and the giving target they share with the
// controller.
#include "data/controller_checks.h"

#include <cstdint>

#include "data/checked.h"
#include "data/random.h"

namespace tavlo {

int32_t GiveTarget(const Settings& s) {
  const int64_t product = int64_t{s.payoutPercent} * s.takeTarget;
  return ClampToInt32(static_cast<int64_t>(RoundHalfEven(static_cast<double>(product) / 100.0)));
}

std::vector<std::string> ControllerSettingsProblems(const Settings& s) {
  std::vector<std::string> why;
  auto num = [](int64_t v) { return std::to_string(v); };
  // The taking phase ends once the credits have fallen by takeTarget: at
  // once when that is nothing.
  if (s.takeTarget <= 0) {
    why.push_back("takeTarget is " + num(s.takeTarget) +
                  ": the taking phase would end at every update");
    return why;  // the other two are judged against a working target
  }
  // The giving phase's target is payoutPercent of takeTarget. Nothing is a
  // house that never gives back (the phase ends at its first update); below
  // nothing, that phase would "give" by taking.
  const int64_t giveTarget = GiveTarget(s);
  if (s.payoutPercent < 0)
    why.push_back("payoutPercent is " + num(s.payoutPercent) +
                  ": the giving phase's target would be " + num(giveTarget) +
                  ", so it would end at every update");
  // What the giving phase may pay is its target plus the margin: a margin
  // below minus the target leaves no win it may pay.
  else if (giveTarget > 0 && int64_t{s.giveMargin} < -giveTarget)
    why.push_back("giveMargin is " + num(s.giveMargin) + ": below -" + num(giveTarget) +
                  " (the giving phase's target), no win would ever be within what it may pay");
  return why;
}

}  // namespace tavlo
