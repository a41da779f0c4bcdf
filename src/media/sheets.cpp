// Pictures come only from the pack: extracted to a temporary file, decoded
// by the platform into 565 pixels, and keyed.
#include <cstdint>

#include "game/game.h"

namespace tavlo {

Sheet LoadSheet(Game& g, const std::string& name, uint32_t colorKey) {
  Sheet sheet;
  if (!ReadPackEntry(g, name)) return sheet;
  const std::string path = g.pack.tempFilePath;
  auto surface = std::make_shared<Surface>();
  const bool loaded = g.platform->LoadBitmap(path, *surface);
  // Deleted whether or not it decoded: a failed picture must not leave its
  // temporary file behind.
  g.platform->DeleteFile(path);
  g.pack.tempFilePath.clear();
  if (!loaded) return sheet;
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

}  // namespace tavlo
