// A session recorded with --record and played back with --playback: the
// same frames, sound cues and files as the run that was recorded, with the
// default pack and with synthetic pictures; a recording that does not fit
// the start is refused with the reason, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "files/journal.h"
#include "pack/pack.h"
#include "shell/session_record.h"
#include "support/scripted_player.h"
#include "support/synthetic_sheets.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

// Rounds the recorded player plays; fewer where every frame is checked by
// the sanitizers.
#ifdef TAVLO_SANITIZED_BUILD
constexpr int32_t kRounds = 1;
#else
constexpr int32_t kRounds = 3;
#endif

struct Outcome {
  std::vector<uint64_t> frames;
  std::vector<std::string> sounds;
  std::map<std::string, std::vector<uint8_t>> files;
};

uint64_t Hash(const Surface& s) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t px : s.pixels) h = (h ^ px) * 1099511628211ull;
  return h;
}

// The folder as every run starts from it.
void FreshFolder(const ScratchDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::remove_all(e.path());
  WriteWorkingDataFiles(dir.path());
  std::filesystem::copy_file(TAVLO_BINARY_DIR "/game/TAVLO.dat", dir.File(kPackFileName));
}

// A run in the folder: recorded while the player plays its rounds, or
// played back from the recording with no one at the devices.
Outcome Play(const ScratchDir& dir, SessionRecording::Mode mode, const std::string& recording,
             bool synthetic, uint64_t seed) {
  SdlRasteriser pictures;
  HeadlessPlatform p;
  p.rasteriser = &pictures;
  p.audioDevice = true;
  p.programFolder = dir.path();
  Game g{p};
  g.shell.programFolder = dir.path();
  g.recording.mode = mode;
  g.recording.path = recording;
  SeedRandomWith(g.rules.rng, seed);
  Outcome run;
  EXPECT_TRUE(StartUp(g)) << g.persist.loadError;
  if (synthetic) UseSyntheticSheets(g);
  ScriptedPlayer player(kRounds);
  for (int32_t pass = 0; pass < 20000; ++pass) {
    if (mode == SessionRecording::Mode::Record) player.Before(p, g);
    if (!RunLoopPass(g)) break;
    run.frames.push_back(Hash(p.lastPresented));
  }
  ShutdownGame(g);
  for (const auto& e : p.sounds)
    run.sounds.push_back(std::to_string(e.frame) + ":" + std::to_string(static_cast<int>(e.kind)) +
                         ":" + std::to_string(e.slot));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    run.files[e.path().filename().string()] = ReadFile(e.path().string());
  return run;
}

TEST(SessionPlayback, GivesTheRecordedRunsFramesSoundsAndFiles) {
  for (const bool synthetic : {false, true}) {
    ScratchDir dir, elsewhere;
    const std::string recording = elsewhere.File("session.tavlorec");
    FreshFolder(dir);
    const Outcome recorded = Play(dir, SessionRecording::Mode::Record, recording, synthetic, 7);
    ASSERT_GT(recorded.frames.size(), 500u);
    ASSERT_TRUE(std::filesystem::exists(recording));
    FreshFolder(dir);
    // Another seed: the recording's random state is the one that counts.
    const Outcome played = Play(dir, SessionRecording::Mode::Playback, recording, synthetic, 99);
    EXPECT_EQ(played.frames, recorded.frames) << synthetic;
    EXPECT_EQ(played.sounds, recorded.sounds) << synthetic;
    EXPECT_EQ(played.files, recorded.files) << synthetic;
  }
}

