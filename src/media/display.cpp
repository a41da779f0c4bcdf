// The display: window and mode, the back buffer, presentation, release.
#include "game/game.h"

namespace tavlo {

void InitMedia(Game& g, int16_t backWidth, int16_t backHeight, int16_t modeWidth,
               int16_t modeHeight, int16_t bitsPerPixel, int32_t targetFps) {
  MediaState& m = g.media;
  Platform& p = *g.platform;
  m.backWidth = backWidth;
  m.backHeight = backHeight;
  m.windowOpen = p.OpenWindow("TAVLO", modeWidth, modeHeight);
  m.displayModeSet = p.SetDisplayMode(modeWidth, modeHeight, bitsPerPixel);
  if (backWidth > 0 && backHeight > 0) {
    m.backBuffer = Surface{};
    m.backBuffer.width = backWidth;
    m.backBuffer.height = backHeight;
    m.backBuffer.pixels.assign(static_cast<size_t>(backWidth) * static_cast<size_t>(backHeight), 0);
    m.hasBackBuffer = true;
  }
  ReadPixelFormat(g);
  InitInput(g);
  m.initialised = true;
  SetUpTiming(g, targetFps);
}

void ReadPixelFormat(Game& g) {
  uint32_t r = 0, gr = 0, b = 0;
  if (!g.platform->GetPixelMasks(r, gr, b)) return;
  g.media.redMask = r;
  g.media.greenMask = gr;
  g.media.blueMask = b;
}

void InitClipper(Game& g) {
  Rect r;
  if (g.platform->GetWindowRect(r)) g.media.windowRect = r;
}

void RestoreSurfaces(Game& g) {
  if (!g.media.initialised) return;
  g.platform->RestoreSurfaces();
}

void PresentFrame(Game& g) {
  MediaState& m = g.media;
  if (!m.hasBackBuffer) return;  // nothing to show: the platform isn't asked
  Rect r;
  if (g.platform->GetWindowRect(r)) m.windowRect = r;
  g.platform->Present(m.backBuffer, m.windowRect);
}

void ReleaseMedia(Game& g) {
  MediaState& m = g.media;
  if (!m.initialised) return;  // a refused or never-started game has nothing to give back
  Platform& p = *g.platform;
  if (m.displayModeSet && p.RestoreDisplayMode()) m.displayModeSet = false;
  m.backBuffer = Surface{};
  m.hasBackBuffer = false;
  p.CloseAudio();
  g.sound.deviceOpen = false;
  g.sound.loaded.fill(false);
  g.input.opened = false;
  m.initialised = false;
}

}  // namespace tavlo
