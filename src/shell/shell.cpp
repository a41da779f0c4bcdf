// Startup, the paced main loop and shutdown.
#include "shell/shell.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "content/bytes.h"
#include "content/content.h"
#include "data/default_files.h"
#include "data/file_codec.h"
#include "data/playable.h"
#include "files/game_table.h"
#include "files/settings_file.h"
#include "pack/pack.h"
#include "rules/cells.h"
#include "rules/session.h"
#include "shell/controls.h"
#include "shell/journal_writer.h"

namespace tavlo {

namespace {

// The counter arithmetic works on the low 32 bits read as signed.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

int RunGame(Game& g) {
  ShellState& s = g.shell;
  Platform& p = g.platform;
  SeedRandom(g.rules.rng, static_cast<float>(p.clock.SecondsSinceMidnight()));
  // The folders chosen before the start (an installed game), or the
  // program's own.
  if (s.programFolder.empty()) s.programFolder = p.files.ProgramFolder();
  if (s.packFolder.empty()) s.packFolder = s.programFolder;

  const std::string lockPath = s.programFolder + kLockFileName;
  std::string lockError;
  const FileLock::State lock = p.lock.AcquireInstanceLock(lockPath, &lockError);
  if (lock != FileLock::State::Taken) {
    // Before any window, media or data file: a running game is untouched.
    s.refused = true;
    const std::string folder = FolderOfPath(s.programFolder + ".");
    if (lock == FileLock::State::Held) {
      s.exitStatus = kExitRunning;
      p.system.PrintError("tavlo: the game is already running in " + folder + " (its lock " +
                          lockPath + " is held)");
    } else {
      s.exitStatus = kExitNoLock;
      p.system.PrintError("tavlo: cannot start in " + folder + ": " + lockError);
    }
    ShutdownGame(g);
    return s.exitStatus;
  }
  // A folder the saves can't be written to is found now, not after a session
  // that could not be kept.
  if (const std::string why = FolderWriteProblem(s.programFolder); !why.empty()) {
    s.refused = true;
    s.exitStatus = kExitNoLock;
    p.system.PrintError("tavlo: cannot start: " + why);
    p.lock.ReleaseInstanceLock();
    ShutdownGame(g);
    return s.exitStatus;
  }
  // No save is under way while we hold the lock: what interrupted ones left
  // is of use to nobody.
  RemoveStaleSaveFiles(s.programFolder, {kSettingsFileName, kGameTableFileName});

  const bool ok = StartGame(g);
  p.video.CloseWindow();
  if (!ok && !g.media.windowOpen) {
    // Nothing was loaded and nothing is written: just say why.
    s.exitStatus = kExitNoDisplay;
    const std::string why = p.video.DisplayProblem();
    p.system.PrintError("tavlo: " +
                        (why.empty() ? std::string("cannot open the game's window") : why));
  } else if (!ok) {
    s.exitStatus = kExitBadFiles;
    p.system.PrintError("tavlo: " + g.persist.loadError);
    // Nothing is written after the box, and the box may live in a child
    // process: the lock goes first, so a later start is never refused by it.
    p.lock.ReleaseInstanceLock();
    p.video.ShowErrorBox("TAVLO", g.persist.loadError);
  }
  ShutdownGame(g);
  return s.exitStatus;
}

bool StartGame(Game& g) {
  if (!StartUp(g)) return false;
  RunMainLoop(g);
  return true;
}

bool StartUp(Game& g) {
  Platform& p = g.platform;
  InitGameMedia(g);
  // Without a window there is no game: end at once rather than run unseen.
  if (!g.media.windowOpen) {
    ReleaseMedia(g.media, g.sound, g.input, p.video, p.audio);
    return false;
  }
  InitClipper(g.media, p.video);
  // The player's own folder gets working files on the first start; files
  // that are there are never replaced.
  if (g.shell.makeMissingFiles) WriteMissingDataFiles(p.files, p.system, g.shell.programFolder);
  const PackAccess pack = StartUpPack(g);
  const uint32_t key = ColorToPixel(g.media, 0, 255, 0);
  for (size_t i = 0; i < content::kSheetCount; ++i)
    SheetSlot(g.sheets, static_cast<content::SheetId>(i)) =
        LoadSheet(pack, p.video, std::string(content::kSheetEntries[i]), key);
  // Our own pack's extra picture takes no step of the bar, which draws on
  // the random stream: a session then runs alike with any pack.
  PackAccess extra = pack;
  extra.afterExtraction = nullptr;
  g.sheets.bendSheet =
      LoadSheet(extra, p.video, std::string(content::kBendEntry), key, EntryNeed::Optional);
  LoadSounds(g.sound, p.audio, pack, SoundEntryNames());
  ApplyVolume(g);
  if (g.controls.tellMissingSound && !g.sound.deviceOpen) {
    p.system.PrintError("tavlo: no sound device could be opened; the game plays without sound");
    g.controls.noSoundPasses = kHintPasses;
  }
  if (!LoadPersistentData(g)) {
    // The files are not ours to guess at: give the display back, write nothing.
    if (g.persist.loadError.empty()) g.persist.loadError = "the data files could not be read";
    ReleaseMedia(g.media, g.sound, g.input, p.video, p.audio);
    return false;
  }
  // Settings with which no round can be played are the operator's to fix;
  // the game says so and plays by them.
  for (const std::string& why : UnplayableSettings(g.rules.settings))
    p.system.PrintError(
        "tavlo: warning: " + DataFilePath(g.shell.programFolder, kSettingsFileName) + ": " + why);
  // An unsaved last session is recovered before this one builds on it.
  StartJournal(g);
  if (!StartSessionRecording(g)) {
    // A recording that can't be played here: nothing of this start is saved.
    g.persist.dataLoaded = false;
    ReleaseMedia(g.media, g.sound, g.input, p.video, p.audio);
    return false;
  }
  g.effects.Clear();
  StartSession(g.rules, g.effects);
  CarryOutEffects(g, g.effects);
  JournalSessionStart(g);
  return true;
}

void InitGameMedia(Game& g) {
  InitMedia(g.media, g.input, g.platform.video, g.platform.input, content::kBackWidth,
            content::kBackHeight, content::kScreenWidth, content::kScreenHeight,
            content::kScreenBits);
  SetUpTiming(g, content::kFramesPerSecond);
}

PackAccess StartUpPack(Game& g) {
  SystemService& system = g.platform.system;
  FileService& files = g.platform.files;
  // A TMPDIR passed over; when there is no folder at all the extractions say so.
  if (const std::string why = files.TempFolderProblem();
      !why.empty() && !files.TempFolder().empty())
    system.PrintError("tavlo: " + why);
  // Each problem is told once, however many entries it spoils.
  auto told = std::make_shared<std::set<std::string>>();
  // The bar steps after the extraction and before the entry is used.
  const std::string& folder =
      g.shell.packFolder.empty() ? g.shell.programFolder : g.shell.packFolder;
  return {files, folder + kPackFileName, [&g] { AdvanceLoadingBar(g); },
          [&system, told](const std::string& problem) {
            if (told->insert(problem).second) system.PrintError("tavlo: " + problem);
          }};
}

void WriteMissingDataFiles(FileService& files, SystemService& system, const std::string& folder) {
  const SettingsBytes opt = DefaultSettingsFileBytes(system.AnsiCodePage());
  const GameTableBytes table = DefaultGameTableBytes();
  const struct {
    const char* name;
    const uint8_t* data;
    size_t size;
  } targets[] = {{kSettingsFileName, opt.data(), opt.size()},
                 {kGameTableFileName, table.data(), table.size()}};
  for (const auto& t : targets) {
    const std::string path = folder + t.name;
    std::error_code ec;
    // Only a file that is not there at all: one that can't be read is the
    // player's to look at, and the start-up says so.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
      continue;
    if (!files.SaveFileAtomic(path, t.data, t.size))
      system.PrintError("tavlo: could not write " + path);
  }
}

void AdvanceLoadingBar(Game& g) {
  DrawOutlinedText(g.media, g.platform.video, "Loading...", 0, 340, 16, 0xFFFFFF, 0x0000FF);
  // Drawn before the step, so the first extraction shows a bar of length 0.
  DrawLine(g.media, 0, 370, g.shell.loadProgress, 370, 0x00FF00, 2);
  g.shell.loadProgress += RandomInRange(g.rules.rng, 20, 50);
  PresentFrame(g.media, g.platform.video);
}

void RunMainLoop(Game& g) {
  while (RunLoopPass(g)) {
  }
}

bool RunLoopPass(Game& g) {
  ShellState& s = g.shell;
  Platform& p = g.platform;
  // A close request from the last yield ends the loop before any input, so
  // a held Esc can't give the stakes back a second time.
  if (s.quitRequested) return false;
  FrameInput in = ReadFrameInput(g);
  // The history page holds the game: its pass instead of the frame.
  if (RunHistoryPass(g)) return true;

  int steps = 1;
  if (g.recording.mode == SessionRecording::Mode::Playback) {
    // A recording holds the input of every step the rules took: played
    // back one a pass, with nothing of the controls around them.
    TapFrameInput(g, in);
  } else {
    // Held (paused, the help page, no focus): the rules are not stepped,
    // and the picture of their last frame is shown again under the sign. In
    // a fast race each step's effects are carried out before the next step.
    steps = ApplyControls(g, in);
  }
  g.effects.Clear();
  for (int i = 0; i < steps; ++i) {
    if (i > 0 && g.rules.cycle.roundState != RoundState::Racing) break;
    g.effects.Clear();
    if (g.recording.mode == SessionRecording::Mode::Record) TapFrameInput(g, in);
    const bool framed = StepFrame(g.rules, in, g.effects, &g.picture);
    CarryOutEffects(g, g.effects);
    NoteStepsDone(g, g.effects);
    if (!framed) return false;
    ++s.framesStepped;
  }
  DrawPicture(g);

  PaceFrame(g);
  p.clock.SleepMs(s.sleepMs);

  const PendingEvents ev = p.video.PumpEvents();
  if (ev.restore) OnPaint(g);
  if (ev.closeRequested) {
    // Leaving from the board keeps the stakes, exactly as Esc does; leaving
    // after a race keeps its win.
    FrameInput close;
    close.closeRequested = true;
    NoteCloseRequest(g);
    g.effects.Clear();
    StepFrame(g.rules, close, g.effects);
    CarryOutEffects(g, g.effects);
  }
  return true;
}

FrameInput ReadFrameInput(Game& g) {
  g.shell.windowActive = g.platform.video.WindowIsActive();
  if (!g.shell.windowActive) {
    FrameInput in;
    in.active = false;
    return in;
  }
  // The pointer first: its cell is the one under it as the frame begins.
  const PointerInput pointer = ReadPointer(g);
  FrameInput in = ReadKeys(g);
  in.pointer = pointer;
  // Once a pass: the controls and the history page both go by this reading.
  g.input.padsPlugged = g.platform.input.ReadPads(g.input.pads);
  return in;
}

PointerInput ReadPointer(Game& g) {
  const RoundCycle& cycle = g.rules.cycle;
  const PointerPoll poll = PollPointer(g.input, g.platform.input, [&cycle](int32_t x, int32_t y) {
    return CellAtPoint(cycle, x, y);
  });
  return {poll.cell, poll.button};
}

FrameInput ReadKeys(Game& g) {
  ReadKeyState(g.input, g.platform.input);
  const auto& keys = g.input.keyState;
  FrameInput in;
  in.esc = keys[kKeyEsc] != 0;
  in.action = keys[kKeyEnter] != 0 || keys[kKeySpace] != 0 || keys[kKeyPadEnter] != 0;
  return in;
}

void CarryOutEffects(Game& g, const Effects& fx) {
  for (const Effect& e : fx.list) {
    switch (e.kind) {
      case Effect::Kind::Sound:
        PlaySoundCue(g.platform.audio, g.sound, e.sound, e.action);
        break;
      case Effect::Kind::SaveBalance:
        SaveGameTable(g);
        break;
      case Effect::Kind::Quit:
        g.shell.quitRequested = true;
        break;
      case Effect::Kind::Refused:
        break;  // shown by the controls' flash
      case Effect::Kind::RaceStarted:
        JournalRaceStart(g);
        break;
      case Effect::Kind::RaceFinished:
        JournalRaceFinish(g);
        break;
    }
  }
}

void RunGameFrame(Game& g) {
  g.effects.Clear();
  RunGameFrame(g.rules, g.effects, &g.picture);
  CarryOutEffects(g, g.effects);
  DrawPicture(g);
}

void DrawPicture(Game& g) {
  Canvas canvas = GameCanvas(g);
  if (g.media.hasBackBuffer) {
    DrawFrame(canvas, g.rules, g.picture);
    DrawOverlay(canvas, g.rules, OverlayOf(g));
  }
  PresentFrame(g.media, g.platform.video);
}

Canvas GameCanvas(Game& g) { return Canvas{g.media, g.sheets, g.platform.video}; }

void SetUpTiming(Game& g, int32_t targetFps) {
  ShellState& s = g.shell;
  ClockService& clock = g.platform.clock;
  const int32_t f = Low32(clock.CounterFrequency());
  if (f > 0) {
    s.msPerTick = 1000.0 / static_cast<double>(f);
  } else if (f < 0) {
    s.msPerTick = 1000.0 / (2147483648.0 - static_cast<double>(f));
  } else {
    s.msPerTick = 0.0;  // no frequency: every measurement is skipped
  }
  s.lastCounter = Low32(clock.ReadCounter());
  s.targetFps = targetFps;
  if (targetFps > 0) s.sleepMs = static_cast<int32_t>(RoundHalfEven(1000.0 / targetFps));
}

void PaceFrame(Game& g) {
  ShellState& s = g.shell;
  const int32_t previous = s.lastCounter;
  const int32_t current = Low32(g.platform.clock.ReadCounter());
  s.lastCounter = current;

  const int64_t d = static_cast<int64_t>(current) - previous;
  if (d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) {
    const double ms = static_cast<double>(d) * s.msPerTick;
    if (ms != 0.0) {
      const double fps = RoundHalfEven(1000.0 / ms);
      if (std::isfinite(fps) && fps >= std::numeric_limits<int32_t>::min() &&
          fps <= std::numeric_limits<int32_t>::max())
        s.measuredFps = static_cast<int32_t>(fps);
    }
  }

  if (s.sleepMs > 1) {
    if (s.measuredFps < s.targetFps)
      s.sleepMs -= 1;
    else if (s.measuredFps > s.targetFps + 1)
      s.sleepMs += 1;
  }
  if (s.sleepMs < 1) s.sleepMs = 1;
}

void ShutdownGame(Game& g) {
  ShellState& s = g.shell;
  if (s.shutdownCount++ > 0) return;
  ReleaseMedia(g.media, g.sound, g.input, g.platform.video, g.platform.audio);
  g.sheets = Sheets{};
  FinishSessionRecording(g);
  // Only files that were read completely at start are written back.
  if (g.persist.dataLoaded) {
    g.persist.saveError.clear();
    const bool table = SaveCreditsToTable(g);
    const bool settings = SaveSettingsFile(g);
    if (table && settings) JournalSaved(g);
    if (!table || !settings) {
      // The lines are on stderr already; the player sees the box.
      s.exitStatus = kExitNotSaved;
      g.platform.lock.ReleaseInstanceLock();
      g.platform.video.ShowErrorBox("TAVLO",
                                    "The game could not save its files.\n" + g.persist.saveError);
    }
  }
}

void OnPaint(Game& g) { RestoreSurfaces(g.media, g.platform.video); }

bool LoadPersistentData(Game& g) {
  PersistState& ps = g.persist;
  Rules& r = g.rules;
  FileService& files = g.platform.files;
  const std::string& folder = g.shell.programFolder;
  const int codePage = g.platform.system.AnsiCodePage();
  ps.dataLoaded = false;
  ps.loadError = ReadGameTable(files, folder, r.table);
  if (!ps.loadError.empty()) return false;
  ps.loadError = ReadSettingsFile(files, folder, codePage, r.settings, r.record, r.controller);
  if (!ps.loadError.empty()) return false;
  SetMarqueeText(r.marquee, codePage, TrimSpaces(r.settings.marqueeMessage));
  ps.dataLoaded = true;
  return true;
}

namespace {

bool NoteSave(PersistState& ps, const std::string& failure) {
  if (failure.empty()) return true;
  if (!ps.saveError.empty()) ps.saveError += "\n";
  ps.saveError += failure;
  return false;
}

}  // namespace

bool SaveGameTable(Game& g) {
  if (!g.persist.dataLoaded) return true;
  return NoteSave(g.persist, WriteGameTable(g.platform.files, g.platform.system,
                                            g.shell.programFolder, g.rules.table));
}

bool SaveCreditsToTable(Game& g) {
  g.rules.table.savedCredits = g.rules.accounts.credits;
  return SaveGameTable(g);
}

bool SaveSettingsFile(Game& g) {
  if (!g.persist.dataLoaded) return true;
  const Rules& r = g.rules;
  return NoteSave(
      g.persist,
      WriteSettingsFile(g.platform.files, g.platform.system, g.shell.programFolder,
                        g.platform.system.AnsiCodePage(), r.settings, r.record, r.controller));
}

}  // namespace tavlo
