// Pictures and sounds whose headers declare more than the game can use are
// refused before anything is decoded, with one line naming the entry.
#include "platform/entry_limits.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pack_fixture.h"

namespace tavlo::test {
namespace {

constexpr uint32_t kKey = 0x07E0;

// The reader keeps a reference, so bytes has to outlive it. A temporary passed within one call
// expression lasts until that call returns, which is long enough for the checks here.
ReadBytesAt MemoryReader(const std::vector<uint8_t>& bytes) {
  return [&bytes](int64_t offset, void* buffer, int64_t count) -> int64_t {
    // An offset equal to the size is no error: it reads 0 bytes, as at the end of a file. One past
    // that gives -1.
    if (offset < 0 || offset > static_cast<int64_t>(bytes.size())) return -1;
    // A read across the end is shortened, so asking for 54 bytes of the two-byte "BM" gives 2.
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(bytes.size()) - offset);
    std::memcpy(buffer, bytes.data() + offset, static_cast<size_t>(n));
    return n;
  };
}

// A bitmap header alone, declaring w x h; oldHeader is the 12-byte kind.
std::vector<uint8_t> BmpHeader(int32_t w, int32_t h, bool oldHeader = false) {
  // 14 bytes of file header and 40 of picture header, with no pixels after them: a verdict can
  // come from the declared sizes alone.
  std::vector<uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The header size at offset 14 tells the two layouts apart: 12 means 16-bit sides at 18 and 20,
  // 40 means 32-bit sides at 18 and 22.
  PutLE(b, 14, oldHeader ? 12 : 40, 4);
  if (oldHeader) {
    PutLE(b, 18, static_cast<uint32_t>(w), 2);
    PutLE(b, 20, static_cast<uint32_t>(h), 2);
  } else {
    PutLE(b, 18, static_cast<uint32_t>(w), 4);
    // A negative height, meaning rows stored top down, is written in two's complement: -385
    // becomes 0xFFFFFE7F.
    PutLE(b, 22, static_cast<uint32_t>(h), 4);
  }
  return b;
}

// A wave header alone: the format and a data chunk declaring dataBytes.
std::vector<uint8_t> WavHeader(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits,
                               uint32_t dataBytes, bool listFirst = false) {
  // The byte rate and block size stay as MakeWav wrote them, so the lengths expected below follow
  // from rate, channels and bits: 507150 bytes at 22050 x 2 a second are 11.5 s.
  std::vector<uint8_t> b = MakeWav(0);
  PutLE(b, 20, tag, 2);
  PutLE(b, 22, channels, 2);
  PutLE(b, 24, rate, 4);
  PutLE(b, 34, bits, 2);
  PutLE(b, 40, dataBytes, 4);
  if (listFirst) {
    // An odd-sized chunk of its own before the format, padded to even.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Inserted last, because it moves everything after the "WAVE" mark by 12 bytes and the offsets
    // written above would no longer fit.
    b.insert(b.begin() + 12, list.begin(), list.end());
  }
  return b;
}

TEST(EntryLimits, BitmapHeadersAreJudgedByTheSizeTheyDeclare) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* refusal;  // part of the reason, or "" when accepted
  };
  // The limits overlap: 1024 x 4096 keeps to both sides but makes 4,194,304 pixels and is refused,
  // while 512 x 4096 makes half that and passes. INT32_MIN is there because its magnitude,
  // 2147483648, does not fit in 32 signed bits.
  const Case cases[] = {
      {"our tallest sheet", BmpHeader(512, 2374), ""},
      {"a screen-sized page", BmpHeader(640, 480), ""},
      {"the widest and tallest allowed", BmpHeader(512, 4096), ""},
      {"stored top down", BmpHeader(496, -385), ""},
      {"the 1,080-byte picture", MakeRle8Bmp(100000, 100000), "100000 x 100000 pixels"},
      {"just too wide", BmpHeader(1025, 10), "more than 1024 x 4096"},
      {"just too tall", BmpHeader(10, 4097), "more than 1024 x 4096"},
      {"top down at the lowest height", BmpHeader(10, INT32_MIN), "2147483648"},
      {"within each side, too many in all", BmpHeader(1024, 4096), "in all"},
      {"no width", BmpHeader(0, 10), "0 x 10"},
      {"the old header, within bounds", BmpHeader(640, 480, true), ""},
      {"the old header, too large", BmpHeader(65535, 65535, true), "65535 x 65535"},
      {"not a bitmap: for the decoder", Bytes("GIF89a and more"), ""},
      {"cut short: for the decoder", Bytes("BM"), ""},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that a refusal really writes 0 to the count.
    int64_t pixels = -1;
    const std::string why = CheckBitmapHeader(MemoryReader(c.bytes), pixels);
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "") << c.what;
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
      EXPECT_EQ(pixels, 0) << c.what;
    }
  }
  int64_t pixels = 0;
  EXPECT_EQ(CheckBitmapHeader(MemoryReader(BmpHeader(512, 2374)), pixels), "");
  EXPECT_EQ(pixels, 512 * 2374);
}

