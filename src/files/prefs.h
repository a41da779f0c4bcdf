// The player's preferences: the sound's level, the window and whether the
// first start's hint was shown. Kept in a small text file of their own,
// "key=value" lines, beside the data files, which they never touch.
#pragma once

#include <cstdint>
#include <string>

namespace tavlo {

class FileService;

constexpr const char* kPrefsFileName = "tavlo.prefs";
// A window smaller than this cannot show the board readably.
constexpr int32_t kMinWindowWidth = 320;
constexpr int32_t kMinWindowHeight = 240;

struct Preferences {
  int32_t volume = 100;  // percent, 0 to 100
  bool muted = false;
  int32_t windowWidth = 640, windowHeight = 480;
  bool windowPlaced = false;  // the position below is the player's, not the system's
  int32_t windowX = 0, windowY = 0;
  bool firstStartSeen = false;
  bool operator==(const Preferences&) const = default;
};

// The text as a whole: any line that is not a known key with a value in
// range makes it damaged, and `error` says which; the preferences are then
// the defaults.
Preferences ParsePreferences(const std::string& text, std::string* error = nullptr);
std::string FormatPreferences(const Preferences& p);

struct PreferencesLoad {
  Preferences prefs;
  bool found = false;  // there was a file (damaged or not)
  std::string error;   // a damaged or unreadable file: why, naming it
};
PreferencesLoad LoadPreferences(FileService& files, const std::string& folder);
// Through the safe replace. "" when saved, otherwise why not.
std::string SavePreferences(FileService& files, const std::string& folder, const Preferences& p);

}  // namespace tavlo
