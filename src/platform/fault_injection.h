// Failure injection for tests and read-only runs: a wrapper around the
// services of a platform that makes the calls named here report failure
// and do nothing, and passes every other call through unchanged.
#pragma once

#include <bitset>
#include <cerrno>

#include "platform/platform.h"

namespace tavlo {

// Every call that can be made to fail.
enum class Call : int {
  OpenWindow,
  SetDisplayMode,
  RestoreDisplayMode,
  PixelFormat,
  WindowRect,
  Present,
  RestoreSurfaces,
  LoadBitmap,
  DrawText,
  OpenInput,
  ReadKeyboard,
  ReadMouse,
  CursorPos,
  SetPointer,
  ReadPads,
  OpenAudio,
  LoadSound,
  PlaySound,
  StopSound,
  PauseAll,
  SetVolume,
  CounterFrequency,
  ReadCounter,
  TempFolder,
  MakeTempFile,
  DeleteFile,
  OpenFile,  // opening a file to read it, or to write a temporary file
  ReadFile,
  WriteFile,   // writing the bytes of a save or a temporary file
  SyncFile,    // flushing a save to disk
  RenameFile,  // putting a save in place
  InstanceLock,
  Count
};

class FaultInjector final : public FileService,
                            public ClockService,
                            public LockService,
                            public SystemService,
                            public VideoService,
                            public InputService,
                            public AudioService {
 public:
  explicit FaultInjector(Platform inner) : in_(inner) {}

  void FailCall(Call c, bool fail = true) { failing_.set(static_cast<size_t>(c), fail); }
  bool Fails(Call c) const { return failing_.test(static_cast<size_t>(c)); }

  // --- files ---
  std::string ProgramFolder() override { return in_.files.ProgramFolder(); }
  std::string TempFolder() override;
  std::string TempFolderProblem() override { return in_.files.TempFolderProblem(); }
  std::string MakeTempFile(const std::string& folder, const std::string& prefix) override;
  bool DeleteFile(const std::string& path) override;
  bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                     std::string* error = nullptr) override;
  int OpenForRead(const std::string& path, std::string* error = nullptr) override;
  int64_t FileSize(int handle) override { return in_.files.FileSize(handle); }
  int64_t ReadAt(int handle, int64_t offset, void* buffer, int64_t count) override;
  void CloseFile(int handle) override { in_.files.CloseFile(handle); }
  bool WriteFileBytes(const std::string& path, const void* data, size_t count) override;
  std::string LastWriteProblem() override { return in_.files.LastWriteProblem(); }
  std::string FallbackTempFolder() override { return in_.files.FallbackTempFolder(); }
  // A save fails at the step of the first failing call: making its file
  // (MakeTempFile), writing (WriteFile), flushing (SyncFile), putting it in
  // place (RenameFile). It fails with `saveErrno`.
  int SaveStepFault(SaveStep step) override;
  int saveErrno = EIO;
  // An append fails before it writes when OpenFile, WriteFile or SyncFile
  // fails. With appendRoom set, the disk fills: the bytes that fit are
  // written and the append then fails with ENOSPC.
  bool AppendAndSync(const std::string& path, const void* data, size_t count,
                     std::string* error = nullptr) override;
  int64_t appendRoom = -1;  // bytes left for appends; -1 unlimited

  // --- clock, lock, system ---
  int64_t CounterFrequency() override;
  int64_t ReadCounter() override;
  void SleepMs(int32_t ms) override { in_.clock.SleepMs(ms); }
  double SecondsSinceMidnight() override { return in_.clock.SecondsSinceMidnight(); }
  // A failing InstanceLock reads as a lock someone else holds.
  FileLock::State AcquireInstanceLock(const std::string& lockPath,
                                      std::string* error = nullptr) override;
  void ReleaseInstanceLock() override { in_.lock.ReleaseInstanceLock(); }
  void PrintError(const std::string& line) override { in_.system.PrintError(line); }
  int AnsiCodePage() override { return in_.system.AnsiCodePage(); }

  // --- video ---
  bool OpenWindow(const std::string& caption, int width, int height) override;
  bool SetDisplayMode(int width, int height, int bitsPerPixel) override;
  bool RestoreDisplayMode() override;
  void CloseWindow() override { in_.video.CloseWindow(); }
  bool GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) override;
  bool GetWindowRect(Rect& out) override;
  bool Present(const Surface& backBuffer, const Rect& windowRect) override;
  bool RestoreSurfaces() override;
  bool WindowIsActive() override { return in_.video.WindowIsActive(); }
  bool LoadBitmap(const std::string& path, Surface& out) override;
  bool DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                uint32_t colour) override;
  PendingEvents PumpEvents() override { return in_.video.PumpEvents(); }
  void ShowErrorBox(const std::string& title, const std::string& text) override {
    in_.video.ShowErrorBox(title, text);
  }

  // --- input ---
  bool OpenInput() override;
  bool ReadKeyboard(uint8_t keys[256]) override;
  bool ReadMouseButtons(uint8_t buttons[4]) override;
  bool GetCursorPos(int32_t& x, int32_t& y) override;
  bool SetPointer(PointerImage image) override;
  bool ReadPads(PadButtons& out) override;

  // --- audio ---
  bool OpenAudio() override;
  bool LoadSound(int slot, const std::string& wavePath) override;
  bool PlaySound(int slot, bool loop) override;
  bool StopSound(int slot) override;
  bool PauseAll(bool paused) override;
  bool SetVolume(int percent) override;
  void CloseAudio() override { in_.audio.CloseAudio(); }

 private:
  Platform in_;
  std::bitset<static_cast<size_t>(Call::Count)> failing_;
};

}  // namespace tavlo
