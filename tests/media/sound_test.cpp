/*
 * Checks how the sound bank is loaded from a pack and how cues then reach the audio device, using
 * a headless platform that records load, play and stop events instead of making sound. A test
 * writes a pack, runs LoadSounds to fill the game's sound state, sends cues through PlaySoundCue
 * and compares the recorded events. Loading has to come first, since a cue is passed on or dropped
 * by what it left in that state. Slots run from 1 to 21, and index 0 of the name list stands for
 * no sound.
 */
#include <gtest/gtest.h>

#include "../pack/pack_fixture.h"

namespace tavlo::test {
namespace {

using Kind = HeadlessPlatform::SoundEvent::Kind;

// The platform slot a sound plays on.
int Slot(SoundId id) { return static_cast<int>(id); }

// A pack with every sound of the bank except the ones named.
std::vector<PackInput> SoundPack(const std::vector<std::string>& without = {}) {
  // A name in without gets no entry at all, so loading meets a missing sound rather than a damaged
  // one.
  std::vector<PackInput> entries;
  const auto& names = SoundEntryNames();
  for (size_t i = 1; i < names.size(); ++i)
    if (std::find(without.begin(), without.end(), names[i]) == without.end())
      entries.push_back({names[i], MakeWav()});
  return entries;
}

// Construction leaves a game whose bank is loaded and whose event list is empty. The device flag
// is set before LoadSounds because that call decides whether the device opens; clearing the events
// last lets the tests count cues from zero.
struct SoundGame : PackGame {
  explicit SoundGame(const std::vector<std::string>& without = {}, bool device = true) {
    t.p.audioDevice = device;
    WritePack(SoundPack(without));
    LoadSounds(t.g.sound, t.g.platform.audio, Pack(), SoundEntryNames());
    t.p.sounds.clear();  // keep only the cues
  }
};

TEST(LoadSounds, LoadsEverySlotFromThePackAndDeletesTheFiles) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  pg.WritePack(SoundPack());
  LoadSounds(pg.t.g.sound, pg.t.g.platform.audio, pg.Pack(), SoundEntryNames());
  EXPECT_TRUE(pg.t.g.sound.deviceOpen);
  EXPECT_EQ(pg.t.g.sound.slotCount, 21);
  for (int i = 1; i <= 21; ++i) {
    EXPECT_TRUE(pg.t.g.sound.loaded[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(pg.t.p.CountSounds(Kind::Load, i), 1) << i;
  }
  EXPECT_EQ(pg.TempFileCount(), 0);
  EXPECT_EQ(pg.extractions, 21);
}

TEST(LoadSounds, AnEmptyListMakesNoDeviceAndExtractsNothing) {
  // Two forms of an empty bank: no names whatever, and just the unused name at index 0. Both have
  // to give a slot count of 0, even though the pack holds every sound.
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    PackGame pg;
    pg.t.p.audioDevice = true;
    pg.WritePack(SoundPack());
    LoadSounds(pg.t.g.sound, pg.t.g.platform.audio, pg.Pack(), names);
    EXPECT_FALSE(pg.t.g.sound.deviceOpen);
    EXPECT_EQ(pg.t.g.sound.slotCount, 0);
    EXPECT_EQ(pg.extractions, 0);
    PlaySoundCue(pg.t.g.platform.audio, pg.t.g.sound, PairSound(1), CueAction::Play);
    EXPECT_TRUE(pg.t.p.sounds.empty());
  }
}

// Without a device the game is silent, but the bar still runs through
// every extraction and no file is left behind.
TEST(LoadSounds, NoDeviceRunsSilent) {
  SoundGame sg({}, false);
  EXPECT_FALSE(sg.t.g.sound.deviceOpen);
  EXPECT_EQ(sg.extractions, 21);
  EXPECT_EQ(sg.TempFileCount(), 0);
  // The cues cover the whole bank, so a slot that ignored the missing device would show up as an
  // event.
  for (int id = 1; id <= 21; ++id)
    PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, static_cast<SoundId>(id), CueAction::Play);
  EXPECT_TRUE(sg.t.p.sounds.empty());
}

TEST(LoadSounds, AFailedLoadLeavesTheSlotEmptyAndNoFile) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  pg.WritePack(SoundPack());
  // The pack is complete, so extraction works and the failure comes when the device is given the
  // file. The temporary file has to go on this path too.
  pg.t.faults.FailCall(Call::LoadSound);
  LoadSounds(pg.t.g.sound, pg.t.g.platform.audio, pg.Pack(), SoundEntryNames());
  EXPECT_EQ(pg.TempFileCount(), 0);
  PlaySoundCue(pg.t.g.platform.audio, pg.t.g.sound, SoundId::Win, CueAction::Play);
  EXPECT_EQ(pg.t.p.CountSounds(Kind::Play, Slot(SoundId::Win)), 0);
}

TEST(PlaySoundCue, AMissingWinPlaysNothingAndTheRestStillPlay) {
  SoundGame sg({"win.wav"});
  EXPECT_FALSE(sg.t.g.sound.loaded[Slot(SoundId::Win)]);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::Win, CueAction::Play);
  // The horses were never started here, yet the stop is still passed on: a stop depends on the
  // slot being loaded, not on it playing.
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::HorseRun, CueAction::Stop);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::Bite, CueAction::Play);
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Play, Slot(SoundId::Win)), 0);
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Stop, Slot(SoundId::HorseRun)), 1);
  EXPECT_EQ(sg.t.p.CountSounds(Kind::Play, Slot(SoundId::Bite)), 1);
}

TEST(PlaySoundCue, PlaysRestartsLoopsAndStops) {
  SoundGame sg;
  // Staking twice on pair 1-2: the announcement restarts.
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, PairSound(5), CueAction::Play);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, PairSound(5), CueAction::Play);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::HorseRun, CueAction::Loop);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::HorseRun, CueAction::Stop);
  PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, SoundId::Prepare, CueAction::Stop);
  // Five calls make five events, with neither the repeated play nor the stop of a sound that never
  // ran folded away. The size is asserted because the loop below indexes up to 4.
  ASSERT_EQ(sg.t.p.sounds.size(), 5u);
  const struct {
    Kind kind;
    int slot;
    bool loop;
  } want[] = {{Kind::Play, 5, false},
              {Kind::Play, 5, false},
              {Kind::Play, Slot(SoundId::HorseRun), true},
              {Kind::Stop, Slot(SoundId::HorseRun), false},
              {Kind::Stop, Slot(SoundId::Prepare), false}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sg.t.p.sounds[i].kind, want[i].kind);
    EXPECT_EQ(sg.t.p.sounds[i].slot, want[i].slot);
    EXPECT_EQ(sg.t.p.sounds[i].loop, want[i].loop);
  }
}

TEST(PlaySoundCue, IdsOutsideTheBankAreSilent) {
  SoundGame sg;
  // 0 and 22 are the nearest ids on either side of the bank; -1 and 1000 would index outside the
  // loaded flags if the id were used unchecked.
  for (int id : {0, -1, 22, 1000}) {
    PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, static_cast<SoundId>(id), CueAction::Play);
    PlaySoundCue(sg.t.g.platform.audio, sg.t.g.sound, static_cast<SoundId>(id), CueAction::Stop);
  }
  EXPECT_TRUE(sg.t.p.sounds.empty());
}

}  // namespace
}  // namespace tavlo::test
