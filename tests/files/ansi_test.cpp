// Text in the files' ANSI code page: lengths, conversion that loses no byte,
// and messages that change and must be fitted into 200 bytes.
#include <gtest/gtest.h>

#include "data/file_codec.h"
#include "file_fixtures.h"

namespace tavlo::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(AnsiText, ByteLengthCountsCodePageBytes) {
  struct Case {
    int codePage;
    std::string text;
    int32_t length;
  } cases[] =
      {
          {1252, "", 0},       {1252, "abc", 3}, {1252, "Café", 4},
          {949, "한글", 4},    {949, "A한", 3},  {932, "日本語", 6},
          {1251, "Привет", 6}, {1252, "한", 1},  // no form in 1252: one default character
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text);
    TestGame t;
    t.p.codePage = c.codePage;
    EXPECT_EQ(AnsiByteLength(t.g.platform.system.AnsiCodePage(), c.text), c.length);
  }
}

TEST(AnsiText, BytesThatDoNotConvertComeBackUnchanged) {
  struct Case {
    int codePage;
    Bytes bytes;
  } cases[] = {
      {949, {'a', 0xB0}},               // lead byte cut off at the end
      {949, {0xC7, 0xD1, 0xFF, 0x41}},  // 한, a byte no character starts with, A
      {932, {0x82, 0x20, 0x82, 0xA0}},  // broken pair, then あ
      {1252, {0x81, 0x8D, 'z', 0xE9}},  // holes in the table, z, é
      {1252, {0x00, 0x7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::string utf8 = AnsiToUtf8(c.codePage, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(Utf8ToAnsi(c.codePage, utf8), c.bytes);
  }
  // The good characters around a bad byte still read as text.
  Bytes mixed = {0xC7, 0xD1, 0xFF, 0x41};
  std::string text = AnsiToUtf8(949, mixed.data(), mixed.size());
  EXPECT_EQ(text.substr(0, 3), "한");
  EXPECT_EQ(text.back(), 'A');
}

TEST(AnsiText, ChangedMessageIsFittedWithoutSplittingACharacter) {
  struct Case {
    const char* name;
    int codePage;
    std::string text;
    size_t keptBytes;
    size_t needed;
  } cases[] = {
      {"short, padded", 1252, "Hello", 5, 5},
      {"exactly full", 949, Repeat("한", 100), 200, 200},
      {"one character over", 949, Repeat("한", 101), 200, 202},
      {"last character would straddle the end", 949, Repeat("x", 1).append(Repeat("한", 100)), 199,
       201},
      {"too long in single bytes", 1252, std::string(230, 'a'), 200, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FittedMessage m = FitMessage(c.codePage, c.text);
    EXPECT_EQ(m.needed, c.needed);
    Bytes all = Utf8ToAnsi(c.codePage, c.text);
    ASSERT_GE(all.size(), c.keptBytes);
    EXPECT_TRUE(std::equal(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.keptBytes),
                           m.bytes.begin()));
    EXPECT_TRUE(std::all_of(m.bytes.begin() + static_cast<std::ptrdiff_t>(c.keptBytes),
                            m.bytes.end(), [](uint8_t b) { return b == ' '; }));
  }
}

TEST(AnsiText, HangulMessageSurvivesASaveUnderCodePage949) {
  FilesGame f(SampleOpt(), SampleTable(), 949);
  ASSERT_TRUE(LoadPersistentData(f.t.g));
  f.t.g.rules.settings.marqueeMessage = "  한글";
  ASSERT_TRUE(SaveSettingsFile(f.t.g));

  Bytes saved = ReadFile(f.optPath);
  ASSERT_EQ(saved.size(), 528u);
  Bytes message(200, ' ');
  PutText(message, 2, {0xC7, 0xD1, 0xB1, 0xDB});
  EXPECT_TRUE(std::equal(message.begin(), message.end(), saved.begin() + 132));

  TestGame again;
  again.g.shell.programFolder = f.dir.path();
  again.p.codePage = 949;
  ASSERT_TRUE(LoadPersistentData(again.g));
  EXPECT_EQ(again.g.rules.marquee.marqueeText, "한글");
  EXPECT_EQ(
      AnsiByteLength(again.g.platform.system.AnsiCodePage(), again.g.rules.marquee.marqueeText), 4);
}

}  // namespace
}  // namespace tavlo::test
