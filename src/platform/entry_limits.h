// How large a picture or sound from the pack may be, judged from its header
// before anything is decoded: a few bytes can declare a picture of gigabytes
// or a sound that the mixer resamples into one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

// Pictures: the pages are screen-sized (640 x 480) and the sheets at most
// 512 wide; the tallest sheet (the data sheet) is 2374 rows. Twice the width
// and well over the height leave room for a pack drawn at its own sizes.
constexpr int64_t kMaxPictureWidth = 1024;
constexpr int64_t kMaxPictureHeight = 4096;
// The largest sheet holds 1.2 million pixels and all twelve 3.7 million:
// room to spare, while the worst pack still costs no more than twice the
// memory of ours.
constexpr int64_t kMaxPicturePixels = int64_t{2} << 20;
constexpr int64_t kMaxPackPicturePixels = int64_t{6} << 20;

// Sounds: the usual rates, and lengths well beyond the longest cue (the
// 11.5 s start fanfare, 0.5 MB) and the whole bank (about 31 s). The mixer
// holds the file's data and its converted copy at once, so the data is
// bounded too; the worst pack then costs no more than twice ours.
constexpr int64_t kMinSoundRate = 8000;
constexpr int64_t kMaxSoundRate = 48000;
constexpr int64_t kMaxSoundMs = 30000;
constexpr int64_t kMaxSoundBytes = int64_t{1} << 20;
// The mixer keeps each sound in its own format (22050 Hz, stereo, 16-bit),
// in a buffer no smaller than the file's data; ours take 2.7 MB so.
constexpr int64_t kMixerBytesPerSecond = 22050 * 2 * 2;
constexpr int64_t kMaxBankSoundBytes = int64_t{6} << 20;

// Reads up to count bytes at offset; the number read, or -1.
using ReadBytesAt = std::function<int64_t(int64_t offset, void* buffer, int64_t count)>;

// "" when the Windows bitmap's header declares a size within the limits;
// else why not, as a phrase ("declares 100000 x 100000 pixels, more than
// 1024 x 4096"). What is not a bitmap passes: the decoder refuses it. pixels
// gets the declared count.
std::string CheckBitmapHeader(const ReadBytesAt& read, int64_t& pixels);

// The same for a RIFF WAVE sound: its rate, channels and length. Anything
// else is refused too: the mixer would decode other kinds (Ogg, FLAC, MP3)
// whose size no header tells. lengthMs gets the declared length, and
// mixerBytes what the mixer would keep of it.
std::string CheckWaveHeader(const ReadBytesAt& read, int64_t& lengthMs,
                            int64_t* mixerBytes = nullptr);

// Both on a file by its path, for the decoders themselves; a file that
// can't be read passes (the decoder then fails on it as it would).
std::string CheckBitmapFile(const std::string& path);
std::string CheckWaveFile(const std::string& path);

}  // namespace tavlo
