/*
 * Judges bitmaps and wave sounds by their header bytes alone, answering with an empty string or a
 * phrase that says what is wrong. The header checks take a read function, so they work on any
 * source of bytes; the file variants open a path, wrap it in such a function and run the same
 * checks. Header fields are widened to 64 bits before they are multiplied, so a huge declared size
 * is compared as it is and not as a wrapped value.
 */
#include "platform/entry_limits.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavlo {

namespace {

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The cast to int32_t gives the top bit its sign, so FF FF FF FF reads as -1. Widening afterwards
// lets even the lowest 32-bit value be negated without overflow.
int64_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// A short read and a failed one (-1) both count as false, so the buffer is used only when it was
// filled.
bool ReadExactly(const ReadBytesAt& read, int64_t offset, uint8_t* buffer, int64_t count) {
  return read(offset, buffer, count) == count;
}

std::string WithFile(const std::string& path,
                     const std::function<std::string(const ReadBytesAt&)>& check) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path names a pipe.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  const ReadBytesAt read = [fd](int64_t offset, void* buffer, int64_t count) -> int64_t {
    int64_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    // pread may return less than was asked, so it is repeated until the count is met or the file
    // ends. An interrupted call is retried, and a file that ends early gives the smaller count.
    while (done < count) {
      const ssize_t n = pread(fd, p + done, static_cast<size_t>(count - done), offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      done += n;
    }
    return done;
  };
  std::string problem = check(read);
  // The read function uses this descriptor, so it must not be kept by check after it returns.
  close(fd);
  return problem;
}

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

std::string CheckBitmapHeader(const ReadBytesAt& read, int64_t& pixels) {
  pixels = 0;
  uint8_t h[26] = {};
  // The file header (14 bytes), then the info header's own size and the
  // picture's: 16-bit in the old 12-byte header, 32-bit in all later ones.
  // What is no bitmap at all is left to the decoder to refuse.
  if (!ReadExactly(read, 0, h, 18) || h[0] != 'B' || h[1] != 'M') return "";
  const uint32_t infoSize = U32(h + 14);
  int64_t width = 0, height = 0;
  if (infoSize == 12) {
    if (!ReadExactly(read, 18, h + 18, 4)) return "";
    width = U16(h + 18);
    height = U16(h + 20);
  } else {
    // The width and height end at byte 26 of the file, 12 bytes into the info header. A declared
    // size below 16 passes as no known bitmap, with pixels left at 0.
    if (infoSize < 16 || !ReadExactly(read, 18, h + 18, 8)) return "";
    width = S32(h + 18);
    height = S32(h + 22);
    if (height < 0) height = -height;  // rows stored top down
  }
  if (width <= 0 || height <= 0) return "declares " + Size(width, height) + " pixels";
  if (width > kMaxPictureWidth || height > kMaxPictureHeight)
    return "declares " + Size(width, height) + " pixels, more than " +
           Size(kMaxPictureWidth, kMaxPictureHeight);
  // Needed besides the side limits: 1024 x 4096 passes both of those, yet its 4194304 pixels are
  // twice what is allowed.
  if (width * height > kMaxPicturePixels)
    return "declares " + Size(width, height) + " pixels, more than " +
           std::to_string(kMaxPicturePixels) + " in all";
  pixels = width * height;
  return "";
}

// Walks the chunks from byte 12, remembers the format fields and decides everything once the data
// chunk is reached. The lengths stay 0 if it is refused before they are worked out.
std::string CheckWaveHeader(const ReadBytesAt& read, int64_t& lengthMs, int64_t* mixerBytes) {
  lengthMs = 0;
  if (mixerBytes) *mixerBytes = 0;
  uint8_t riff[12] = {};
  if (!ReadExactly(read, 0, riff, 12) ||
      U32(riff) != U32(reinterpret_cast<const uint8_t*>("RIFF")) ||
      U32(riff + 8) != U32(reinterpret_cast<const uint8_t*>("WAVE")))
    return "is not a RIFF WAVE sound";
  bool haveFormat = false;
  uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
  // The chunks in order, up to the data; a sound with a great many chunks
  // before its data is no sound of ours.
  int64_t at = 12;
  for (int chunk = 0; chunk < 64; ++chunk) {
    uint8_t head[8] = {};
    if (!ReadExactly(read, at, head, 8)) return "has no sound data";
    const int64_t size = U32(head + 4);
    const std::string id(reinterpret_cast<const char*>(head), 4);
    if (id == "fmt ") {
      uint8_t f[26] = {};
      // The longer read reaches the first two bytes of the extensible format's sub-format, at 24;
      // a plain format chunk may end after 16.
      if (size < 16 || !ReadExactly(read, at + 8, f, size >= 26 ? 26 : 16))
        return "has a format chunk cut short";
      tag = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      bits = U16(f + 14);
      if (tag == 0xFFFE && size >= 26) tag = U16(f + 24);  // the extensible format's own kind
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return "has its sound data before its format";
      // The rate and channel checks must stay ahead of the divisions below, which would otherwise
      // meet a zero from the header.
      if (rate < kMinSoundRate || rate > kMaxSoundRate)
        return "plays at " + std::to_string(rate) + " Hz, outside " +
               std::to_string(kMinSoundRate) + " to " + std::to_string(kMaxSoundRate) + " Hz";
      if (channels < 1 || channels > 2)
        return "has " + std::to_string(channels) + " channels, not 1 or 2";
      // Bits per sample as stored: the compressed kinds hold 4.
      int64_t sampleBits = 0;
      // Odd sample widths are rounded up to whole bytes: 12 bits give (12 + 7) / 8 * 8 = 16. A
      // width outside 8 to 32 gives 0, which is refused below.
      if (tag == 1 || tag == 3 || tag == 6 || tag == 7)
        sampleBits = bits >= 8 && bits <= 32 ? (bits + 7) / 8 * 8 : 0;
      else if (tag == 2 || tag == 0x11)
        sampleBits = 4;
      if (sampleBits == 0)
        return "is of a kind (" + std::to_string(tag) + ", " + std::to_string(bits) +
               "-bit) the game does not play";
      // 88200 bytes of 16-bit stereo are 88200 * 8 / 32 = 22050 frames, which at 22050 Hz last
      // 1000 ms.
      const int64_t frames = size * 8 / (sampleBits * channels);
      lengthMs = frames * 1000 / rate;
      if (lengthMs > kMaxSoundMs)
        return "lasts " + std::to_string(lengthMs / 1000) + " s, more than " +
               std::to_string(kMaxSoundMs / 1000) + " s";
      if (size > kMaxSoundBytes)
        return "holds " + std::to_string(size) + " bytes of sound, more than " +
               std::to_string(kMaxSoundBytes);
      // One second of 8-bit mono at 11025 Hz is 11025 bytes but grows to 88200 once converted. A
      // 32-bit stereo sound at 48000 Hz shrinks instead, and then its own size counts.
      if (mixerBytes) *mixerBytes = std::max(size, frames * kMixerBytesPerSecond / rate);
      return "";
    }
    // Chunks of odd size are followed by a padding byte: from 12, a chunk of 17 bytes leads to 12
    // + 8 + 17 + 1 = 38. A size that points past the end makes the next header read fail.
    at += 8 + size + (size & 1);
  }
  return "has no sound data";
}

std::string CheckBitmapFile(const std::string& path) {
  return WithFile(path, [](const ReadBytesAt& read) {
    int64_t pixels = 0;
    return CheckBitmapHeader(read, pixels);
  });
}

std::string CheckWaveFile(const std::string& path) {
  return WithFile(path, [](const ReadBytesAt& read) {
    int64_t ms = 0;
    return CheckWaveHeader(read, ms);
  });
}

}  // namespace tavlo
