// Which folders the game reads and keeps its files in.
#include "shell/folders.h"

namespace tavlo {

namespace {

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string InstalledPackFolder(const std::string& programFolder) {
  std::string p = programFolder;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  const std::string prefix = slash == std::string::npos ? "./" : p.substr(0, slash + 1);
  return prefix + "share/tavlo/";
}

GameFolders ChooseGameFolders(const std::string& programFolder, bool packBeside, bool packInstalled,
                              const std::string& xdgDataHome, const std::string& home) {
  GameFolders f;
  // Without an installed pack, a lone program keeps its files beside it too.
  if (packBeside || !packInstalled) {
    f.packFolder = f.dataFolder = WithSlash(programFolder);
    return f;
  }
  f.packFolder = InstalledPackFolder(programFolder);
  f.installed = true;
  // A relative XDG_DATA_HOME is not valid and is ignored.
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') {
    f.dataFolder = WithSlash(xdgDataHome) + "tavlo/";
  } else if (!home.empty() && home.front() == '/') {
    f.dataFolder = WithSlash(home) + ".local/share/tavlo/";
  } else {
    f.error = "neither XDG_DATA_HOME nor HOME names a folder for the game's files";
  }
  return f;
}

}  // namespace tavlo
