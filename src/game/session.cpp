// The persistent data and the start of a session of play.
#include "data/file_codec.h"
#include "game/checked.h"
#include "game/game.h"

namespace tavlo {

// Loads the game table and then the settings from the program folder, writes them back on request,
// and sets the starting figures of a session. The flag dataLoaded ties these together: it turns
// true only after both reads succeed, and until then the two saves write nothing yet return true,
// so files that failed to load are not overwritten. StartSession sets the credits before
// DeriveController, which computes from them.
bool LoadPersistentData(Game& g) {
  PersistState& ps = g.persist;
  FileService& files = g.platform.files;
  const std::string& folder = g.shell.programFolder;
  ps.dataLoaded = false;
  ps.loadError = ReadGameTable(files, folder, g.table);
  if (!ps.loadError.empty()) return false;
  ps.loadError = ReadSettingsFile(files, folder, g.platform.system.AnsiCodePage(), g.settings,
                                  g.record, g.controller);
  if (!ps.loadError.empty()) return false;
  SetMarqueeText(g, TrimSpaces(g.settings.marqueeMessage));
  ps.dataLoaded = true;
  return true;
}

namespace {

// Failures pile up in saveError, one per line, so a second failed save doesn't hide the first; a
// success clears nothing.
bool NoteSave(PersistState& ps, const std::string& failure) {
  if (failure.empty()) return true;
  if (!ps.saveError.empty()) ps.saveError += "\n";
  ps.saveError += failure;
  return false;
}

}  // namespace

bool SaveCreditsToTable(Game& g) {
  g.table.savedCredits = g.accounts.credits;
  if (!g.persist.dataLoaded) return true;
  return NoteSave(g.persist, WriteGameTable(g.platform.files, g.platform.system,
                                            g.shell.programFolder, g.table));
}

bool SaveSettingsFile(Game& g) {
  if (!g.persist.dataLoaded) return true;
  return NoteSave(
      g.persist,
      WriteSettingsFile(g.platform.files, g.platform.system, g.shell.programFolder,
                        g.platform.system.AnsiCodePage(), g.settings, g.record, g.controller));
}

void DeriveController(Game& g) {
  Controller& c = g.controller;
  const int32_t credits = g.accounts.credits;
  if (c.givingPhase) {
    c.giveBase = SubClamped(credits, c.givenSoFar);
  } else {
    c.takeBase = AddClamped(c.takenSoFar, credits);
  }
  // Multiplied in 64 bits before the division: 90 percent of a target of 250 is 22500 / 100 = 225.
  const int64_t product = int64_t{g.settings.payoutPercent} * g.settings.takeTarget;
  c.giveTarget =
      ClampToInt32(static_cast<int64_t>(RoundHalfEven(static_cast<double>(product) / 100.0)));
}

void StartSession(Game& g) {
  g.accounts.credits = kStartingCredits;
  DeriveController(g);
  MakeNewOdds(g);
  ResetRound(g);
}

}  // namespace tavlo
