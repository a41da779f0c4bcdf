// A whole session recorded as the input of every frame, and played back in
// place of the devices: the same frames, sounds and files, since the rules
// are a function of their starting state and their input. The file starts
// with what that state needs: the format's version, TAVLO.opt and
// GameTable.dat as the session began, and the random generator's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/file_codec.h"
#include "rules/step.h"

namespace tavlo {

struct Game;

constexpr uint16_t kRecordingVersion = 1;

struct RecordingHeader {
  uint16_t version = kRecordingVersion;
  SettingsBytes opt{};
  GameTableBytes table{};
  uint64_t rngState = 0;
};

std::vector<uint8_t> EncodeRecordingHeader(const RecordingHeader& h);
// False with the reason when the bytes are not a recording this game can
// play; `frames` is then where the frames begin.
bool DecodeRecordingHeader(const std::vector<uint8_t>& bytes, RecordingHeader& h, size_t& frames,
                           std::string& why);
void AppendFrameInput(std::vector<uint8_t>& out, const FrameInput& in);
// The frame at `at`, which moves past it; false at the end.
bool ReadRecordedFrame(const std::vector<uint8_t>& bytes, size_t& at, FrameInput& in);

struct SessionRecording {
  enum class Mode { Off, Record, Playback };
  Mode mode = Mode::Off;
  std::string path;
  std::vector<uint8_t> bytes;  // recording: so far; playback: the file
  size_t at = 0;               // playback: the next frame
};

// At the start, before the session starts: a recording gets its header; a
// playback reads its file and refuses one that does not match this start
// (false, with the reason in persist.loadError), or puts the random state
// in place.
bool StartSessionRecording(Game& g);
// The frame's input noted (recording) or replaced by the recorded one
// (playback; a close once the recording has ended).
void TapFrameInput(Game& g, FrameInput& in);
// A close request from the window system, noted as a frame's input.
void NoteCloseRequest(Game& g);
// At the end: the recording written; false with a line on stderr if not.
bool FinishSessionRecording(Game& g);

}  // namespace tavlo
