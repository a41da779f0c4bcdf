// tavlo-frames: plays scripted rounds of the game on the headless platform
// and writes chosen frames as PNG pictures, so that a person can look at
// what the game draws.
//
//   tavlo-frames --pack TAVLO.dat --opt TAVLO.opt --out DIR --frames 1,40,200
//                [--table GameTable.dat] [--seed S] [--text] [--sign NAME]
//
// The files are copied into a scratch folder first; the originals are never
// written. Frame n is the picture of the n-th step of the rules after the
// start-up, as the view draws it. The script stakes on one pair per round,
// starts the race, and goes on
// through the result and the recap page to the next round, until the last
// chosen frame. With --text the message and the loading text are drawn in
// this machine's font; without it they are left out. With --sign one of the
// shell's signs is drawn over every frame as the game shows it: help (the
// page F1 opens), paused, volume (the level at 90 %), muted, fast, hint.
#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "data/file_codec.h"
#include "files/data_file_checks.h"
#include "pack/pack.h"
#include "platform/headless/headless_platform.h"
#include "platform/safe_file.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/decode.h"
#include "shell/shell.h"
#include "view/overlay.h"

namespace fs = std::filesystem;
using namespace tavlo;

namespace {

constexpr const char* kUsage =
    "usage: tavlo-frames --pack FILE --opt FILE --out DIR --frames N[,N...] [--table FILE] [--seed "
    "S]\n"
    "                    [--text] [--sign help|paused|volume|muted|fast|hint]\n"
    "Exit status: 0 when the frames were written, 1 when a file could not be read or\n"
    "written, 2 on a usage error.\n";
constexpr int kMaxFrame = 100000;

struct Options {
  std::string pack, opt, table, out;
  std::set<int> frames;
  uint64_t seed = 1;
  bool text = false;
  bool hasSign = false;  // a sign over every frame
  Overlay sign;
};

// The sign by its name, as the controls would set it.
bool ParseSign(const std::string& name, Overlay& o) {
  o = Overlay{};
  if (name == "help") {
    o.help = true;
  } else if (name == "paused") {
    o.paused = true;
  } else if (name == "volume") {
    o.showVolume = true;
    o.volume = 90;
  } else if (name == "muted") {
    o.showVolume = true;
    o.muted = true;
  } else if (name == "fast") {
    o.fastForward = true;
  } else if (name == "hint") {
    o.hint = true;
  } else {
    return false;
  }
  return true;
}

bool ParseNumber(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  out = v;
  return true;
}

bool ParseFrames(const std::string& list, std::set<int>& out) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    uint64_t n = 0;
    if (!ParseNumber(list.substr(start, comma - start), kMaxFrame, n) || n == 0) return false;
    out.insert(static_cast<int>(n));
    start = comma + 1;
  }
  return !out.empty();
}

bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--text") {
      o.text = true;
      continue;
    }

    if (i + 1 >= argc) {
      error = "missing value after " + a;
      return false;
    }
    const std::string v = argv[++i];
    if (a == "--pack") {
      o.pack = v;
    } else if (a == "--opt") {
      o.opt = v;
    } else if (a == "--table") {
      o.table = v;
    } else if (a == "--out") {
      o.out = v;
    } else if (a == "--frames") {
      if (!ParseFrames(v, o.frames)) {
        error = "--frames takes frame numbers 1 to " + std::to_string(kMaxFrame) +
                " separated by commas";
        return false;
      }
    } else if (a == "--sign") {
      if (!ParseSign(v, o.sign)) {
        error = "--sign takes help, paused, volume, muted, fast or hint";
        return false;
      }
      o.hasSign = true;
    } else if (a == "--seed") {
      if (!ParseNumber(v, UINT64_MAX / 10, o.seed)) {
        error = "--seed takes a whole number";
        return false;
      }
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.pack.empty() || o.opt.empty() || o.out.empty() || o.frames.empty()) {
    error = "--pack, --opt, --out and --frames are required";
    return false;
  }
  return true;
}

bool CopyInto(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from + ": " + ec.message();
  return !ec;
}

