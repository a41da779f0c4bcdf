// Pictures come only from the pack: extracted to a temporary file, decoded
// by the platform into 565 pixels, and keyed.
#include <cstdint>
#include <new>

#include "media/media.h"
#include "pack/pack.h"

namespace tavlo {

std::string CheckEntryHeader(FileService& files, const std::string& path,
                             const std::function<std::string(const ReadBytesAt&)>& check) {
  const int handle = files.OpenForRead(path);
  if (handle < 0) return "";
  const std::string problem = check([&](int64_t offset, void* buffer, int64_t count) {
    return files.ReadAt(handle, offset, buffer, count);
  });
  files.CloseFile(handle);
  return problem;
}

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
  const std::string entry = "the entry \"" + name + "\" of the resource pack " + pack.packPath;
  // The size its header declares is judged before the decoder makes room
  // for it; a refused picture is a missing one.
  int64_t pixels = 0;
  std::string refused = CheckEntryHeader(
      pack.files, path, [&](const ReadBytesAt& read) { return CheckBitmapHeader(read, pixels); });
  if (refused.empty() && pack.budget && pixels > pack.budget->picturePixels)
    refused = "declares " + std::to_string(pixels) + " pixels, more than the " +
              std::to_string(pack.budget->picturePixels) + " the pack's pictures have left";
  if (!refused.empty()) {
    pack.files.DeleteFile(path);
    if (pack.onProblem) pack.onProblem(entry + " " + refused);
    return sheet;
  }
  std::shared_ptr<Surface> surface;
  bool loaded = false;
  bool noMemory = false;
  try {
    surface = std::make_shared<Surface>();
    loaded = video.LoadBitmap(path, *surface);
  } catch (const std::bad_alloc&) {
    noMemory = true;
  }
  // Deleted whether or not it decoded: a failed picture must not leave its
  // temporary file behind.
  pack.files.DeleteFile(path);
  if (noMemory) {
    if (pack.onProblem) pack.onProblem(entry + " does not fit in the memory left");
    return sheet;
  }
  if (!loaded) {
    if (pack.onProblem) pack.onProblem(entry + " is not a picture that can be read");
    return sheet;
  }
  if (pack.budget) pack.budget->picturePixels -= pixels;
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
