#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "files/journal.h"
#include "pack/pack.h"
#include "platform/sdl/sdl_platform.h"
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
  // The platform outlives the game, which holds references to its services.
  auto platform = std::make_unique<tavlo::SdlPlatform>(
      tavlo::SdlDisplayOptions{o.window, o.windowWidth, o.windowHeight, o.integerScale});

  const std::string program = platform->ProgramFolder();
  std::string home = Env("HOME");
  if (home.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  const tavlo::GameFolders folders =
      tavlo::ChooseGameFolders(program, Exists(program + tavlo::kPackFileName),
                               Exists(tavlo::InstalledPackFolder(program) + tavlo::kPackFileName),
                               Env("XDG_DATA_HOME"), home);
  if (!folders.error.empty()) {
    std::fprintf(stderr, "tavlo: %s\n", folders.error.c_str());
    return 1;
  }
  if (o.help) {
    std::fputs(HelpText(folders).c_str(), stdout);
    return 0;
  }
  // The lock lives in the data folder, so it must be there first.
  if (folders.installed && !MakeFolders(folders.dataFolder)) {
    std::fprintf(stderr, "tavlo: cannot create the folder %s\n", folders.dataFolder.c_str());
    return 1;
  }

  auto game = std::make_unique<tavlo::Game>(*platform);
  game->shell.programFolder = folders.dataFolder;
  game->shell.packFolder = folders.packFolder;
  game->shell.makeMissingFiles = folders.installed;
  using Mode = tavlo::SessionRecording::Mode;
  if (!o.record.empty() || !o.playback.empty()) {
    game->recording.mode = o.record.empty() ? Mode::Playback : Mode::Record;
    game->recording.path = o.record.empty() ? o.playback : o.record;
  }
  return tavlo::RunGame(*game);
}
