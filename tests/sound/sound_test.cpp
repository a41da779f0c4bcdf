/*
 * Loads small WAV entries from a pack built for the test, then reads the headless platform's list
 * of sound events to see what was played, looped or stopped. SoundPack makes the entries, and
 * SoundGame writes them, loads them and empties the event list, so that later events come from
 * PlaySoundCue alone. Tests of loading itself use PackGame directly, because they need the load
 * events or a special setup.
 */
#include <gtest/gtest.h>

#include "../pack/pack_fixture.h"

namespace tavlo::test {
namespace {

using Kind = HeadlessPlatform::SoundEvent::Kind;

// A pack with every sound of the bank except the ones named.
std::vector<PackInput> SoundPack(const std::vector<std::string>& without = {}) {
  std::vector<PackInput> entries;
  const auto& names = SoundEntryNames();
  // Slots are numbered from 1, so the name at index 0 is passed over.
  for (size_t i = 1; i < names.size(); ++i)
    if (std::find(without.begin(), without.end(), names[i]) == without.end())
      entries.push_back({names[i], MakeWav()});
  return entries;
}

// The device flag and the pack must both be in place before LoadSounds runs.
struct SoundGame : PackGame {
  explicit SoundGame(const std::vector<std::string>& without = {}, bool device = true) {
    t.p.audioDevice = device;
    WritePack(SoundPack(without));
    LoadSounds(t.g, SoundEntryNames());
    t.p.sounds.clear();  // keep only the cues
  }
};

TEST(LoadSounds, LoadsEverySlotFromThePackAndDeletesTheFiles) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  pg.WritePack(SoundPack());
  LoadSounds(pg.t.g, SoundEntryNames());
  EXPECT_TRUE(pg.t.g.sound.deviceOpen);
  EXPECT_EQ(pg.t.g.sound.slotCount, 21);
  for (int i = 1; i <= 21; ++i) {
    EXPECT_TRUE(pg.t.g.sound.loaded[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(pg.t.p.CountSounds(Kind::Load, i), 1) << i;
  }
  EXPECT_EQ(pg.TempFileCount(), 0);
  // Each of the 21 entries may move the bar by 20 to 50 steps, giving a total between 420 and
  // 1050.
  EXPECT_GE(pg.t.g.pack.loadProgress, 21 * 20);
  EXPECT_LE(pg.t.g.pack.loadProgress, 21 * 50);
}

TEST(LoadSounds, AnEmptyListMakesNoDeviceAndExtractsNothing) {
  // Both lists hold nothing from index 1 on: one has no names, the other only the unused first
  // one.
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    PackGame pg;
    pg.t.p.audioDevice = true;
    pg.WritePack(SoundPack());
    LoadSounds(pg.t.g, names);
    EXPECT_FALSE(pg.t.g.sound.deviceOpen);
    EXPECT_EQ(pg.t.g.sound.slotCount, 0);
    EXPECT_EQ(pg.t.g.pack.loadProgress, 0);
    PlaySoundCue(pg.t.g, 1, 0, 0);
    EXPECT_TRUE(pg.t.p.sounds.empty());
  }
}

// Without a device the game is silent, but the bar still runs through
// every extraction and no file is left behind.
TEST(LoadSounds, NoDeviceRunsSilent) {
  SoundGame sg({}, false);
  EXPECT_FALSE(sg.t.g.sound.deviceOpen);
  EXPECT_GE(sg.t.g.pack.loadProgress, 21 * 20);
  EXPECT_EQ(sg.TempFileCount(), 0);
  for (int id = 1; id <= 21; ++id) PlaySoundCue(sg.t.g, id, 0, 0);
  EXPECT_TRUE(sg.t.p.sounds.empty());
}

TEST(LoadSounds, AFailedLoadLeavesTheSlotEmptyAndNoFile) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  pg.WritePack(SoundPack());
  pg.t.p.FailCall(Call::LoadSound);
  LoadSounds(pg.t.g, SoundEntryNames());
  // The extracted file has to go even when the load it was meant for failed.
  EXPECT_EQ(pg.TempFileCount(), 0);
  PlaySoundCue(pg.t.g, Win, 0, 0);
  EXPECT_EQ(pg.t.p.CountSounds(Kind::Play, Win), 0);
}

TEST(PlaySoundCue, AMissingWinPlaysNothingAndTheRestStillPlay) {
  SoundGame sg({"win.wav"});
  EXPECT_FALSE(sg.t.g.sound.loaded[Win]);
  PlaySoundCue(sg.t.g, Win, 0, 0);
  // A third argument of -1 stops the slot, and a fourth of -1 loops it; 0 in both plays it once.
  PlaySoundCue(sg.t.g, HorseRun, -1, 0);
  PlaySoundCue(sg.t.g, Bite, 0, 0);
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Play, Win), 0);
  // A gap in the pack doesn't shift the other sounds: they keep the slots given by the list of
  // names.
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Stop, HorseRun), 1);
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Play, Bite), 1);
}

TEST(PlaySoundCue, PlaysRestartsLoopsAndStops) {
  SoundGame sg;
  // Staking twice on pair 1-2: the announcement restarts.
  PlaySoundCue(sg.t.g, 5, 0, 0);
  PlaySoundCue(sg.t.g, 5, 0, 0);
  PlaySoundCue(sg.t.g, HorseRun, 0, -1);
  PlaySoundCue(sg.t.g, HorseRun, -1, 0);
  PlaySoundCue(sg.t.g, Prepare, -1, -1);  // stop wins over loop
  // Fatal, because the loop below indexes five events.
  ASSERT_EQ(sg.t.p.sounds.size(), 5u);
  const struct {
    Kind kind;
    int slot;
    bool loop;
  } want[] = {{Kind::Play, 5, false},
              {Kind::Play, 5, false},
              {Kind::Play, HorseRun, true},
              {Kind::Stop, HorseRun, false},
              {Kind::Stop, Prepare, false}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sg.t.p.sounds[i].kind, want[i].kind);
    EXPECT_EQ(sg.t.p.sounds[i].slot, want[i].slot);
    EXPECT_EQ(sg.t.p.sounds[i].loop, want[i].loop);
  }
}

TEST(PlaySoundCue, IdsOutsideTheBankAreSilent) {
  SoundGame sg;
  // Slots run from 1 to 21, so 0 and 22 are the nearest ids outside. Playing and stopping are both
  // tried.
  for (int id : {0, -1, 22, 1000}) {
    PlaySoundCue(sg.t.g, id, 0, 0);
    PlaySoundCue(sg.t.g, id, -1, 0);
  }
  EXPECT_TRUE(sg.t.p.sounds.empty());
}

}  // namespace
}  // namespace tavlo::test
