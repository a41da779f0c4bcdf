/*
 * Turns a session into one byte buffer, a fixed-size header followed by three bytes per frame, and
 * feeds such a buffer back as input. The mode in SessionRecording decides what each call does, and
 * its bytes hold the whole session in memory. StartSessionRecording must run after the data files
 * are loaded and before the session starts, since it encodes or compares their state.
 * TapFrameInput then adds or takes one frame per call, and FinishSessionRecording writes the
 * buffer out.
 */
#include "shell/session_record.h"

#include <cstring>

#include "shell/game.h"

namespace tavlo {

namespace {

constexpr char kMagic[8] = {'T', 'A', 'V', 'L', 'O', 'R', 'E', 'C'};
constexpr size_t kHeaderBytes = 8 + 2 + kSettingsFileSize + kGameTableFileSize + 8;
constexpr size_t kFrameBytes = 3;

// These bits are stored in the file, so changing one would misread existing recordings unless
// kRecordingVersion changes too.
enum FrameFlag : uint8_t { kActive = 1, kEsc = 2, kAction = 4, kClose = 8 };

RecordingHeader HeaderOf(const Game& g) {
  const Rules& r = g.rules;
  RecordingHeader h;
  h.opt = EncodeSettingsFile(g.platform.system.AnsiCodePage(), r.settings, r.record, r.controller);
  h.table = EncodeGameTable(r.table);
  h.rngState = r.rng.state;
  return h;
}

// Where two files first differ, for the reason a playback is refused.
std::string FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return "byte " + std::to_string(i);
  return "";
}

}  // namespace

std::vector<uint8_t> EncodeRecordingHeader(const RecordingHeader& h) {
  std::vector<uint8_t> out(kMagic, kMagic + 8);
  out.push_back(static_cast<uint8_t>(h.version & 0xFF));
  out.push_back(static_cast<uint8_t>(h.version >> 8));
  out.insert(out.end(), h.opt.begin(), h.opt.end());
  out.insert(out.end(), h.table.begin(), h.table.end());
  // Low byte first, like the version above, whatever the machine's own byte order.
  for (size_t i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(h.rngState >> (8 * i)));
  return out;
}

bool DecodeRecordingHeader(const std::vector<uint8_t>& bytes, RecordingHeader& h, size_t& frames,
                           std::string& why) {
  if (bytes.size() < 10 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    why = "it is not a TAVLO session recording";
    return false;
  }
  h.version = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  // Checked before the length, because kHeaderBytes and kFrameBytes describe only this version's
  // layout.
  if (h.version != kRecordingVersion) {
    why = "it is of format version " + std::to_string(h.version) +
          ", and this game plays version " + std::to_string(kRecordingVersion);
    return false;
  }
  // The first test keeps the unsigned subtraction from wrapping. A header alone passes as a
  // recording of no frames; 7 bytes after it fail, as 7 % 3 is 1.
  if (bytes.size() < kHeaderBytes || (bytes.size() - kHeaderBytes) % kFrameBytes != 0) {
    why = "it is cut short";
    return false;
  }
  size_t at = 10;
  std::memcpy(h.opt.data(), bytes.data() + at, h.opt.size());
  at += h.opt.size();
  std::memcpy(h.table.data(), bytes.data() + at, h.table.size());
  at += h.table.size();
  h.rngState = 0;
  for (size_t i = 0; i < 8; ++i) h.rngState |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
  frames = kHeaderBytes;
  return true;
}

void AppendFrameInput(std::vector<uint8_t>& out, const FrameInput& in) {
  out.push_back(static_cast<uint8_t>((in.active ? kActive : 0) | (in.esc ? kEsc : 0) |
                                     (in.action ? kAction : 0) | (in.closeRequested ? kClose : 0)));
  // One byte each, read back as signed: -1 is stored as 255 and returns as -1, but values outside
  // -128 to 127 would not survive.
  out.push_back(static_cast<uint8_t>(in.pointer.cell));
  out.push_back(static_cast<uint8_t>(in.pointer.button));
}

bool ReadRecordedFrame(const std::vector<uint8_t>& bytes, size_t& at, FrameInput& in) {
  if (at + kFrameBytes > bytes.size()) return false;
  const uint8_t flags = bytes[at];
  in = FrameInput{};
  in.active = (flags & kActive) != 0;
  in.esc = (flags & kEsc) != 0;
  in.action = (flags & kAction) != 0;
  in.closeRequested = (flags & kClose) != 0;
  in.pointer.cell = static_cast<int8_t>(bytes[at + 1]);
  in.pointer.button = static_cast<int8_t>(bytes[at + 2]);
  at += kFrameBytes;
  return true;
}

bool StartSessionRecording(Game& g) {
  SessionRecording& s = g.recording;
  if (s.mode == SessionRecording::Mode::Record) {
    s.bytes = EncodeRecordingHeader(HeaderOf(g));
    return true;
  }
  if (s.mode != SessionRecording::Mode::Playback) return true;
  std::string error;
  RecordingHeader h;
  if (!g.platform.files.ReadWholeFile(s.path, s.bytes, 64u << 20, &error) ||
      !DecodeRecordingHeader(s.bytes, h, s.at, error)) {
    g.persist.loadError = "The recording " + s.path + " can't be played: " + error;
    return false;
  }
  // Encoded by the same function that makes a recording's header, so the two can be compared byte
  // for byte.
  const RecordingHeader now = HeaderOf(g);
  std::string where = FirstDifference(h.opt.data(), now.opt.data(), h.opt.size());
  if (!where.empty()) {
    g.persist.loadError = "The recording " + s.path +
                          " can't be played here: it began from another " +
                          std::string(kSettingsFileName) + " (they differ at " + where + ")";
    return false;
  }
  where = FirstDifference(h.table.data(), now.table.data(), h.table.size());
  if (!where.empty()) {
    g.persist.loadError = "The recording " + s.path +
                          " can't be played here: it began from another " +
                          std::string(kGameTableFileName) + " (they differ at " + where + ")";
    return false;
  }
  // Done last, once nothing can refuse the playback. The loading bar has already drawn on the
  // generator, so the recorded state, taken at this same point of the start, replaces what that
  // left.
  g.rules.rng.state = h.rngState;
  return true;
}

// Past the last whole frame the read position stays put, so each further playback call gives a
// close again.
void TapFrameInput(Game& g, FrameInput& in) {
  SessionRecording& s = g.recording;
  if (s.mode == SessionRecording::Mode::Record) {
    AppendFrameInput(s.bytes, in);
  } else if (s.mode == SessionRecording::Mode::Playback && !ReadRecordedFrame(s.bytes, s.at, in)) {
    in = FrameInput{};
    in.closeRequested = true;  // the session ended here
  }
}

void NoteCloseRequest(Game& g) {
  // In playback the recorded close comes back through TapFrameInput as an ordinary frame, so
  // nothing is added here.
  if (g.recording.mode != SessionRecording::Mode::Record) return;
  FrameInput close;
  close.closeRequested = true;
  AppendFrameInput(g.recording.bytes, close);
}

bool FinishSessionRecording(Game& g) {
  SessionRecording& s = g.recording;
  // Empty bytes mean the start ended before the header was made, so no file is written.
  if (s.mode != SessionRecording::Mode::Record || s.bytes.empty()) return true;
  std::string error;
  if (g.platform.files.SaveFileAtomic(s.path, s.bytes.data(), s.bytes.size(), &error)) return true;
  g.platform.system.PrintError("tavlo: the session recording was not written: " + error);
  return false;
}

}  // namespace tavlo
