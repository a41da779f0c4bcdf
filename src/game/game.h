// The whole game as one value: each member is owned by the part of the game
// that defines it. No globals, so a test builds a fresh game in one line.
#pragma once

#include "data/data.h"
#include "game/accounts.h"
#include "game/cycle.h"
#include "game/display.h"
#include "game/race.h"
#include "media/media.h"
#include "pack/pack.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace tavlo {

struct Game {
  Platform* platform = nullptr;  // not owned

  ShellState shell;
  MediaState media;
  Sheets sheets;
  SoundBank sound;
  InputState input;
  PackState pack;
  Settings settings;
  RoundRecord record;
  PersistState persist;
  GameTableRecord table;
  Rng rng;
  RoundCycle cycle;
  Marquee marquee;
  Accounts accounts;
  BettingState betting;
  OutcomeState outcome;
  Controller controller;
  RaceState race;

  explicit Game(Platform& p) : platform(&p) {}
};

}  // namespace tavlo
