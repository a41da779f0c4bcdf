// tavlo-assetgen: writes the game's default pictures and sounds.
//
//   tavlo-assetgen OUTDIR [SPEECHDIR]
//   tavlo-assetgen --icons OUTDIR
//
// SPEECHDIR holds the spoken pair announcements ("1-6.wav" ... "5-6.wav");
// without it the announcements are tone patterns.
#include <cstdio>
#include <iterator>
#include <string>

#include "content/content.h"
#include "icon.h"
#include "pictures.h"
#include "sounds.h"
#include "track.h"

namespace {

using namespace assetgen;

namespace content = tavlo::content;
using content::SheetId;

// Ids without a case of their own are taken as horse sheets and numbered by their distance from
// Horse1, so Horse1 gives horse 1 and the id after it horse 2. A new sheet that isn't a horse
// needs its own case.
Picture MakeSheet(SheetId id) {
  switch (id) {
    case SheetId::Back:
      return MakeBackSheet();
    case SheetId::Data:
      return MakeDataSheet();
    case SheetId::Hand:
      return MakeHandSheet();
    case SheetId::Num:
      return MakeNumSheet();
    case SheetId::Text:
      return MakeTextSheet();
    case SheetId::Door:
      return MakeDoorSheet();
    default:
      return MakeHorseSheet(static_cast<int>(id) - static_cast<int>(SheetId::Horse1) + 1);
  }
}

// The cues after the pair announcements, in SoundId order.
Wave (*const kCueMakers[])() = {MakePrepare, MakeStart, MakeGate, MakeWin, MakeBite, MakeHorseRun};
// main indexes the table by sound id, so a cue added to the content list without a maker here
// stops the build instead of reading past the end.
static_assert(std::size(kCueMakers) == content::kSoundCount - content::kPairSoundCount);

// The directory and name are joined as they are, so dir must already end in a slash.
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
  // Tested before the general form, which would take the same three arguments as OUTDIR and
  // SPEECHDIR.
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
  // An empty string stays empty: it selects the tone patterns below.
  if (!speech.empty() && speech.back() != '/') speech += '/';

  bool ok = true;
  // The sheet id doubles as the index of its file name. The first failed write ends the loop and
  // skips everything after it.
  for (size_t i = 0; ok && i < content::kSheetCount; ++i)
    ok = Save(MakeSheet(static_cast<SheetId>(i)), out, std::string(content::kSheetEntries[i]));
  if (ok) ok = Save(MakeBendSheet(), out, std::string(content::kBendEntry));

  // Sound ids count from 1, so the upper bound is inclusive.
  for (size_t id = 1; ok && id <= content::kSoundCount; ++id) {
    const std::string name(content::kSoundEntries[id]);
    if (id > content::kPairSoundCount) {
      // With 15 pairs, id 16 picks maker 0, MakePrepare, and id 21 picks maker 5, MakeHorseRun.
      ok = Save(kCueMakers[id - content::kPairSoundCount - 1](), out, name);
      continue;
    }
    Wave w;
    if (speech.empty()) {
      const content::HorsePairEntry pair = content::kPairHorses[id];
      w = MakeToneAnnouncement(pair.first, pair.second);
    } else {
      Wave spoken;
      std::string error;
      // Recordings carry the same names as the output files. One that can't be read ends the run,
      // with no fall back to tones, and leaves the files written so far.
      if (!ReadWav(speech + name, spoken, error)) {
        std::fprintf(stderr, "tavlo-assetgen: %s%s: %s\n", speech.c_str(), name.c_str(),
                     error.c_str());
        return 1;
      }
      // The result keeps the recording's own sample rate, which may differ from kRate.
      w = PrepareSpeech(spoken);
    }
    ok = Save(w, out, name);
  }
  return ok ? 0 : 1;
}
