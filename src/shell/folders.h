// Where the game finds its pack and keeps its data files.
//
// A folder that holds TAVLO.dat beside the program (the build folder, a
// portable copy) keeps everything there, as it always has. An installed
// game reads the pack from PREFIX/share/tavlo beside PREFIX/bin and keeps
// the player's files in $XDG_DATA_HOME/tavlo (~/.local/share/tavlo).
#pragma once

#include <string>

namespace tavlo {

struct GameFolders {
  std::string packFolder;  // holds TAVLO.dat; trailing "/"
  std::string dataFolder;  // TAVLO.opt, GameTable.dat and the lock; trailing "/"
  bool installed = false;  // the per-user folder: made, with default files, on the first start
  std::string error;       // no folder for the data files could be found
};

// The install's pack folder for a program in PREFIX/bin/: PREFIX/share/tavlo/.
std::string InstalledPackFolder(const std::string& programFolder);

// programFolder ends in "/". packBeside: TAVLO.dat is in programFolder;
// packInstalled: it is in InstalledPackFolder(programFolder). xdgDataHome
// and home are the environment's values ("" when unset).
GameFolders ChooseGameFolders(const std::string& programFolder, bool packBeside, bool packInstalled,
                              const std::string& xdgDataHome, const std::string& home);

}  // namespace tavlo