std::vector<uint8_t> NoData() {
  std::vector<uint8_t> b = MakeWav(0);
  // 36 bytes hold the RIFF header and the format chunk; the data chunk would start right there.
  b.resize(36);
  return b;
}

TEST(EntryLimits, WaveHeadersAreJudgedByRateChannelsAndLength) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* refusal;
    int64_t lengthMs;  // when accepted
  };
  // Length and size are limited separately: the 20 s of stereo float is under 30 s but still too
  // much. For ADPCM, 160000 bytes at 4 bits are 320000 samples, 40 s at 8000 Hz. The 0xFFFFFFFF
  // case needs arithmetic wider than 32 bits once the bytes are turned into bits or milliseconds.
  const Case cases[] = {
      {"our own kind: 22050 Hz mono 16-bit, 11.5 s", WavHeader(1, 1, 22050, 16, 507150), "", 11500},
      {"48 kHz stereo, 5 s", WavHeader(1, 2, 48000, 16, 48000 * 4 * 5), "", 5000},
      {"48 kHz stereo float, 20 s", WavHeader(3, 2, 48000, 32, 48000 * 8 * 20), "more than 1048576",
       0},
      {"8 kHz 8-bit, after a chunk of its own", WavHeader(1, 1, 8000, 8, 8000, true), "", 1000},
      {"float, 1 s", WavHeader(3, 1, 44100, 32, 44100 * 4), "", 1000},
      {"1 Hz", WavHeader(1, 1, 1, 8, 32000), "1 Hz", 0},
      {"7999 Hz", WavHeader(1, 1, 7999, 16, 100), "7999 Hz", 0},
      {"96 kHz", WavHeader(1, 1, 96000, 16, 100), "96000 Hz", 0},
      {"31 s", WavHeader(1, 1, 22050, 16, 22050 * 2 * 31), "lasts 31 s", 0},
      {"4 GB declared", WavHeader(1, 2, 48000, 16, 0xFFFFFFFFu), "more than 30 s", 0},
      {"ADPCM at 4 bits, too long", WavHeader(2, 1, 8000, 4, 8000 * 20), "lasts 40 s", 0},
      {"no channels", WavHeader(1, 0, 22050, 16, 100), "0 channels", 0},
      {"six channels", WavHeader(1, 6, 22050, 16, 100), "6 channels", 0},
      {"MP3 inside", WavHeader(0x55, 1, 22050, 0, 100), "kind (85", 0},
      {"no bits", WavHeader(1, 1, 22050, 0, 100), "kind (1, 0-bit", 0},
      {"Ogg, which the mixer would decode", Bytes("OggS and some more bytes here"), "RIFF", 0},
      {"no data chunk", NoData(), "no sound data", 0},
  };
  for (const Case& c : cases) {
    int64_t ms = -1;
    const std::string why = CheckWaveHeader(MemoryReader(c.bytes), ms);
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "") << c.what;
      EXPECT_EQ(ms, c.lengthMs) << c.what;
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
  }
}

// Collects the problem lines of a load. The handler captures this, so the object has to stay in
// place and outlive the PackAccess that Into returns; the caller's own pack is a separate copy.
struct Lines {
  std::vector<std::string> lines;
  PackAccess Into(PackAccess pack) {
    pack.onProblem = [this](const std::string& line) { lines.push_back(line); };
    return pack;
  }
};