// RGB565 back buffer to a PNG file through cairo.
bool WritePng(const Surface& s, const std::string& path) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return false;
  }
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < s.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < s.width; ++x) {
      const uint16_t p = s.At(x, y);
      // Widen each channel, repeating its top bits so white stays white.
      const uint32_t r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
      const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4),
                     b = (b5 << 3) | (b5 >> 2);
      row[x] = (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(img);
  const bool ok = cairo_surface_write_to_png(img, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(img);
  return ok;
}

bool AnySheetLoaded(const Sheets& s) {
  if (s.backSheet.surface || s.dataSheet.surface || s.handSheet.surface || s.numSheet.surface ||
      s.textSheet.surface || s.doorSheet.surface)
    return true;
  for (size_t h = 1; h <= 6; ++h)
    if (s.horseSheets[h].surface) return true;
  return false;
}

// The player of the scripted rounds: it acts on what state the round is in
// and how long it has been there, by the frame's input.
class Player {
 public:
  FrameInput Next(const Rules& r) {
    FrameInput in;
    const RoundState state = r.cycle.roundState;
    if (state != lastState_) {
      lastState_ = state;
      inState_ = 0;
      if (state == RoundState::Betting) ++round_;
    }
    ++inState_;
    switch (state) {
      case RoundState::Betting:
        if (inState_ == 5) {
          // One stake per round, on a different pair each time.
          in.pointer = {(round_ * 4) % 15 + 1, 1};
        } else if (inState_ == 20) {
          in.action = true;
        }
        break;
      case RoundState::Finished:
      case RoundState::Recap:
        if (inState_ == 45) in.action = true;
        break;
      default:
        break;
    }
    return in;
  }

 private:
  RoundState lastState_ = RoundState::ToBoard;  // where the start-up leaves the cycle
  int inState_ = 0;
  int round_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, o, error)) {
    std::fprintf(stderr, "tavlo-frames: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (ec) {
    std::fprintf(stderr, "tavlo-frames: cannot make %s: %s\n", o.out.c_str(), ec.message().c_str());
    return 1;
  }

  // Holds copies of the files the game reads beside itself.
  const ScratchFolder scratch("tavlo-frames");
  if (!scratch.made()) {
    std::fprintf(stderr, "tavlo-frames: cannot make a scratch folder\n");
    return 1;
  }
  const std::string& folder = scratch.path();
  std::string table = o.table;
  if (table.empty()) table = (fs::path(o.opt).parent_path() / kGameTableFileName).string();
  // Checked before they are copied, so a message names the user's files
  // rather than copies in a folder that is gone by then.
  {
    std::vector<uint8_t> none;
    std::string why;
    if (!ReadRegularFile(o.pack, none, 0, &why)) {
      std::fprintf(stderr, "tavlo-frames: %s\n", why.c_str());
      return 1;
    }
  }
  for (const auto& [path, settings] : {std::pair{o.opt, true}, std::pair{o.table, false}}) {
    if (path.empty()) continue;
    if (const std::string why = CheckDataFileToRead(path, settings); !why.empty()) {
      std::fprintf(stderr, "tavlo-frames: %s\n", why.c_str());
      return 1;
    }
  }
  if (!CopyInto(o.pack, folder + kPackFileName, error) ||
      !CopyInto(o.opt, folder + kSettingsFileName, error)) {
    std::fprintf(stderr, "tavlo-frames: %s\n", error.c_str());
    return 1;
  }
  if (fs::exists(table)) {
    if (!CopyInto(table, folder + kGameTableFileName, error)) {
      std::fprintf(stderr, "tavlo-frames: %s\n", error.c_str());
      return 1;
    }
  } else {
    // The game writes only the balance into this record; an empty one will do.
    FILE* f = std::fopen((folder + kGameTableFileName).c_str(), "wb");
    const unsigned char zeros[kGameTableFileSize] = {};
    if (!f || std::fwrite(zeros, 1, sizeof zeros, f) != sizeof zeros) {
      if (f) std::fclose(f);
      std::fprintf(stderr, "tavlo-frames: cannot write a blank %s\n", kGameTableFileName);
      return 1;
    }
    std::fclose(f);
  }

  SdlRasteriser pictures;
  HeadlessPlatform p;
  p.rasteriser = &pictures;
  p.programFolder = folder;
  p.keepPresented = false;  // the back buffer is read straight after each pass
  p.renderText = o.text;
  Game g(p);
  SeedRandomWith(g.rules.rng, o.seed);
  g.shell.programFolder = folder;

  // The game's own start-up sequence, without the endless loop.
  const bool started = StartUp(g);
  if (!AnySheetLoaded(g.sheets))
    std::fprintf(stderr, "tavlo-frames: warning: no picture could be loaded from %s\n",
                 o.pack.c_str());
  if (!started) {
    std::fprintf(stderr, "tavlo-frames: the game cannot start with %s and %s\n", o.opt.c_str(),
                 table.c_str());
    return 1;
  }

  // The rules' own steps on the player's input, and the view of each; the
  // sounds and saves are of no use here.
  Player player;
  Canvas canvas = GameCanvas(g);
  const int last = *o.frames.rbegin();
  int written = 0;
  for (int frame = 1; frame <= last; ++frame) {
    g.effects.Clear();
    if (!StepFrame(g.rules, player.Next(g.rules), g.effects, &g.picture)) {
      std::fprintf(stderr, "tavlo-frames: the game ended at frame %d\n", frame);
      return 1;
    }
    // Every frame is drawn: a picture a pack lacks leaves the last frame's
    // pixels, as in the game.
    DrawFrame(canvas, g.rules, g.picture);
    if (o.hasSign) DrawOverlay(canvas, g.rules, o.sign);
    if (!o.frames.count(frame)) continue;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    const std::string path = (fs::path(o.out) / name).string();
    if (!g.media.hasBackBuffer || !WritePng(g.media.backBuffer, path)) {
      std::fprintf(stderr, "tavlo-frames: cannot write %s\n", path.c_str());
      return 1;
    }
    ++written;
    std::printf("%s (round state %d, camera %d,%d)\n", path.c_str(),
                static_cast<int32_t>(g.rules.cycle.roundState), g.rules.cycle.cameraX,
                g.rules.cycle.cameraY);
  }
  std::printf("%d frame%s written\n", written, written == 1 ? "" : "s");
  return 0;
}