TEST(SessionPlayback, ARecordingThatDoesNotFitIsRefusedWithTheReason) {
  ScratchDir dir, elsewhere;
  const std::string recording = elsewhere.File("session.tavlorec");
  FreshFolder(dir);
  Play(dir, SessionRecording::Mode::Record, recording, true, 7);
  const std::vector<uint8_t> good = ReadFile(recording);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool otherOpt;
    const char* reason;
  };
  std::vector<uint8_t> newer = good, cut = good;
  newer[8] = 2;
  cut.resize(cut.size() - 1);
  const Case cases[] = {
      {"not one", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false, "not a TAVLO"},
      {"newer", newer, false, "format version 2"},
      {"cut", cut, false, "cut short"},
      {"other settings", good, true, "another TAVLO.opt (they differ at byte 0)"},
  };
  for (const Case& c : cases) {
    FreshFolder(dir);
    if (c.otherOpt) {
      std::vector<uint8_t> opt = ReadFile(dir.File(kSettingsFileName));
      opt[0] ^= 1;
      WriteFile(dir.File(kSettingsFileName), opt);
    }
    WriteFile(recording, c.bytes);
    const std::vector<uint8_t> optBefore = ReadFile(dir.File(kSettingsFileName));
    HeadlessPlatform p;
    p.programFolder = dir.path();
    Game g{p};
    g.shell.programFolder = dir.path();
    g.recording.mode = SessionRecording::Mode::Playback;
    g.recording.path = recording;
    EXPECT_EQ(RunGame(g), kExitBadFiles) << c.name;
    EXPECT_NE(g.persist.loadError.find(c.reason), std::string::npos)
        << c.name << ": " << g.persist.loadError;
    EXPECT_EQ(ReadFile(dir.File(kSettingsFileName)), optBefore) << c.name;
  }
}

// A session kept as a fixture beside this file, with the files it left: it
// still plays back to the same files, so a change that alters what the
// rules make of recorded input shows here. TAVLO_RECORD_FIXTURES=1 makes
// them again.
TEST(SessionPlayback, TheRecordedFixtureStillLeavesItsFiles) {
  const std::string fixtures = TAVLO_SOURCE_DIR "/tests/shell/fixtures/";
  const std::string recording = fixtures + "three_rounds.tavlorec";
  ScratchDir dir;
  FreshFolder(dir);
  const char* names[] = {kSettingsFileName, kGameTableFileName};
  if (std::getenv("TAVLO_RECORD_FIXTURES")) {
    std::filesystem::create_directories(fixtures);
    ScriptedPlayer player(3);
    SdlRasteriser pictures;
    HeadlessPlatform p;
    p.rasteriser = &pictures;
    p.programFolder = dir.path();
    Game g{p};
    g.shell.programFolder = dir.path();
    g.recording.mode = SessionRecording::Mode::Record;
    g.recording.path = recording;
    SeedRandomWith(g.rules.rng, 2027);
    ASSERT_TRUE(StartUp(g));
    ASSERT_LT(PlayPasses(p, g, player, 20000), 20000);
    ShutdownGame(g);
    for (const char* name : names)
      WriteFile(fixtures + "three_rounds." + name, ReadFile(dir.File(name)));
    GTEST_SKIP() << "recorded " << recording;
  }
  const Outcome played = Play(dir, SessionRecording::Mode::Playback, recording, false, 1);
  ASSERT_GT(played.frames.size(), 500u);
  for (const char* name : names)
    EXPECT_EQ(played.files.at(name), ReadFile(fixtures + "three_rounds." + name)) << name;
  // Its three rounds are in the journal, each race the one its inputs give.
  JournalContents c;
  std::string error;
  HeadlessPlatform p;
  ASSERT_EQ(ReadJournal(p, JournalPath(dir.path()), c, error), JournalRead::Read);
  const std::vector<JournalRound> rounds = JournalRounds(c.records);
  ASSERT_EQ(rounds.size(), 3u);
  for (const JournalRound& r : rounds) {
    const RaceInputs in{r.log.paces, r.log.winFirst, r.log.winSecond};
    EXPECT_EQ(RecordedPair(RaceOutcomeOf(in)), r.log.recordedPair) << r.round;
  }
}

}  // namespace
}  // namespace tavlo::test
