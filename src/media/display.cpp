// The display: window and mode, the back buffer, presentation, release.
#include "media/media.h"

namespace tavlo {

// Brings up the window, the display mode and a back buffer in memory, shows that buffer, and gives
// it all back at the end. InitMedia comes first: it sets the flags that RestoreSurfaces,
// PresentFrame and ReleaseMedia test before they do anything. A platform call that fails stops
// nothing; the state just records the result or keeps its earlier value.
void InitMedia(MediaState& m, InputState& in, VideoService& video, InputService& input,
               int16_t backWidth, int16_t backHeight, int16_t modeWidth, int16_t modeHeight,
               int16_t bitsPerPixel) {
  m.backWidth = backWidth;
  m.backHeight = backHeight;
  m.windowOpen = video.OpenWindow("TAVLO", modeWidth, modeHeight);
  m.displayModeSet = video.SetDisplayMode(modeWidth, modeHeight, bitsPerPixel);
  // A zero or negative size makes no new buffer; without one, PresentFrame returns at once.
  if (backWidth > 0 && backHeight > 0) {
    m.backBuffer = Surface{};
    m.backBuffer.width = backWidth;
    m.backBuffer.height = backHeight;
    m.backBuffer.pixels.assign(static_cast<size_t>(backWidth) * static_cast<size_t>(backHeight), 0);
    m.hasBackBuffer = true;
  }
  ReadPixelFormat(m, video);
  InitInput(in, input);
  m.initialised = true;
}

void ReadPixelFormat(MediaState& m, VideoService& video) {
  uint32_t r = 0, gr = 0, b = 0;
  // On failure the earlier masks stay, not the zeros of the locals.
  if (!video.GetPixelMasks(r, gr, b)) return;
  m.redMask = r;
  m.greenMask = gr;
  m.blueMask = b;
}

void InitClipper(MediaState& m, VideoService& video) {
  Rect r;
  if (video.GetWindowRect(r)) m.windowRect = r;
}

void RestoreSurfaces(const MediaState& m, VideoService& video) {
  if (!m.initialised) return;
  video.RestoreSurfaces();
}

void PresentFrame(MediaState& m, VideoService& video) {
  if (!m.hasBackBuffer) return;  // nothing to show: the platform isn't asked
  Rect r;
  // Asked anew each frame, so a moved window is followed; if the query fails, the last known
  // rectangle serves.
  if (video.GetWindowRect(r)) m.windowRect = r;
  video.Present(m.backBuffer, m.windowRect);
}

void ReleaseMedia(MediaState& m, SoundBank& bank, InputState& in, VideoService& video,
                  AudioService& audio) {
  if (!m.initialised) return;  // a refused or never-started game has nothing to give back
  if (m.displayModeSet && video.RestoreDisplayMode()) m.displayModeSet = false;
  m.backBuffer = Surface{};
  m.hasBackBuffer = false;
  audio.CloseAudio();
  bank.deviceOpen = false;
  bank.loaded.fill(false);
  in.opened = false;
  m.initialised = false;
}

}  // namespace tavlo
