// The bytes of the files a first start or `tavlo-settings init` writes.
#include "data/default_files.h"

namespace tavlo {

SettingsBytes DefaultSettingsFileBytes(int codePage) {
  // Round state and controller progress empty.
  return EncodeSettingsFile(codePage, DefaultSettings(codePage), RoundRecord{}, Controller{});
}

GameTableBytes DefaultGameTableBytes() {
  GameTableRecord t;
  t.tableText.fill(' ');
  t.savedCredits = 10000;
  return EncodeGameTable(t);
}

}  // namespace tavlo
