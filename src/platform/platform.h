// The platform layer: the services the layers above need from the operating
// system, the window system, the display, input and sound, one interface per
// service. Files, clock, lock and the system's messages need no window, so
// the tools use them on their own; video, input and audio are the game's.
// Two implementations: SDL2 (the product) and headless (tests, tools,
// benchmarks). Every call reports failure by its result; callers skip it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_file.h"

namespace tavlo {

// 16-bit RGB565 pixel memory held by the game process. Sheets and the back
// buffer are both Surfaces. Row-major, `width` pixels per row, no padding.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;
  bool keyed = false;  // source colour key set
  uint16_t colorKey = 0;

  uint16_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Screen rectangle: left, top inclusive; right, bottom exclusive.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class PointerImage { Arrow, Hand };

// What the yield step found pending.
struct PendingEvents {
  bool closeRequested = false;  // window close, SIGINT, SIGTERM, SIGHUP
  bool restore = false;         // expose, device or target reset: the paint event
};

class FileService {
 public:
  virtual ~FileService() = default;

  virtual std::string ProgramFolder() = 0;  // with a trailing "/"
  virtual std::string TempFolder() = 0;     // "" on failure; trailing "/"
  // Why TempFolder passed over the folder the user named (an unusable
  // TMPDIR), or why there is none; "" when all is well.
  virtual std::string TempFolderProblem() { return ""; }
  // A new, empty temporary file in the folder, readable by the user only,
  // that nothing else can find and that leaves nothing behind whatever
  // happens to the process. Its path opens it; DeleteFile ends it. "" on
  // failure.
  virtual std::string MakeTempFile(const std::string& folder, const std::string& prefix) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Reads at most maxBytes from the start of a regular file, without ever
  // blocking on a special one. False when the file can't be opened or read;
  // `error` then names the file and the cause.
  virtual bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                             std::string* error = nullptr) = 0;
  // Random access reads of a regular file, for the pack: handle >= 0, or -1
  // with `error` set.
  virtual int OpenForRead(const std::string& path, std::string* error = nullptr) = 0;
  virtual int64_t FileSize(int handle) = 0;  // -1 on failure
  // Bytes actually read (may be short), -1 on failure.
  virtual int64_t ReadAt(int handle, int64_t offset, void* buffer, int64_t count) = 0;
  virtual void CloseFile(int handle) = 0;
  // Writes the bytes into an existing file from its start (temporary files).
  virtual bool WriteFileBytes(const std::string& path, const void* data, size_t count) = 0;
  // Why the last MakeTempFile or WriteFileBytes failed ("the disk is
  // full"); "" if unknown.
  virtual std::string LastWriteProblem() { return ""; }
  // Where temporary files go when TempFolder's folder cannot take them (it
  // is full, say); "" when there is no other.
  virtual std::string FallbackTempFolder() { return ""; }
  // The errno a step of a save fails with, 0 to let it run: a wrapper makes
  // saves fail at a chosen step through it.
  virtual int SaveStepFault(SaveStep) { return 0; }
  // The one safe save (SafeReplaceFile): a link is followed, a special or
  // read-only file refused, the bytes written beside the file, flushed and
  // renamed over it. On failure the old file is untouched, no temporary file
  // is left, and `error` names the file and the cause.
  bool SaveFileAtomic(const std::string& path, const void* data, size_t count,
                      std::string* error = nullptr);
  // Appends the bytes to the file (AppendToFile): made when missing, a link
  // followed, a special or read-only file refused, flushed to disk before it
  // returns. A failure may leave part of the bytes at the end.
  virtual bool AppendAndSync(const std::string& path, const void* data, size_t count,
                             std::string* error = nullptr) = 0;
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  virtual int64_t CounterFrequency() = 0;  // ticks per second
  virtual int64_t ReadCounter() = 0;       // monotonic
  virtual void SleepMs(int32_t ms) = 0;
  virtual double SecondsSinceMidnight() = 0;
};

class LockService {
 public:
  virtual ~LockService() = default;
  // Exclusive non-blocking lock on the file, close-on-exec; held until
  // ReleaseInstanceLock or the end of the process. Failed carries the cause.
  virtual FileLock::State AcquireInstanceLock(const std::string& lockPath,
                                              std::string* error = nullptr) = 0;
  virtual void ReleaseInstanceLock() = 0;
};

