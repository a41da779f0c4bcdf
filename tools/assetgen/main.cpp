// tavlo-assetgen: writes the game's default pictures and sounds.
//
//   tavlo-assetgen OUTDIR [SPEECHDIR]
//   tavlo-assetgen --icons OUTDIR
//
// SPEECHDIR holds the spoken pair announcements ("1-6.wav" ... "5-6.wav");
// without it the announcements are tone patterns.
#include <cstdio>
#include <string>

#include "icon.h"
#include "pictures.h"
#include "sounds.h"

namespace {

using namespace assetgen;

// Pairs in board order: 1-6, 1-5, ... 5-6.
const int kPairs[15][2] = {{1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 6}, {2, 5}, {2, 4},
                           {2, 3}, {3, 6}, {3, 5}, {3, 4}, {4, 6}, {4, 5}, {5, 6}};

bool Save(const Picture& p, const std::string& dir, const std::string& name) {
  if (WriteBmp(p, dir + name)) return true;
  std::fprintf(stderr, "tavlo-assetgen: cannot write %s%s\n", dir.c_str(), name.c_str());
  return false;
}

bool Save(const Wave& w, const std::string& dir, const std::string& name) {
  if (WriteWav(w, dir + name)) return true;
  std::fprintf(stderr, "tavlo-assetgen: cannot write %s%s\n", dir.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    std::string dir = argv[2];
    if (dir.back() != '/') dir += '/';
    return WriteIcons(dir) ? 0 : 1;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(
        stderr, "usage: tavlo-assetgen OUTDIR [SPEECHDIR]\n       tavlo-assetgen --icons OUTDIR\n");
    return 2;
  }
  std::string out = argv[1];
  if (out.back() != '/') out += '/';
  std::string speech = argc == 3 ? argv[2] : "";
  if (!speech.empty() && speech.back() != '/') speech += '/';

  bool ok = Save(MakeBackSheet(), out, "back.bmp") && Save(MakeDataSheet(), out, "data.bmp");
  for (int h = 1; ok && h <= 6; ++h) {
    const char name[] = {'m', static_cast<char>('0' + h), '.', 'b', 'm', 'p', 0};
    ok = Save(MakeHorseSheet(h), out, name);
  }
  ok = ok && Save(MakeHandSheet(), out, "hand.bmp") && Save(MakeNumSheet(), out, "num.bmp") &&
       Save(MakeTextSheet(), out, "text.bmp") && Save(MakeDoorSheet(), out, "door.bmp");

  for (const auto& pair : kPairs) {
    if (!ok) break;
    const std::string name = std::to_string(pair[0]) + "-" + std::to_string(pair[1]) + ".wav";
    Wave w;
    if (speech.empty()) {
      w = MakeToneAnnouncement(pair[0], pair[1]);
    } else {
      Wave spoken;
      std::string error;
      if (!ReadWav(speech + name, spoken, error)) {
        std::fprintf(stderr, "tavlo-assetgen: %s%s: %s\n", speech.c_str(), name.c_str(),
                     error.c_str());
        return 1;
      }
      w = PrepareSpeech(spoken);
    }
    ok = Save(w, out, name);
  }
  ok = ok && Save(MakePrepare(), out, "prepare.wav") && Save(MakeStart(), out, "start.wav") &&
       Save(MakeGate(), out, "start_sound.wav") && Save(MakeWin(), out, "win.wav") &&
       Save(MakeBite(), out, "bite.wav") && Save(MakeHorseRun(), out, "horseRun.wav");
  return ok ? 0 : 1;
}
