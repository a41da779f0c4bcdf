#include <algorithm>
#include <limits>

#include "data/file_codec.h"
#include "game/game.h"

namespace tavlo {

namespace {

constexpr int32_t kStartingCredits = 10000;

// Values from the file may be anything; out-of-range results stick at the
// ends of the 32-bit range instead of wrapping.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void DeriveController(Game& g) {
  Controller& c = g.controller;
  int64_t credits = g.accounts.credits;
  if (c.givingPhase != 0) {
    c.giveBase = Clamp32(credits - c.givenSoFar);
  } else {
    c.takeBase = Clamp32(int64_t{c.takenSoFar} + credits);
  }
  int64_t product = int64_t{g.settings.payoutPercent} * g.settings.takeTarget;
  c.giveTarget = Clamp32(static_cast<int64_t>(RoundHalfEven(static_cast<double>(product) / 100.0)));
}

}  // namespace

bool LoadPersistentData(Game& g) {
  g.persist.dataLoaded = false;
  g.persist.loadError.clear();
  if (!ReadGameTable(g)) return false;
  g.accounts.credits = kStartingCredits;
  if (!ReadSettingsFile(g)) return false;
  SetMarqueeText(g, TrimSpaces(g.settings.marqueeMessage));
  g.persist.dataLoaded = true;
  return true;
}

bool ReadSettingsFile(Game& g) {
  std::string path = DataFilePath(g, kSettingsFileName);
  std::vector<uint8_t> bytes;
  if (!g.platform->ReadWholeFile(path, bytes, kSettingsFileSize)) {
    g.persist.loadError =
        "The settings file " + path + " is missing or cannot be read. " + InitHint(g);
    return false;
  }
  if (bytes.size() < kSettingsFileSize) {
    // Playing on invented settings would overwrite the operator's file at exit.
    g.persist.loadError = "The settings file " + path + " is " + std::to_string(bytes.size()) +
                          " bytes long, shorter than the " + std::to_string(kSettingsFileSize) +
                          " bytes it must hold. " + InitHint(g, true);
    return false;
  }
  SettingsBytes full{};
  std::copy_n(bytes.begin(), kSettingsFileSize, full.begin());
  DecodeSettingsFile(full, g.platform->AnsiCodePage(), g.settings, g.record, g.controller);
  DeriveController(g);
  return true;
}

bool WriteSettingsFile(Game& g) {
  if (!g.persist.dataLoaded) return true;
  std::string path = DataFilePath(g, kSettingsFileName);
  SettingsBytes bytes =
      EncodeSettingsFile(g.platform->AnsiCodePage(), g.settings, g.record, g.controller);
  if (!g.platform->SaveFileAtomic(path, bytes.data(), bytes.size())) {
    g.platform->PrintError("Could not write " + path + "; the previous file is kept.");
    return false;
  }
  return true;
}

}  // namespace tavlo