// Messages outside the game picture, and the user's locale.
class SystemService {
 public:
  virtual ~SystemService() = default;
  virtual void PrintError(const std::string& line) = 0;  // one line on stderr
  // Windows ANSI code page that matches the user's locale (1252, 949, ...).
  virtual int AnsiCodePage() = 0;
};

class VideoService {
 public:
  virtual ~VideoService() = default;
  // Borderless window with the caption, no task-bar entry, full screen.
  virtual bool OpenWindow(const std::string& caption, int width, int height) = 0;
  // After a failed OpenWindow: why, naming the display ("" if not known).
  virtual std::string DisplayProblem() { return ""; }
  virtual bool SetDisplayMode(int width, int height, int bitsPerPixel) = 0;
  virtual bool RestoreDisplayMode() = 0;
  virtual void CloseWindow() = 0;
  // Bit masks of the display pixel format (565 on every platform here).
  virtual bool GetPixelMasks(uint32_t& red, uint32_t& green, uint32_t& blue) = 0;
  virtual bool GetWindowRect(Rect& out) = 0;
  // Stretch the whole back buffer onto the window rectangle.
  virtual bool Present(const Surface& backBuffer, const Rect& windowRect) = 0;
  virtual bool RestoreSurfaces() = 0;
  // The active-window test: the window has keyboard focus.
  virtual bool WindowIsActive() = 0;
  // Decode a Windows bitmap file and convert it to RGB565.
  virtual bool LoadBitmap(const std::string& path, Surface& out) = 0;
  // One line of UTF-8 text, top-left of its cell at (x, y), transparent
  // background, in the "Arial" face at the point size (96 dpi).
  // colour is 0x00BBGGRR.
  virtual bool DrawText(Surface& target, const std::string& utf8, int x, int y, int pointSize,
                        uint32_t colour) = 0;
  // Drains everything pending.
  virtual PendingEvents PumpEvents() = 0;
  virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;
};

// The game pads' buttons as one pad: held on any pad counts. The d-pad
// and the left stick both give the directions.
struct PadButtons {
  bool up = false, down = false, left = false, right = false;
  bool a = false, b = false, x = false, y = false;
  bool start = false, back = false;
  bool operator==(const PadButtons&) const = default;
};

class InputService {
 public:
  virtual ~InputService() = default;
  virtual bool OpenInput() = 0;
  // 256 bytes indexed by PC scan code (Esc 1, Enter 28, Space 57, keypad
  // Enter 156); non-zero means held.
  virtual bool ReadKeyboard(uint8_t keys[256]) = 0;
  // Four button bytes: 0 left, 1 right, 2 middle, 3 extra; non-zero = held.
  virtual bool ReadMouseButtons(uint8_t buttons[4]) = 0;
  // The cursor in 640 x 480 screen space (already mapped from the window).
  virtual bool GetCursorPos(int32_t& x, int32_t& y) = 0;
  virtual bool SetPointer(PointerImage image) = 0;
  // The pads plugged in now (plugged in or out while the game runs too).
  // False when there are none or they cannot be read.
  virtual bool ReadPads(PadButtons& out) = 0;
};

// One channel per slot (1..21), one chunk per channel.
class AudioService {
 public:
  virtual ~AudioService() = default;
  virtual bool OpenAudio() = 0;
  virtual bool LoadSound(int slot, const std::string& wavePath) = 0;
  virtual bool PlaySound(int slot, bool loop) = 0;  // from its beginning
  virtual bool StopSound(int slot) = 0;             // stop and rewind
  // Holds every channel where it is, or lets them all go on from there.
  virtual bool PauseAll(bool paused) = 0;
  // The master volume, 0 (silent) to 100 (as loaded).
  virtual bool SetVolume(int percent) = 0;
  virtual void CloseAudio() = 0;
};

// The services the game runs on, not owned. Anything that provides all of
// them (a platform, or a wrapper around one) converts to this.
struct Platform {
  FileService& files;
  ClockService& clock;
  LockService& lock;
  SystemService& system;
  VideoService& video;
  InputService& input;
  AudioService& audio;

  template <typename Services>
  requires std::derived_from<Services, FileService> && std::derived_from<Services, VideoService>
  Platform(Services& s)  // a view of s, so implicit
      : files(s), clock(s), lock(s), system(s), video(s), input(s), audio(s) {}
};

}  // namespace tavlo
