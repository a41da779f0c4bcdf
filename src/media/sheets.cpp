// Pictures come only from the pack: extracted to a temporary file, decoded
// by the platform into 565 pixels, and keyed.
#include <cstdint>

#include "media/media.h"
#include "pack/pack.h"

namespace tavlo {

Sheet LoadSheet(const PackAccess& pack, VideoService& video, const std::string& name,
                uint32_t colorKey, EntryNeed need) {
  Sheet sheet;
  std::string problem;
  bool absent = false;
  const std::string path = ReadPackEntry(pack.files, pack.packPath, name, &problem, &absent);
  if (path.empty()) {
    if (pack.onProblem && !(absent && need == EntryNeed::Optional)) pack.onProblem(problem);
    return sheet;
  }
  if (pack.afterExtraction) pack.afterExtraction();
  auto surface = std::make_shared<Surface>();
  const bool loaded = video.LoadBitmap(path, *surface);
  // Deleted whether or not it decoded: a failed picture must not leave its
  // temporary file behind.
  pack.files.DeleteFile(path);
  if (!loaded) {
    if (pack.onProblem)
      pack.onProblem("the entry \"" + name + "\" of the resource pack " + pack.packPath +
                     " is not a picture that can be read");
    return sheet;
  }
  // The sizes are kept in 16 bits; a picture that doesn't fit would be
  // drawn with a wrapped size, so it counts as not loaded.
  if (surface->width > INT16_MAX || surface->height > INT16_MAX) return sheet;
  sheet.surface = surface;
  sheet.width = static_cast<int16_t>(surface->width);
  sheet.height = static_cast<int16_t>(surface->height);
  surface->keyed = true;
  surface->colorKey = static_cast<uint16_t>(colorKey);
  return sheet;
}

Sheet& SheetSlot(Sheets& s, content::SheetId id) {
  using content::SheetId;
  switch (id) {
    case SheetId::Back:
      return s.backSheet;
    case SheetId::Data:
      return s.dataSheet;
    case SheetId::Hand:
      return s.handSheet;
    case SheetId::Num:
      return s.numSheet;
    case SheetId::Text:
      return s.textSheet;
    case SheetId::Door:
      return s.doorSheet;
    default:
      return s.horseSheets[static_cast<size_t>(id) - static_cast<size_t>(SheetId::Horse1) + 1];
  }
}

}  // namespace tavlo
