// What the game tells when something is wrong around it: the lock's real
// cause, a failed exit save, the pack's problems, settings that can't be
// played; and the win kept on a close after the race.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "../pack/pack_fixture.h"
#include "data/file_codec.h"
#include "pack/pack_writer.h"
#include "support/file_state.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Working data files in the folder, as the settings tool makes them.
void WriteDataFiles(const std::string& folder) {
  const Settings s = DefaultSettings(1252);
  const SettingsBytes opt = EncodeSettingsFile(1252, s, RoundRecord{}, Controller{});
  GameTableRecord t;
  t.savedCredits = 10000;
  const GameTableBytes table = EncodeGameTable(t);
  WriteAll(folder + kSettingsFileName, std::string(opt.begin(), opt.end()));
  WriteAll(folder + kGameTableFileName, std::string(table.begin(), table.end()));
}

int32_t SavedCredits(const std::string& folder) {
  const std::string b = ReadAll(folder + kGameTableFileName);
  if (b.size() != kGameTableFileSize) return -1;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[9 + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

// The headless platform with a hand at every yield, and a look at the lock
// whenever a message box goes up.
class WatchedPlatform : public HeadlessPlatform {
 public:
  std::function<void()> onYield;
  std::string lockPath;
  std::vector<FileLock::State> lockAtBox;  // could another start take the lock?
  PendingEvents PumpEvents() override {
    if (onYield) onYield();
    return HeadlessPlatform::PumpEvents();
  }
  void ShowErrorBox(const std::string& title, const std::string& text) override {
    FileLock probe;
    lockAtBox.push_back(probe.Take(lockPath));
    HeadlessPlatform::ShowErrorBox(title, text);
  }
};

struct WatchedGame {
  SdlRasteriser pictures;
  WatchedPlatform p;
  FaultInjector faults{p};
  Game g{faults};
  std::string folder;
  explicit WatchedGame(const std::string& programFolder) : folder(programFolder) {
    p.rasteriser = &pictures;
    p.programFolder = folder;
    p.lockPath = folder + kLockFileName;
    SeedRandomWith(g.rules.rng, 7);
  }
  // Esc at the first yield: the shortest whole run.
  void QuitAtOnce() {
    p.onYield = [this] { p.PressKey(kKeyEsc); };
  }
};

// --- the lock ---

struct LockCase {
  const char* name;
  std::string folder;
  int status;
  const char* errorHas;  // "" for a run that starts
};

// Runs the game in the folder (as nobody when asked) and reports how it went
// through a file in `report`, since a child's memory is gone with it.
int RunGameIn(const std::string& folder, const std::string& report) {
  WatchedGame t(folder);
  t.QuitAtOnce();
  const int status = RunGame(t.g);
  std::string lines;
  for (const std::string& e : t.p.errors) lines += e + "\n";
  WriteAll(report, lines, 0666);
  return status;
}

TEST(TheLock, EachCauseHasItsMessageAndStatus) {
  const bool root = geteuid() == 0;
  ScratchDir base;
  chmod(base.path().c_str(), 0755);
  ScratchDir reports;
  chmod(reports.path().c_str(), 0777);

  // Held by a running game.
  const std::string held = base.File("held/");
  fs::create_directories(held);
  WriteDataFiles(held);
  FileLock running;
  ASSERT_EQ(running.Take(held + kLockFileName), FileLock::State::Taken);

  struct Case {
    const char* name;
    std::string folder;
    bool asNobody;
    int status;
    std::string errorHas;
  };
  std::vector<Case> cases = {{"held by a running game", held, false, 1,
                              "the game is already running in " + held.substr(0, held.size() - 1)}};

  // A read-only file system: only root can mount one here.
  const std::string ro = base.File("ro/");
  fs::create_directories(ro);
  bool mounted = false;
  if (root && MountSmallTmpfs(ro, "1m")) {
    mounted = true;
    WriteDataFiles(ro);
    mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    cases.push_back({"read-only file system", ro, false, 3, "the file system is read-only"});
  }
  // The same with the lock file already there, which can still be taken: the
  // folder is refused at the start all the same, not after a session.
  const std::string roLocked = base.File("ro-locked/");
  fs::create_directories(roLocked);
  bool mountedLocked = false;
  if (root && MountSmallTmpfs(roLocked, "1m")) {
    mountedLocked = true;
    WriteDataFiles(roLocked);
    WriteAll(roLocked + kLockFileName, "");
    mount(nullptr, roLocked.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    cases.push_back({"read-only file system holding the lock file", roLocked, false, 3,
                     "the file system is read-only"});
  }
  // A folder this user may not write in, and a lock file another user left
  // in a shared folder: a real second user, so root only.
  const std::string locked = base.File("unwritable/"), shared = base.File("shared/");
  if (root) {
    fs::create_directories(locked);
    WriteDataFiles(locked);
    chmod(locked.c_str(), 0555);
    cases.push_back({"unwritable folder", locked, true, 3,
                     "permission denied (the folder is not writable by you)"});
    fs::create_directories(shared);
    WriteDataFiles(shared);
    WriteAll(shared + kLockFileName, "", 0644);  // root's; nobody may only read it
    for (const char* n : {kSettingsFileName, kGameTableFileName}) chmod((shared + n).c_str(), 0666);
    chmod(shared.c_str(), 0777);
    cases.push_back({"another user's lock file", shared, true, 0, ""});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string report = reports.File("report");
    struct Args {
      std::string folder, report;
    } args{c.folder, report};
    const auto before = FolderState({c.folder});
    const int status = c.asNobody ? RunAsUser(
                                        kNobody, kNobody,
                                        [](void* a) {
                                          auto* x = static_cast<Args*>(a);
                                          return RunGameIn(x->folder, x->report);
                                        },
                                        &args)
                                  : RunGameIn(c.folder, report);
    const std::string errors = ReadAll(report);
    EXPECT_EQ(status, c.status) << errors;
    if (c.errorHas.empty()) {
      EXPECT_EQ(errors.find("lock"), std::string::npos) << errors;
      EXPECT_EQ(SavedCredits(c.folder), 10000) << "the game ran and saved";
    } else {
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
      EXPECT_NE(errors.find(c.errorHas), std::string::npos) << errors;
      EXPECT_EQ(StateDifferences(before, FolderState({c.folder})), "") << "nothing was touched";
    }
  }
  if (mounted) Unmount(ro);
  if (mountedLocked) Unmount(roLocked);
  if (root) chmod(locked.c_str(), 0755);
  if (!root) std::printf("[ SKIPPED  ] the cases that need root: read-only, other user\n");
}

TEST(TheLock, IsGoneBeforeTheStartUpErrorBox) {
  ScratchDir dir;  // no data files: the start-up fails with a box
  WatchedGame t(dir.path());
  EXPECT_EQ(RunGame(t.g), 2);
  ASSERT_EQ(t.p.lockAtBox.size(), 1u);
  EXPECT_EQ(t.p.lockAtBox[0], FileLock::State::Taken) << "a later start would be refused";
}

// --- stale save files ---

TEST(StartUp, RemovesWhatInterruptedSavesLeftButOnlyWithTheLock) {
  ScratchDir dir;
  WriteDataFiles(dir.path());
  for (const char* n : {".TAVLO.opt.Ab12Cd", ".GameTable.dat.000000", "notes.txt"})
    WriteAll(dir.File(n), "x");
  {
    // A refused start leaves the running game's folder alone.
    FileLock running;
    ASSERT_EQ(running.Take(dir.File(kLockFileName)), FileLock::State::Taken);
    WatchedGame refused(dir.path());
    EXPECT_EQ(RunGame(refused.g), 1);
    EXPECT_TRUE(fs::exists(dir.File(".TAVLO.opt.Ab12Cd")));
  }
  WatchedGame t(dir.path());
  t.QuitAtOnce();
  EXPECT_EQ(RunGame(t.g), 0);
  EXPECT_FALSE(fs::exists(dir.File(".TAVLO.opt.Ab12Cd")));
  EXPECT_FALSE(fs::exists(dir.File(".GameTable.dat.000000")));
  EXPECT_TRUE(fs::exists(dir.File("notes.txt")));
}

// --- the exit save ---

TEST(ShutdownGame, AFailedSaveIsToldInABoxKeepsTheOldFilesAndFailsTheRun) {
  ScratchDir dir;
  WriteDataFiles(dir.path());
  WatchedGame t(dir.path());
  std::map<std::string, EntryState> before;
  t.p.onYield = [&] {
    // The disk fills while the game runs (a fault-injected write; the real
    // thing is the end-to-end full-folder scenario).
    before = FolderState({dir.path()});
    t.faults.saveErrno = ENOSPC;
    t.faults.FailCall(Call::WriteFile);
    t.p.PressKey(kKeyEsc);
  };
  EXPECT_EQ(RunGame(t.g), 4);
  EXPECT_EQ(StateDifferences(before, FolderState({dir.path()})), "") << "the old files are intact";
  std::vector<std::string> saves;  // the lines about the saves (the missing pack has its own)
  for (const std::string& e : t.p.errors)
    if (e.find("Could not save") != std::string::npos) saves.push_back(e);
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_NE(saves[0].find(dir.File(kGameTableFileName) + ": the disk is full"), std::string::npos)
      << saves[0];
  EXPECT_NE(saves[1].find(dir.File(kSettingsFileName) + ": the disk is full"), std::string::npos)
      << saves[1];
  ASSERT_EQ(t.p.errorBoxes.size(), 1u);
  for (const std::string& line : saves)
    EXPECT_NE(t.p.errorBoxes[0].find(line), std::string::npos) << t.p.errorBoxes[0];
  ASSERT_EQ(t.p.lockAtBox.size(), 1u);
  EXPECT_EQ(t.p.lockAtBox[0], FileLock::State::Taken);
}

// --- the win kept on a close after the race ---

TEST(ShutdownGame, ACloseAfterTheRaceKeepsItsWin) {
  struct Case {
    RoundState state;
    int32_t win;
    int32_t saved;
  } cases[] = {
      {RoundState::Finished, 150, 10120}, {RoundState::ResultToRecap, 150, 10120},
      {RoundState::Recap, 150, 10120},    {RoundState::ToBoard, 150, 10120},
      {RoundState::Finished, 0, 9970},  // a race lost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    ScratchDir dir;
    WriteDataFiles(dir.path());
    WatchedGame t(dir.path());
    t.p.onYield = [&] {
      // The race just run: 30 staked on the pair that won, at odds 5.
      t.g.rules.cycle.roundState = c.state;
      t.g.rules.accounts.credits = 9970;
      t.g.rules.accounts.roundWin = c.win;
      t.p.closeRequest = true;
    };
    EXPECT_EQ(RunGame(t.g), 0);
    EXPECT_EQ(SavedCredits(dir.path()), c.saved);
  }
}

// --- the pack and the temporary folder ---

std::vector<PackInput> FullPack() {
  std::vector<PackInput> entries;
  const auto bmp = MakeBmp(4, 4, [](int, int) { return 0x123456u; });
  for (std::string_view n : content::kSheetEntries) entries.push_back({std::string(n), bmp});
  const std::vector<std::string>& sounds = SoundEntryNames();
  for (size_t i = 1; i < sounds.size(); ++i) entries.push_back({sounds[i], {1, 2, 3}});
  return entries;
}

TEST(StartUp, EachPackProblemIsToldOnceAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, WatchedGame&)> spoil;
    size_t lines;
    const char* errorHas;
  };
  auto writePack = [](const std::string& folder, std::vector<uint8_t> bytes) {
    WriteAll(folder + kPackFileName, std::string(bytes.begin(), bytes.end()));
  };
  ScratchDir empty;
  const Case cases[] = {
      {"all well", [&](auto& f, auto&) { writePack(f, EncodePack(FullPack())); }, 0, ""},
      {"no pack", [](auto&, auto&) {}, 1, "TAVLO.dat: no such file"},
      {"not a pack",
       [&](auto& f, auto&) {
         auto b = EncodePack(FullPack());
         b[0] = 'r';
         writePack(f, b);
       },
       1, "is damaged"},
      {"a missing entry",
       [&](auto& f, auto&) {
         auto entries = FullPack();
         entries.erase(entries.begin());
         writePack(f, EncodePack(entries));
       },
       1, "has no entry \"back.bmp\""},
      {"a picture that is no picture",
       [&](auto& f, auto&) {
         auto entries = FullPack();
         entries[2].data = {'n', 'o'};
         writePack(f, EncodePack(entries));
       },
       1, "\"m1.bmp\" of the resource pack"},
      {"an unusable TMPDIR",
       [&](auto& f, WatchedGame& t) {
         writePack(f, EncodePack(FullPack()));
         t.p.tempFolder = "";  // the system's, from TMPDIR
         setenv("TMPDIR", empty.File("gone").c_str(), 1);
       },
       1, "using /tmp"},
      {"no temporary folder",
       [&](auto& f, WatchedGame& t) {
         writePack(f, EncodePack(FullPack()));
         t.faults.FailCall(Call::TempFolder);
       },
       1, "no temporary folder"},
  };
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string keep = tmpdir ? tmpdir : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir, temp;
    WriteDataFiles(dir.path());
    WatchedGame t(dir.path());
    t.p.tempFolder = temp.path();
    c.spoil(dir.path(), t);
    t.QuitAtOnce();
    EXPECT_EQ(RunGame(t.g), 0) << "the game goes on";
    if (tmpdir)
      setenv("TMPDIR", keep.c_str(), 1);
    else
      unsetenv("TMPDIR");
    ASSERT_EQ(t.p.errors.size(), c.lines) << (t.p.errors.empty() ? "" : t.p.errors[0]);
    if (c.lines) {
      EXPECT_NE(t.p.errors[0].find(c.errorHas), std::string::npos) << t.p.errors[0];
    }
    EXPECT_TRUE(fs::is_empty(temp.path())) << "no temporary file is left";
  }
}

