// The preferences file: kept across a restart, a damaged one told once and
// replaced by the defaults, and the data files never touched by it.
#include "files/prefs.h"

#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "shell/controls.h"

namespace tavlo::test {
namespace {

TEST(Preferences, WhatIsWrittenIsReadBack) {
  Preferences p;
  p.volume = 30;
  p.muted = true;
  p.windowWidth = 1024;
  p.windowHeight = 700;
  p.windowPlaced = true;
  p.windowX = -20;
  p.windowY = 45;
  p.firstStartSeen = true;
  std::string error = "unset";
  EXPECT_EQ(ParsePreferences(FormatPreferences(p), &error), p);
  EXPECT_EQ(error, "");
  // A window never placed stays unplaced.
  EXPECT_EQ(ParsePreferences(FormatPreferences(Preferences{})), Preferences{});
}

TEST(Preferences, ADamagedTextGivesTheDefaultsAndSaysWhere) {
  const struct {
    const char* text;
    const char* why;  // a part of the message
  } cases[] = {
      {"volume=50\nwindow=100x100\n", "smaller than 320x240"},
      {"window=320x239\n", "smaller than 320x240"},
      {"volume=101\n", "volume"},
      {"volume=-1\n", "volume"},
      {"volume=5O\n", "volume"},
      {"muted=yes\n", "muted"},
      {"window=800\n", "window"},
      {"position=1;2\n", "position"},
      {"colour=red\n", "unknown key"},
      {"volume 50\n", "line 1"},
      {"# fine\n\nvolume=50\n\x01\x02\n", "line 4"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ParsePreferences(c.text, &error), Preferences{}) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
  // Comments, blank lines and Windows line ends are no damage.
  std::string error;
  const Preferences p = ParsePreferences("# x\r\n\r\nvolume=40\r\nwindow=320x240\r\n", &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(p.volume, 40);
  EXPECT_EQ(p.windowWidth, 320);
}

TEST(Preferences, KeptAcrossARestartBesideTheUntouchedDataFiles) {
  ScratchDir dir;
  const Bytes opt = SampleOpt();
  WriteFile(dir.File(kSettingsFileName), opt);
  TestGame first;
  const PreferencesLoad none = LoadPreferences(first.p, dir.path());
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.error, "");
  UsePreferences(first.g, none.prefs, !none.found);
  EXPECT_GT(first.g.controls.hintPasses, 0);  // a first start shows the hint
  first.g.controls.volume = 70;
  first.g.controls.muted = true;
  Preferences keep = PreferencesToKeep(first.g, none.prefs);
  keep.windowWidth = 800;
  keep.windowHeight = 600;
  ASSERT_EQ(SavePreferences(first.p, dir.path(), keep), "");

  TestGame second;
  const PreferencesLoad again = LoadPreferences(second.p, dir.path());
  EXPECT_TRUE(again.found);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.prefs, keep);
  UsePreferences(second.g, again.prefs, !again.found);
  EXPECT_EQ(second.g.controls.volume, 70);
  EXPECT_TRUE(second.g.controls.muted);
  EXPECT_EQ(second.g.controls.hintPasses, 0);
  EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), opt);  // its 528 bytes as they were
}

TEST(Preferences, ADamagedFileIsToldInOneLineWithTheDefaults) {
  ScratchDir dir;
  WriteFile(dir.File(kPrefsFileName), {'v', 'o', 'l', 'u', 'm', 'e', '=', '9', '9', '9'});
  TestGame t;
  const PreferencesLoad load = LoadPreferences(t.p, dir.path());
  EXPECT_TRUE(load.found);
  EXPECT_EQ(load.prefs, Preferences{});
  EXPECT_NE(load.error.find(dir.File(kPrefsFileName)), std::string::npos) << load.error;
  EXPECT_EQ(load.error.find('\n'), std::string::npos);
  // A file far too big to be ours is damaged too.
  WriteFile(dir.File(kPrefsFileName), Bytes(10000, '#'));
  EXPECT_NE(LoadPreferences(t.p, dir.path()).error, "");
}

}  // namespace
}  // namespace tavlo::test
