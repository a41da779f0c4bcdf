// The program: its options, its folders, then the game on the SDL platform.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/journal.h"
#include "files/prefs.h"
#include "pack/pack.h"
#include "platform/posix_services.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/controls.h"
#include "shell/folders.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The folder and its parents, made for the user alone as the XDG rules ask.
bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && !Exists(part)) return false;
  }
  return true;
}

std::string HelpText(const tavlo::GameFolders& f) {
  std::string t = "Usage: tavlo [OPTION]...\nA horse-race betting game.\n\n";
  t += tavlo::GameOptionsText();
  t += "\nFiles:\n";
  t += "  " + f.packFolder + tavlo::kPackFileName + "\n      the pictures and sounds\n";
  t += "  " + f.dataFolder + tavlo::kSettingsFileName +
       "\n      settings, the last round and the payout controller's progress\n";
  t += "  " + f.dataFolder + tavlo::kGameTableFileName + "\n      the credit balance\n";
  t += "  " + f.dataFolder + tavlo::kPrefsFileName +
       "\n      the volume, the window and the first start's hint\n";
  t += "  " + f.dataFolder + tavlo::kJournalFileName +
       "\n      every round as played, for recovery after a crash\n";
  t += "  " + f.dataFolder + tavlo::kLockFileName + "\n      held while the game runs\n";
  if (f.installed)
    t += "The two data files are made with the default settings on the first start.\n";
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const tavlo::OptionsResult parsed =
      tavlo::ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "tavlo: %s\nUsage: tavlo [OPTION]...\n%s", parsed.error.c_str(),
                 tavlo::GameOptionsText().c_str());
    return 2;
  }
  const tavlo::GameOptions& o = parsed.options;
  // Files only, for what comes before the window.
  tavlo::PosixServices files;
  const std::string program = files.ProgramFolder();
  std::string home = Env("HOME");
  if (home.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  const tavlo::GameFolders folders =
      tavlo::ChooseGameFolders(program, Exists(program + tavlo::kPackFileName),
                               Exists(tavlo::InstalledPackFolder(program) + tavlo::kPackFileName),
                               Env("XDG_DATA_HOME"), home);
  if (!folders.error.empty()) {
    std::fprintf(stderr, "tavlo: %s\n", folders.error.c_str());
    return tavlo::kExitNoFolder;
  }
  if (o.help) {
    std::fputs(HelpText(folders).c_str(), stdout);
    return 0;
  }

  // The player's preferences: a damaged file is told and the defaults used.
  const tavlo::PreferencesLoad prefs = tavlo::LoadPreferences(files, folders.dataFolder);
  if (!prefs.error.empty())
    std::fprintf(stderr, "tavlo: %s; the default preferences are used\n", prefs.error.c_str());
  tavlo::SdlDisplayOptions display;
  display.window = o.window;
  display.windowWidth = o.windowWidth;
  display.windowHeight = o.windowHeight;
  display.integerScale = o.integerScale;
  display.scale = o.scale;
  if (!o.windowSizeGiven) {
    display.windowWidth = prefs.prefs.windowWidth;
    display.windowHeight = prefs.prefs.windowHeight;
    display.windowPlaced = prefs.prefs.windowPlaced;
    display.windowX = prefs.prefs.windowX;
    display.windowY = prefs.prefs.windowY;
  }
  display.iconPath = folders.packFolder + "tavlo.bmp";
  // The platform outlives the game, which holds references to its services.
  auto platform = std::make_unique<tavlo::SdlPlatform>(display);
  // Without a display there is no game: say so before anything is made. A
  // running game always has its lock file there, and a second start must
  // not touch the display before the lock refuses it; without the file no
  // game can be running, so the display is looked for first.
  if (!Exists(folders.dataFolder + tavlo::kLockFileName) && !platform->StartDisplay()) {
    std::fprintf(stderr, "tavlo: %s\n", platform->DisplayProblem().c_str());
    return tavlo::kExitNoDisplay;
  }
  // The lock lives in the data folder, so it must be there first.
  if (folders.installed && !MakeFolders(folders.dataFolder)) {
    std::fprintf(stderr, "tavlo: cannot create the folder %s: %s\n", folders.dataFolder.c_str(),
                 std::strerror(errno));
    return tavlo::kExitNoFolder;
  }

  auto game = std::make_unique<tavlo::Game>(*platform);
  game->shell.programFolder = folders.dataFolder;
  game->shell.packFolder = folders.packFolder;
  game->shell.makeMissingFiles = folders.installed;
  game->controls.pauseOnFocusLoss = !o.keepRunning;
  game->controls.tellMissingSound = true;
  tavlo::UsePreferences(*game, prefs.prefs, !prefs.found);
  using Mode = tavlo::SessionRecording::Mode;
  if (!o.record.empty() || !o.playback.empty()) {
    game->recording.mode = o.record.empty() ? Mode::Playback : Mode::Record;
    game->recording.path = o.record.empty() ? o.playback : o.record;
  }
  const int status = tavlo::RunGame(*game);
  // Only a game that ran keeps what the player set.
  if (game->persist.dataLoaded) {
    tavlo::Preferences keep = tavlo::PreferencesToKeep(*game, prefs.prefs);
    const tavlo::SdlDisplayOptions place = platform->WindowedPlace();
    keep.windowWidth = place.windowWidth;
    keep.windowHeight = place.windowHeight;
    keep.windowPlaced = place.windowPlaced;
    keep.windowX = place.windowX;
    keep.windowY = place.windowY;
    if (const std::string why = tavlo::SavePreferences(files, folders.dataFolder, keep);
        !why.empty())
      std::fprintf(stderr, "tavlo: %s\n", why.c_str());
  }
  return status;
}
