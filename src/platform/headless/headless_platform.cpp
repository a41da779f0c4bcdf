// The headless platform: scripted input and clock, recorded sound and text.
#include "platform/headless/headless_platform.h"

namespace tavlo {

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::OpenWindow(const std::string&, int, int) {
  windowOpen = true;
  return true;
}

bool HeadlessPlatform::SetDisplayMode(int, int, int) {
  displayModeSet = true;
  return true;
}

bool HeadlessPlatform::RestoreDisplayMode() {
  displayModeSet = false;
  return true;
}

void HeadlessPlatform::CloseWindow() { windowOpen = false; }

// The masks match the RGB565 pixels of Surface: five bits of red, six of green, five of blue,
// without overlap.
bool HeadlessPlatform::GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) {
  red = 0xF800;
  green = 0x07E0;
  blue = 0x001F;
  return true;
}

bool HeadlessPlatform::GetWindowRect(Rect& out) {
  out = windowRect;
  return true;
}

bool HeadlessPlatform::Present(const Surface& backBuffer, const Rect&) {
  // Counted before the copy, and even without one, since sound events are stamped with this
  // number: a cue after the first Present carries frame 1.
  ++presentCount;
  // The assignment copies the pixels, so later drawing into the back buffer leaves the kept frame
  // alone.
  if (keepPresented) lastPresented = backBuffer;
  return true;
}

bool HeadlessPlatform::RestoreSurfaces() { return true; }

bool HeadlessPlatform::WindowIsActive() { return active; }

bool HeadlessPlatform::LoadBitmap(const std::string& path, Surface& out) {
  return rasteriser && rasteriser->DecodeBitmap(path, out);
}

bool HeadlessPlatform::DrawText(Surface& target, const std::string& utf8, int x, int y,
                                int pointSize, uint32_t colour) {
  // Recorded before any drawing, so the call shows up in texts even when rendering is off or
  // fails.
  texts.push_back({utf8, x, y, pointSize, colour});
  if (!renderText) return true;
  return rasteriser && rasteriser->DrawText(target, utf8, x, y, pointSize, colour);
}

bool HeadlessPlatform::OpenInput() { return true; }

bool HeadlessPlatform::ReadKeyboard(uint8_t out[256]) {
  for (size_t i = 0; i < 256; ++i) out[i] = keys[i];
  return true;
}

bool HeadlessPlatform::ReadMouseButtons(uint8_t out[4]) {
  for (size_t i = 0; i < 4; ++i) out[i] = buttons[i];
  return true;
}

bool HeadlessPlatform::GetCursorPos(int32_t& x, int32_t& y) {
  x = cursorX;
  y = cursorY;
  return true;
}

bool HeadlessPlatform::SetPointer(PointerImage image) {
  pointer = image;
  return true;
}

bool HeadlessPlatform::ReadPads(PadButtons& out) {
  // Without a pad the caller's struct is still reset, so no button from an earlier read stays
  // held.
  out = padPlugged ? pad : PadButtons{};
  return padPlugged;
}

bool HeadlessPlatform::OpenAudio() {
  if (!audioDevice) return false;
  audioOpen_ = true;
  return true;
}

bool HeadlessPlatform::LoadSound(int slot, const std::string&) {
  // soundLoaded has 22 entries so that slots 1 to 21 index it directly; entry 0 stays unused. The
  // path is ignored and no file is read.
  if (!audioOpen_ || slot < 1 || slot > 21) return false;
  soundLoaded[static_cast<size_t>(slot)] = true;
  sounds.push_back({SoundEvent::Kind::Load, slot, false, presentCount});
  return true;
}

bool HeadlessPlatform::PlaySound(int slot, bool loop) {
  // The sound bank decides which slots hold a sound; here every cue is recorded.
  if (slot < 1 || slot > 21) return false;
  // Unlike LoadSound, this needs neither open audio nor a loaded slot.
  sounds.push_back({SoundEvent::Kind::Play, slot, loop, presentCount});
  return true;
}

bool HeadlessPlatform::StopSound(int slot) {
  if (slot < 1 || slot > 21) return false;
  sounds.push_back({SoundEvent::Kind::Stop, slot, false, presentCount});
  return true;
}

bool HeadlessPlatform::PauseAll(bool paused) {
  if (!audioOpen_) return false;
  pauseCalls.push_back(paused);
  return true;
}

bool HeadlessPlatform::SetVolume(int percent) {
  // A refused value leaves the earlier volume in place; 0 and 100 are both accepted.
  if (!audioOpen_ || percent < 0 || percent > 100) return false;
  volume = percent;
  return true;
}

void HeadlessPlatform::CloseAudio() {
  // Slots must be loaded again after reopening, but the recorded events and the volume survive.
  audioOpen_ = false;
  soundLoaded.fill(false);
}

int64_t HeadlessPlatform::CounterFrequency() { return frequency; }

int64_t HeadlessPlatform::ReadCounter() {
  int64_t now = counter;
  // Time moves only by being read: with the defaults, reads give 0, 33333, 66666, about 33 ms
  // apart at 1000000 ticks per second.
  counter += counterStep;
  return now;
}

// Returns at once and leaves the counter alone; the requested time is only added up.
void HeadlessPlatform::SleepMs(int32_t ms) { sleptMs += ms; }

// Fixed at a quarter second past noon (12 * 3600 + 0.25), so runs repeat exactly.
double HeadlessPlatform::SecondsSinceMidnight() { return 43200.25; }

PendingEvents HeadlessPlatform::PumpEvents() {
  PendingEvents e;
  e.closeRequested = closeRequest;
  e.restore = restoreRequest;
  // Each request is delivered once; a second pump reports nothing unless the script sets it again.
  closeRequest = false;
  restoreRequest = false;
  return e;
}

std::string HeadlessPlatform::ProgramFolder() { return programFolder; }

std::string HeadlessPlatform::TempFolder() {
  if (!tempFolder.empty()) return tempFolder;
  return PosixServices::TempFolder();
}

void HeadlessPlatform::ShowErrorBox(const std::string& title, const std::string& text) {
  errorBoxes.push_back(title + ": " + text);
}

void HeadlessPlatform::PrintError(const std::string& line) { errors.push_back(line); }

int HeadlessPlatform::AnsiCodePage() { return codePage; }

// Counts over the whole run, whatever the loop flag or frame.
int HeadlessPlatform::CountSounds(SoundEvent::Kind kind, int slot) const {
  int n = 0;
  for (const auto& s : sounds)
    if (s.kind == kind && s.slot == slot) ++n;
  return n;
}

}  // namespace tavlo
