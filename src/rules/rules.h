// The rules' whole state as one value: what the round cycle, betting, the
// outcome, the controller and the race own, and the settings and records
// they play by. No device in it, so a test makes a fresh one in one line.
#pragma once

#include "data/random.h"
#include "data/records.h"
#include "data/round_log.h"
#include "rules/accounts.h"
#include "rules/betting.h"
#include "rules/cycle.h"
#include "rules/marquee.h"
#include "rules/race.h"
#include "rules/round.h"
#include "rules/step.h"

namespace tavlo {

struct Rules {
  Settings settings;
  RoundRecord record;
  GameTableRecord table;
  Rng rng;
  RoundCycle cycle;
  Marquee marquee;
  Accounts accounts;
  BettingState betting;
  OutcomeState outcome;
  Controller controller;
  RaceState race;
  RoundLog roundLog;  // the current or last round, for the journal
  bool operator==(const Rules&) const = default;
};

}  // namespace tavlo
