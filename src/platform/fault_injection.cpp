// The wrapper that makes chosen calls fail and passes the rest through.
#include "platform/fault_injection.h"

namespace tavlo {

// An injected failure looks like the empty path of a real one, and the wrapped files are not
// asked.
std::string FaultInjector::TempFolder() {
  return Fails(Call::TempFolder) ? "" : in_.files.TempFolder();
}

std::string FaultInjector::MakeTempFile(const std::string& folder, const std::string& prefix) {
  return Fails(Call::MakeTempFile) ? "" : in_.files.MakeTempFile(folder, prefix);
}

bool FaultInjector::DeleteFile(const std::string& path) {
  return !Fails(Call::DeleteFile) && in_.files.DeleteFile(path);
}

// Either an open or a read fault fails the whole call, with the same message. out is emptied so
// that no bytes from an earlier read pass for the file's contents.
bool FaultInjector::ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                                  size_t maxBytes, std::string* error) {
  if (Fails(Call::OpenFile) || Fails(Call::ReadFile)) {
    out.clear();
    if (error) *error = "cannot read " + path + ": " + FileErrorText(EIO);
    return false;
  }
  return in_.files.ReadWholeFile(path, out, maxBytes, error);
}

int FaultInjector::OpenForRead(const std::string& path, std::string* error) {
  if (Fails(Call::OpenFile)) {
    if (error) *error = "cannot read " + path + ": " + FileErrorText(EIO);
    return -1;
  }
  return in_.files.OpenForRead(path, error);
}

// Only the read fault is asked here, so a test can let OpenForRead succeed and fail the reads that
// follow.
int64_t FaultInjector::ReadAt(int handle, int64_t offset, void* buffer, int64_t count) {
  return Fails(Call::ReadFile) ? -1 : in_.files.ReadAt(handle, offset, buffer, count);
}

// A write fault here stops the call before the wrapped files see it, so it leaves no partial file
// behind.
bool FaultInjector::WriteFileBytes(const std::string& path, const void* data, size_t count) {
  return !Fails(Call::OpenFile) && !Fails(Call::WriteFile) &&
         in_.files.WriteFileBytes(path, data, count);
}

// Two kinds of failure are played: a chosen call fails outright with saveErrno and writes nothing,
// or the disk fills up part way. A negative appendRoom means there is no limit. With room for 100
// bytes, a first append of 60 passes and leaves 40; a second of 60 writes 40 and fails as a full
// disk; the next writes nothing.
bool FaultInjector::AppendAndSync(const std::string& path, const void* data, size_t count,
                                  std::string* error) {
  if (Fails(Call::OpenFile) || Fails(Call::WriteFile) || Fails(Call::SyncFile)) {
    if (error) *error = "cannot write " + path + ": " + FileErrorText(saveErrno);
    return false;
  }
  if (appendRoom < 0 || static_cast<uint64_t>(appendRoom) >= count) {
    // The room is taken before the wrapped append runs, so it shrinks even if that append fails.
    if (appendRoom >= 0) appendRoom -= static_cast<int64_t>(count);
    return in_.files.AppendAndSync(path, data, count, error);
  }
  const auto fits = static_cast<size_t>(appendRoom);
  appendRoom = 0;
  // The part that fits really is written, so the caller is left with a torn record to cope with.
  // The result is ignored and the message replaced below, because the call fails in either case.
  if (fits > 0) in_.files.AppendAndSync(path, data, fits, error);
  if (error) *error = "cannot write " + path + ": " + FileErrorText(ENOSPC);
  return false;
}

// Maps a step of a save to the call that stands for it; any step besides Create, Write and Sync
// counts as the rename. Creating can also fail through the open fault. Without a fault the wrapped
// object is asked, so its own answer still counts.
int FaultInjector::SaveStepFault(SaveStep step) {
  const Call call = step == SaveStep::Create  ? Call::MakeTempFile
                    : step == SaveStep::Write ? Call::WriteFile
                    : step == SaveStep::Sync  ? Call::SyncFile
                                              : Call::RenameFile;
  if (Fails(call) || (step == SaveStep::Create && Fails(Call::OpenFile))) return saveErrno;
  return in_.files.SaveStepFault(step);
}

// A frequency of 0 stands for failure, so callers must test it before dividing by it.
int64_t FaultInjector::CounterFrequency() {
  return Fails(Call::CounterFrequency) ? 0 : in_.clock.CounterFrequency();
}

int64_t FaultInjector::ReadCounter() {
  return Fails(Call::ReadCounter) ? 0 : in_.clock.ReadCounter();
}

