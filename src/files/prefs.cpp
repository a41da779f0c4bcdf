/*
 * Turns the preferences into key=value text and back, and loads and saves that text as one small
 * file. Loading reads the file whole, refuses it above 4096 bytes and passes the text to the
 * parser, which gives back either everything it read or, at the first bad line, plain defaults.
 * Saving formats the values and hands the text over in a single replace. Errors travel as strings,
 * where empty means success. A new key has to be added to both the parser and the formatter,
 * because the parser refuses keys it does not know.
 */
#include "files/prefs.h"

#include <charconv>
#include <filesystem>
#include <vector>

#include "platform/platform.h"

namespace tavlo {

namespace {

// Far more than any file of ours: a bigger one is not ours.
constexpr size_t kMaxPrefsBytes = 4096;

// The whole text must be one number: from_chars takes no leading space or plus sign, "50x" stops
// short of the end, and a number too big for 32 bits comes back as an error. out changes only on
// success.
bool Number(const std::string& text, int32_t lo, int32_t hi, int32_t& out) {
  int32_t v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc{} || end != last || first == last || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Flag(const std::string& text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

// Splits at the first 'x', so "640x480x2" fails on "480x2". w may be set even when h fails; the
// parser then discards both.
bool Size(const std::string& text, int32_t& w, int32_t& h) {
  const size_t x = text.find('x');
  return x != std::string::npos && Number(text.substr(0, x), 1, 16384, w) &&
         Number(text.substr(x + 1), 1, 16384, h);
}

bool Point(const std::string& text, int32_t& x, int32_t& y) {
  const size_t comma = text.find(',');
  return comma != std::string::npos && Number(text.substr(0, comma), -32768, 32767, x) &&
         Number(text.substr(comma + 1), -32768, 32767, y);
}

}  // namespace

Preferences ParsePreferences(const std::string& text, std::string* error) {
  Preferences p;
  // Returns fresh defaults rather than p, so values from the lines before the bad one are not
  // kept.
  auto damaged = [&](const std::string& why) {
    if (error) *error = why;
    return Preferences{};
  };
  size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; start then lands past the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Lets a file with Windows line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    const std::string where = "line " + std::to_string(lineNo);
    if (eq == std::string::npos) return damaged(where + " is not key=value");
    // Nothing is trimmed, so "volume = 50" has the unknown key "volume ". When a key is repeated,
    // the later line wins.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    bool ok = false;
    if (key == "volume") {
      ok = Number(value, 0, 100, p.volume);
    } else if (key == "muted") {
      ok = Flag(value, p.muted);
    } else if (key == "window") {
      ok = Size(value, p.windowWidth, p.windowHeight);
      // Size accepts anything from 1 up, so the minimum is tested here, where the message can name
      // it.
      if (ok && (p.windowWidth < kMinWindowWidth || p.windowHeight < kMinWindowHeight))
        return damaged(where + ": the window " + value + " is smaller than " +
                       std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight));
    } else if (key == "position") {
      ok = Point(value, p.windowX, p.windowY);
      p.windowPlaced = ok;
    } else if (key == "first-start-seen") {
      ok = Flag(value, p.firstStartSeen);
    } else {
      return damaged(where + ": unknown key '" + key + "'");
    }
    if (!ok) return damaged(where + ": bad value '" + value + "' for " + key);
  }
  // LoadPreferences tells success by this being empty.
  if (error) error->clear();
  return p;
}

std::string FormatPreferences(const Preferences& p) {
  std::string t = "# TAVLO's preferences; the game rewrites this file when it ends.\n";
  t += "volume=" + std::to_string(p.volume) + "\n";
  t += std::string("muted=") + (p.muted ? "1" : "0") + "\n";
  t += "window=" + std::to_string(p.windowWidth) + "x" + std::to_string(p.windowHeight) + "\n";
  // Without this line the file reads back with windowPlaced false, so an unplaced window stays
  // that way.
  if (p.windowPlaced)
    t += "position=" + std::to_string(p.windowX) + "," + std::to_string(p.windowY) + "\n";
  t += std::string("first-start-seen=") + (p.firstStartSeen ? "1" : "0") + "\n";
  return t;
}

PreferencesLoad LoadPreferences(FileService& files, const std::string& folder) {
  PreferencesLoad load;
  const std::string path = folder + kPrefsFileName;
  std::error_code ec;
  // No file is no error: found stays false and the defaults stand.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
    return load;
  load.found = true;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!files.ReadWholeFile(path, bytes, kMaxPrefsBytes + 1, &why)) {
    load.error = why.empty() ? path + " cannot be read" : why;
    return load;
  }
  if (bytes.size() > kMaxPrefsBytes) {
    load.error = path + " is too big to be a preferences file";
    return load;
  }
  load.prefs = ParsePreferences(std::string(bytes.begin(), bytes.end()), &why);
  if (!why.empty()) load.error = path + ": " + why;
  return load;
}

std::string SavePreferences(FileService& files, const std::string& folder, const Preferences& p) {
  const std::string text = FormatPreferences(p);
  std::string why;
  if (files.SaveFileAtomic(folder + kPrefsFileName, text.data(), text.size(), &why)) return "";
  // A failure must never return "", which callers take as saved, so there is a message even when
  // the file service gives none.
  return why.empty() ? "could not write " + folder + kPrefsFileName : why;
}

}  // namespace tavlo
