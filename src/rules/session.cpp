// The start of a session of play.
#include "rules/session.h"

#include "rules/controller.h"
#include "rules/rules.h"

namespace tavlo {

void StartSession(Rules& r, Effects& fx) {
  r.accounts.credits = kStartingCredits;
  DeriveController(r.controller, r.accounts.credits, r.settings);
  MakeNewOdds(r);
  ResetRound(r, fx);
}

}  // namespace tavlo