// --- settings with which nothing can be played ---

TEST(StartUp, UnplayableSettingsAreWarnedOfAndTheGamePlaysOn) {
  ScratchDir dir;
  Settings s = DefaultSettings(1252);
  s.betUnit = 0;
  s.oddsSet[4].oddsValue = -8;
  const SettingsBytes opt = EncodeSettingsFile(1252, s, RoundRecord{}, Controller{});
  WriteDataFiles(dir.path());
  WriteAll(dir.File(kSettingsFileName), std::string(opt.begin(), opt.end()));
  WatchedGame t(dir.path());
  WriteAll(dir.File(kPackFileName), "");  // an empty pack: told too, and left aside here
  t.QuitAtOnce();
  EXPECT_EQ(RunGame(t.g), 0);
  std::vector<std::string> warnings;
  for (const std::string& e : t.p.errors)
    if (e.find("warning") != std::string::npos) warnings.push_back(e);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find(dir.File(kSettingsFileName) + ": betUnit is 0"), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("oddsSet[4] is -8"), std::string::npos) << warnings[1];
  EXPECT_EQ(ReadAll(dir.File(kSettingsFileName)), std::string(opt.begin(), opt.end()))
      << "played on, and written back as read";
}

}  // namespace
}  // namespace tavlo::test
