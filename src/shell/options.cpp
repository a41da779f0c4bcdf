// The game's command-line options.
#include "shell/options.h"

#include <charconv>

#include "files/prefs.h"

namespace tavlo {

namespace {

// "WIDTHxHEIGHT", each from 1 to 16384.
bool ParseSize(const std::string& text, int32_t& w, int32_t& h) {
  // Splits at the first 'x': "800x600" gives 800 and 600. In "800x600x2" the second part is
  // "600x2", which is refused because the number ends before the text does.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // from_chars skips no spaces and reports a number too large for int32_t. A minus sign parses,
  // but the range test refuses the result.
  auto number = [](const char* first, const char* last, int32_t& out) {
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc{} && end == last && first != last && out >= 1 && out <= 16384;
  };
  const char* s = text.data();
  // The width may already be stored when the height fails, so the outputs count only on true; the
  // caller passes locals for that reason.
  return number(s, s + x, w) && number(s + x + 1, s + text.size(), h);
}

}  // namespace

// Reads from left to right and stops at the first error. Of options that set the same thing the
// last wins: "--window=800x600 --fullscreen" starts full screen but keeps 800x600 as the window's
// size.
OptionsResult ParseGameOptions(const std::vector<std::string>& args) {
  OptionsResult r;
  GameOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --record FILE and --playback FILE, or with "=FILE".
    std::string* file = a.rfind("--record", 0) == 0     ? &o.record
                        : a.rfind("--playback", 0) == 0 ? &o.playback
                                                        : nullptr;
    // With no file this is "--playback" all the same, which does no harm because the next test
    // looks at file first.
    const std::string name = file == &o.record ? "--record" : "--playback";
    // The prefix match above is not enough: "--recorder" begins with "--record" but is neither the
    // name nor the name with "=", so it goes on to be refused as unknown.
    if (file && (a == name || a.rfind(name + "=", 0) == 0)) {
      // The separate form takes the next argument as FILE whatever it looks like, even one that
      // begins with "--".
      if (a == name && i + 1 >= args.size()) {
        r.ok = false;
        r.error = name + " needs a FILE";
        return r;
      }
      *file = a == name ? args[++i] : a.substr(name.size() + 1);
      // Catches "--record=" and an empty next argument. An empty string means "not given" in the
      // check after the loop and in main, so it can't be let through as a name.
      if (file->empty()) {
        r.ok = false;
        r.error = name + " needs a FILE";
        return r;
      }
      continue;
    }
    if (a == "--window") {
      o.window = true;
    } else if (a.rfind("--window=", 0) == 0) {
      int32_t w = 0, h = 0;
      if (!ParseSize(a.substr(9), w, h)) {
        r.ok = false;
        r.error = "bad window size '" + a.substr(9) + "' (give WIDTHxHEIGHT, e.g. 800x600)";
        return r;
      }
      // One side below its minimum is enough to refuse the size. Nothing has been stored in the
      // options by then.
      if (w < kMinWindowWidth || h < kMinWindowHeight) {
        r.ok = false;
        r.error = "window size '" + a.substr(9) + "' is too small (the least is " +
                  std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) + ")";
        return r;
      }
      o.window = true;
      o.windowWidth = w;
      o.windowHeight = h;
      // Tells main to use this size in place of the saved one; the saved window position is then
      // not used either.
      o.windowSizeGiven = true;
    } else if (a == "--fullscreen") {
      o.window = false;
    } else if (a == "--keep-running") {
      o.keepRunning = true;
    } else if (a == "--integer-scale") {
      o.integerScale = true;
    } else if (a.rfind("--scale=", 0) == 0) {
      const std::string how = a.substr(8);
      if (how == "sharp") {
        o.scale = ScaleMode::Sharp;
      } else if (how == "nearest") {
        o.scale = ScaleMode::Nearest;
      } else if (how == "linear") {
        o.scale = ScaleMode::Linear;
      } else {
        r.ok = false;
        r.error = "bad scaling '" + how + "' (give sharp, nearest or linear)";
        return r;
      }
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help is still reported as an error.
      o.help = true;
    } else {
      r.ok = false;
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Tested after the loop, so the order of the two options makes no difference.
  if (!o.record.empty() && !o.playback.empty()) {
    r.ok = false;
    r.error = "--record and --playback can't be used together";
  }
  return r;
}

// Shown by --help and after a parse error. The sizes and defaults are plain text here, so a change
// to the minimum window size or a default must be made in this text too.
std::string GameOptionsText() {
  return "Options:\n"
         "  --fullscreen       fill the screen (the default)\n"
         "  --window[=WxH]     play in a resizable window, of the size it last had unless\n"
         "                     a size is given (640x480 at first, 320x240 at the least)\n"
         "  --integer-scale    show the picture only in whole multiples of 640x480\n"
         "  --scale=HOW        sharp (the default: crisp and even), nearest or linear\n"
         "  --keep-running     go on playing while the window is in the background\n"
         "  --record FILE      write every frame's input to FILE, to play the session back\n"
         "  --playback FILE    play a recorded session back instead of reading the devices\n"
         "  -h, --help         show this help and the files the game uses\n"
         "Alt+Enter or F11 switches between the window and the full screen while playing;\n"
         "F1 shows how to play.\n";
}

}  // namespace tavlo