TEST(EntryLimits, ATinyPictureDeclaringGigabytesIsAMissingSheetWithOneLine) {
  PackGame pg;
  pg.WritePack(std::vector<PackInput>{{"back.bmp", MakeRle8Bmp(100000, 100000)},
                                      {"num.bmp", MakeBmp(4, 2, [](int, int) { return 0u; })}});
  Lines out;
  const PackAccess pack = out.Into(pg.Pack());
  const Sheet back = LoadSheet(pack, pg.t.g.platform.video, "back.bmp", kKey);
  EXPECT_FALSE(back.surface);
  // One line exactly: a refused picture is not reported a second time as a missing sheet.
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_NE(out.lines[0].find("\"back.bmp\""), std::string::npos) << out.lines[0];
  EXPECT_NE(out.lines[0].find("100000 x 100000"), std::string::npos) << out.lines[0];
  EXPECT_EQ(pg.TempFileCount(), 0);
  // The game goes on: the next sheet loads.
  const Sheet num = LoadSheet(pack, pg.t.g.platform.video, "num.bmp", kKey);
  ASSERT_TRUE(num.surface);
  EXPECT_EQ(num.width, 4);
  EXPECT_EQ(out.lines.size(), 1u);
}

TEST(EntryLimits, PicturesEachWithinBoundsStillShareOneBudget) {
  // Three of the largest allowed fill the pack's budget; the fourth goes
  // over it.
  PackGame pg;
  const int w = 1024, h = 2048;  // 2 Mi pixels each
  std::vector<PackInput> entries;
  const char* names[] = {"m1.bmp", "m2.bmp", "m3.bmp", "m4.bmp"};
  for (const char* n : names) entries.push_back({n, MakeBmp(w, h, [](int, int) { return 0u; })});
  pg.WritePack(entries);
  Lines out;
  const PackAccess pack = out.Into(pg.Pack());
  int loaded = 0;
  // The sheet is a temporary, gone before the next load, and the fourth is refused all the same:
  // the budget counts what has been loaded, not what is still held.
  for (const char* n : names)
    loaded += LoadSheet(pack, pg.t.g.platform.video, n, kKey).surface != nullptr;
  EXPECT_EQ(loaded, 3);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_NE(out.lines[0].find("\"m4.bmp\""), std::string::npos) << out.lines[0];
  EXPECT_NE(out.lines[0].find("left"), std::string::npos) << out.lines[0];
}

TEST(EntryLimits, ASoundAtOneHertzIsNeverHandedToTheMixer) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  const auto& names = SoundEntryNames();
  std::vector<PackInput> entries;
  // Slot 3 gets 32000 samples at 1 Hz, which would last almost nine hours; the others are
  // ordinary.
  for (size_t i = 1; i < names.size(); ++i)
    entries.push_back({names[i], i == 3 ? MakeWav(32000, 1) : MakeWav()});
  pg.WritePack(entries);
  Lines out;
  LoadSounds(pg.t.g.sound, pg.t.g.platform.audio, out.Into(pg.Pack()), names);
  // The loaded flag alone could not tell a refusal from a failed load, so the absence of a load
  // event is what proves the device never saw the file.
  EXPECT_EQ(pg.t.p.CountSounds(HeadlessPlatform::SoundEvent::Kind::Load, 3), 0);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(pg.t.g.sound.loaded[i], i != 3) << i;
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_NE(out.lines[0].find("\"" + names[3] + "\""), std::string::npos) << out.lines[0];
  EXPECT_NE(out.lines[0].find("1 Hz"), std::string::npos) << out.lines[0];
  EXPECT_EQ(pg.TempFileCount(), 0);
}

TEST(EntryLimits, SoundsEachWithinBoundsStillShareOneBudget) {
  PackGame pg;
  pg.t.p.audioDevice = true;
  const auto& names = SoundEntryNames();
  // 8-bit mono at 8 kHz: 25 s each, so the third is over the 60 s.
  std::vector<PackInput> entries;
  for (size_t i = 1; i <= 3; ++i) entries.push_back({names[i], MakeWav(8000 * 25)});
  pg.WritePack(entries);
  Lines out;
  // Four names are the unused index 0 and slots 1 to 3, matching what the pack holds. The running
  // total goes 25, 50, then 75 s, so the third sound is the one refused.
  const std::vector<std::string> three(names.begin(), names.begin() + 4);
  LoadSounds(pg.t.g.sound, pg.t.g.platform.audio, out.Into(pg.Pack()), three);
  EXPECT_TRUE(pg.t.g.sound.loaded[1] && pg.t.g.sound.loaded[2]);
  EXPECT_FALSE(pg.t.g.sound.loaded[3]);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_NE(out.lines[0].find("\"" + names[3] + "\""), std::string::npos) << out.lines[0];
}

}  // namespace
}  // namespace tavlo::test