// The injected failure reports the lock as held by someone else and makes no attempt to take it,
// so the real lock stays free.
FileLock::State FaultInjector::AcquireInstanceLock(const std::string& lockPath,
                                                   std::string* error) {
  if (!Fails(Call::InstanceLock)) return in_.lock.AcquireInstanceLock(lockPath, error);
  if (error) *error = "the lock " + lockPath + " is held";
  return FileLock::State::Held;
}

bool FaultInjector::OpenWindow(const std::string& caption, int width, int height) {
  return !Fails(Call::OpenWindow) && in_.video.OpenWindow(caption, width, height);
}

bool FaultInjector::SetDisplayMode(int width, int height, int bitsPerPixel) {
  return !Fails(Call::SetDisplayMode) && in_.video.SetDisplayMode(width, height, bitsPerPixel);
}

// When this fails by injection the real display stays in the mode it was in, since the request is
// not passed on.
bool FaultInjector::RestoreDisplayMode() {
  return !Fails(Call::RestoreDisplayMode) && in_.video.RestoreDisplayMode();
}

// On an injected failure the three masks keep whatever the caller put there. The same goes for the
// output arguments of the other reads below, so callers must go by the result.
bool FaultInjector::GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) {
  return !Fails(Call::PixelFormat) && in_.video.GetPixelMasks(red, green, blue);
}

bool FaultInjector::GetWindowRect(Rect& out) {
  return !Fails(Call::WindowRect) && in_.video.GetWindowRect(out);
}

bool FaultInjector::Present(const Surface& backBuffer, const Rect& windowRect) {
  return !Fails(Call::Present) && in_.video.Present(backBuffer, windowRect);
}

bool FaultInjector::RestoreSurfaces() {
  return !Fails(Call::RestoreSurfaces) && in_.video.RestoreSurfaces();
}

// Has its own fault, apart from those for opening and reading files, so a picture can fail to
// decode while its file reads well.
bool FaultInjector::LoadBitmap(const std::string& path, Surface& out) {
  return !Fails(Call::LoadBitmap) && in_.video.LoadBitmap(path, out);
}

bool FaultInjector::DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                             uint32_t colour) {
  return !Fails(Call::DrawText) && in_.video.DrawText(target, utf8, x, y, pointSize, colour);
}

bool FaultInjector::OpenInput() { return !Fails(Call::OpenInput) && in_.input.OpenInput(); }

// The array is not cleared on an injected failure: keys from an earlier read still show as down to
// a caller that ignores the result.
bool FaultInjector::ReadKeyboard(uint8_t keys[256]) {
  return !Fails(Call::ReadKeyboard) && in_.input.ReadKeyboard(keys);
}

bool FaultInjector::ReadMouseButtons(uint8_t buttons[4]) {
  return !Fails(Call::ReadMouse) && in_.input.ReadMouseButtons(buttons);
}

bool FaultInjector::GetCursorPos(int32_t& x, int32_t& y) {
  return !Fails(Call::CursorPos) && in_.input.GetCursorPos(x, y);
}

bool FaultInjector::SetPointer(PointerImage image) {
  return !Fails(Call::SetPointer) && in_.input.SetPointer(image);
}

bool FaultInjector::ReadPads(PadButtons& out) {
  return !Fails(Call::ReadPads) && in_.input.ReadPads(out);
}

// A failed open does not switch off the other audio calls here; each one still reaches the wrapped
// audio unless its own fault is chosen.
bool FaultInjector::OpenAudio() { return !Fails(Call::OpenAudio) && in_.audio.OpenAudio(); }

bool FaultInjector::LoadSound(int slot, const std::string& wavePath) {
  return !Fails(Call::LoadSound) && in_.audio.LoadSound(slot, wavePath);
}

bool FaultInjector::PlaySound(int slot, bool loop) {
  return !Fails(Call::PlaySound) && in_.audio.PlaySound(slot, loop);
}

// An injected failure is not passed on, so a sound that is playing goes on playing.
bool FaultInjector::StopSound(int slot) {
  return !Fails(Call::StopSound) && in_.audio.StopSound(slot);
}

// The one fault covers both pausing and resuming, and leaves the sounds in the state they were in.
bool FaultInjector::PauseAll(bool paused) {
  return !Fails(Call::PauseAll) && in_.audio.PauseAll(paused);
}

// On an injected failure the wrapped audio keeps its earlier volume.
bool FaultInjector::SetVolume(int percent) {
  return !Fails(Call::SetVolume) && in_.audio.SetVolume(percent);
}

}  // namespace tavlo
