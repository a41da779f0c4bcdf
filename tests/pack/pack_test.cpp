/*
 * Builds small packs in memory, damages some of them, and checks what the reader, the extraction
 * and the writer make of them. Extraction tests go through PackGame: WritePack puts the bytes in
 * the program folder, Extract leaves the temporary file's path in `extracted`, and that file is
 * compared with the bytes that went in. The next Extract overwrites the path, so a test that needs
 * two files copies the first one. The reader and writer tests do without the game and work on the
 * bytes EncodePack returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "pack/pack_reader.h"
#include "pack_fixture.h"

namespace tavlo::test {
namespace {

// Offset of directory record i: 5 header bytes (3 of magic, 2 of count), then 28 per record, made
// of a 4-byte position, a 4-byte size and a 20-byte name. RecordAt(1) is 33, so the second
// record's size is at 37.
constexpr size_t RecordAt(int i) { return 5 + 28 * static_cast<size_t>(i); }

TEST(UnscrambleBytes, XorsEachByteWithItsIndexModulo256) {
  std::vector<uint8_t> abc = Bytes("abc");
  UnscrambleBytes(abc);
  // 0x61 ^ 0, 0x62 ^ 1 and 0x63 ^ 2.
  EXPECT_EQ(abc, (std::vector<uint8_t>{0x61, 0x63, 0x61}));

  std::vector<uint8_t> long_(300, 0xA5);
  UnscrambleBytes(long_);
  EXPECT_EQ(long_[255], 0xA5 ^ 0xFF);
  EXPECT_EQ(long_[256], 0xA5);  // XOR 0 again
  EXPECT_EQ(long_[257], 0xA5 ^ 0x01);

  UnscrambleBytes(long_);  // its own inverse
  EXPECT_EQ(long_, std::vector<uint8_t>(300, 0xA5));
}

// Name lookup through the whole extraction: the temporary file tells which
// record was used.
TEST(ReadPackEntry, MatchesTrimmedStoredNamesIgnoringCaseFirstRecordWins) {
  PackGame pg;
  // EncodePack takes these names as they are, though CheckPackEntries refuses leading blanks and
  // names that differ only in case.
  pg.WritePack(std::vector<PackInput>{{"back.bmp", Bytes("back")},
                                      {"Dup.wav", Bytes("first")},
                                      {"dup.wav", Bytes("second")},
                                      {"   padded.bmp", Bytes("padded")}});
  // Blanks are trimmed from the stored name but not from the wanted one, so the padded entry is
  // found only when asked for without its blanks.
  struct Case {
    const char* wanted;
    const char* content;  // nullptr: not found
  } cases[] = {
      {"back.bmp", "back"},
      {"BACK.BMP", "back"},
      {"Back.Bmp", "back"},
      {" back.bmp", nullptr},
      {"back.bmp ", nullptr},
      {"back", nullptr},
      {"", nullptr},
      {"DUP.WAV", "first"},
      {"dup.wav", "first"},
      {"padded.bmp", "padded"},
      {"   padded.bmp", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("wanted \"") + c.wanted + "\"");
    const bool found = pg.Extract(c.wanted);
    ASSERT_EQ(found, c.content != nullptr);
    if (!found) {
      EXPECT_EQ(pg.extracted, "");
      continue;
    }
    EXPECT_EQ(ReadFile(pg.extracted), Bytes(c.content));
    EXPECT_EQ(pg.TempFileCount(), 0) << "the temporary file has no name in the folder";
    // The path still works for reading and deleting although the folder lists no such file, so
    // cleaning up means handing the path to DeleteFile, not emptying the folder.
    EXPECT_TRUE(pg.t.g.platform.files.DeleteFile(pg.extracted));
  }
}

TEST(ReadPackEntry, UnscramblesLongEntriesAndWritesEmptyOnes) {
  PackGame pg;
  std::vector<uint8_t> big(700);
  // The factor 7 is odd, so the pattern takes all 256 byte values before it repeats; 700 bytes
  // make the scrambling index wrap twice, at 256 and at 512.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + 3);
  pg.WritePack(std::vector<PackInput>{{"empty.wav", {}}, {"big.bmp", big}});

  ASSERT_TRUE(pg.Extract("empty.wav"));
  const std::string empty = pg.extracted;
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  ASSERT_TRUE(pg.Extract("big.bmp"));
  EXPECT_EQ(ReadFile(pg.extracted), big);
  // Both stay readable until the caller deletes them.
  EXPECT_TRUE(std::filesystem::exists(empty));
  for (const std::string& path : {empty, pg.extracted}) {
    EXPECT_TRUE(pg.t.g.platform.files.DeleteFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(pg.TempFileCount(), 0);
}

// Each of these packs must fail the extraction cleanly: no temporary file,
// no path, no step of the loading bar, nothing drawn or presented.
TEST(ReadPackEntry, BadPacksFailCleanly) {
  // 75 bytes: header and directory take 61, a.bmp fills offsets 61 to 70 and b.wav 71 to 74.
  const std::vector<uint8_t> good =
      EncodePack({{"a.bmp", Bytes("0123456789")}, {"b.wav", Bytes("wave")}});
  // Edits a copy, so each damaged pack differs from the good one in a single respect.
  auto with = [&](std::function<void(std::vector<uint8_t>&)> edit) {
    std::vector<uint8_t> b = good;
    edit(b);
    return b;
  };
  // Two cases miss by one byte: b.wav with size 5 would end at offset 76 of 75, and popping the
  // last byte leaves 74. A count of 3 needs 5 + 84 = 89 bytes for the directory alone. 0xFFFF,
  // 0xFFFFFFFF and 0x80000000 are negative as signed fields, and 0 is no valid position because
  // positions start at 1.
  struct Case {
    const char* what;
    std::vector<uint8_t> pack;
    const char* wanted;
  } cases[] = {
      {"empty file", {}, "a.bmp"},
      {"shorter than the header", Bytes("RES"), "a.bmp"},
      {"lower-case magic", with([](auto& b) { std::memcpy(b.data(), "res", 3); }), "a.bmp"},
      {"other magic", with([](auto& b) { b[2] = 'Z'; }), "a.bmp"},
      {"count of 0", EncodePack({}), "a.bmp"},
      {"negative count", with([](auto& b) { PutLE(b, 3, 0xFFFF, 2); }), "a.bmp"},
      {"count larger than the file holds", with([](auto& b) { PutLE(b, 3, 3, 2); }), "a.bmp"},
      {"directory cut short", with([](auto& b) { b.resize(RecordAt(1) + 10); }), "a.bmp"},
      {"name not in the directory", good, "c.bmp"},
      {"entry reaching past the end", with([](auto& b) { PutLE(b, RecordAt(1) + 4, 5, 4); }),
       "b.wav"},
      {"size far beyond the file", with([](auto& b) { PutLE(b, RecordAt(0) + 4, 0x7FFFFFFF, 4); }),
       "a.bmp"},
      {"negative size", with([](auto& b) { PutLE(b, RecordAt(0) + 4, 0xFFFFFFFF, 4); }), "a.bmp"},
      {"position 0", with([](auto& b) { PutLE(b, RecordAt(0), 0, 4); }), "a.bmp"},
      {"negative position", with([](auto& b) { PutLE(b, RecordAt(0), 0x80000000, 4); }), "a.bmp"},
      {"position past the end", with([](auto& b) { PutLE(b, RecordAt(0), 0x7FFFFFFF, 4); }),
       "a.bmp"},
      {"file cut inside the entry", with([](auto& b) { b.pop_back(); }), "b.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackGame pg;
    InitGameMedia(pg.t.g);  // so a stray bar step would show
    pg.WritePack(c.pack);
    EXPECT_FALSE(pg.Extract(c.wanted));
    EXPECT_EQ(pg.extracted, "");
    EXPECT_EQ(pg.TempFileCount(), 0);
    EXPECT_TRUE(pg.t.p.texts.empty());
    EXPECT_EQ(pg.t.p.presentCount, 0u);
  }
}

TEST(ReadPackEntry, PlatformFailuresLeaveNoFileBehind) {
  // The services an extraction passes through. With WriteFile the temporary file has already been
  // made when the failure comes, so there is something to clean up.
  const Call calls[] = {Call::OpenFile, Call::ReadFile, Call::TempFolder, Call::MakeTempFile,
                        Call::WriteFile};
  for (Call call : calls) {
    SCOPED_TRACE(static_cast<int>(call));
    PackGame pg;
    pg.WritePack(std::vector<PackInput>{{"a.bmp", Bytes("abc")}});
    pg.t.faults.FailCall(call);
    EXPECT_FALSE(pg.Extract("a.bmp"));
    EXPECT_EQ(pg.extracted, "");
    EXPECT_EQ(pg.TempFileCount(), 0);
  }
  PackGame noPack;  // no TAVLO.dat at all
  EXPECT_FALSE(noPack.Extract("a.bmp"));
  EXPECT_EQ(noPack.TempFileCount(), 0);
}

TEST(ReadPackEntry, ReadsThePackAnewEveryTime) {
  PackGame pg;
  pg.WritePack(std::vector<PackInput>{{"a.bmp", Bytes("old")}});
  ASSERT_TRUE(pg.Extract("a.bmp"));
  // The new content is also one byte longer, so a directory remembered from the first extraction
  // would give a wrong size.
  pg.WritePack(std::vector<PackInput>{{"a.bmp", Bytes("new!")}});
  ASSERT_TRUE(pg.Extract("a.bmp"));
  EXPECT_EQ(ReadFile(pg.extracted), Bytes("new!"));
}

// A new empty file each time, that no other process can find in the folder
// and that nothing, not even a kill, can leave behind.
TEST(MakeTempFileName, MakesANewEmptyFileThatLeavesNothingBehind) {
  PackGame pg;
  FileService& files = pg.t.g.platform.files;
  const std::string a = MakeTempFileName(files);
  // Made while the first file is still undeleted, so the two paths have to differ.
  const std::string b = MakeTempFileName(files);
  ASSERT_NE(a, "");
  EXPECT_NE(a, b);
  EXPECT_EQ(std::filesystem::file_size(a), 0u);
  EXPECT_TRUE(files.WriteFileBytes(a, "abc", 3));
  EXPECT_EQ(ReadFile(a), Bytes("abc"));
  EXPECT_EQ(pg.TempFileCount(), 0);
  EXPECT_TRUE(files.DeleteFile(a));
  EXPECT_TRUE(files.DeleteFile(b));
  EXPECT_FALSE(std::filesystem::exists(a));
  pg.t.faults.FailCall(Call::TempFolder);
  EXPECT_EQ(MakeTempFileName(pg.t.g.platform.files), "");
}

// The reader on its own, over a source that gives fewer bytes than the
// size it claims: a file that shrank while open.
TEST(PackReader, ShortReadsFail) {
  const std::vector<uint8_t> pack = EncodePack({{"a.bmp", Bytes("0123456789")}});
  // The pack is 5 + 28 + 10 = 43 bytes. The cuts fall inside the header, inside the only record,
  // and one byte before the end of the data, where the directory still reads well and ReadPackData
  // has to notice.
  for (int64_t cut : {int64_t{2}, int64_t{20}, static_cast<int64_t>(pack.size()) - 1}) {
    SCOPED_TRACE(cut);
    PackSource src;
    // The full size is claimed whatever the cut, so checks against the size pass and only the
    // count returned by read gives the loss away.
    src.size = static_cast<int64_t>(pack.size());
    src.read = [&](int64_t offset, void* buffer, int64_t count) -> int64_t {
      // With the cut at 20, asking for 28 bytes at offset 5 gives 15. Past the cut the difference
      // is negative and is raised to 0.
      const int64_t n = std::max<int64_t>(0, std::min(count, cut - offset));
      if (n > 0) std::memcpy(buffer, pack.data() + offset, static_cast<size_t>(n));
      return n;
    };
    std::vector<PackRecord> records;
    PackError e = ReadPackDirectory(src, records);
    if (e == PackError::None) {
      ASSERT_EQ(records.size(), 1u);
      std::vector<uint8_t> data;
      e = ReadPackData(src, records[0], data);
      EXPECT_TRUE(data.empty());
    }
    EXPECT_EQ(e, PackError::ShortRead);
  }
}

TEST(PackWriter, RefusesNamesThatCannotRoundTrip) {
  // The name field holds 20 characters, and the reader trims blanks and ignores case, so a longer
  // name, an outer blank or a second name differing only in case could not be found again as
  // given.
  struct Case {
    std::vector<std::string> names;
    bool ok;
  } cases[] = {
      {{"back.bmp", "horseRun.wav", "start_sound.wav"}, true},
      {{"12345678901234567890"}, true},
      {{"123456789012345678901"}, false},  // 21 characters
      {{"a.wav", "A.WAV"}, false},
      {{""}, false},
      {{" lead.bmp"}, false},
      {{"trail.bmp "}, false},
      {{"tab\t.bmp"}, false},
      {{"caf\xc3\xa9.wav"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    std::vector<PackInput> entries;
    for (const auto& n : c.names) entries.push_back({n, {}});
    // An empty result means the names are accepted; otherwise it holds the complaint.
    EXPECT_EQ(CheckPackEntries(entries).empty(), c.ok) << CheckPackEntries(entries);
  }
}

TEST(PackWriter, LaysOutHeaderRecordsAndData) {
  const std::vector<uint8_t> b = EncodePack({{"x.bmp", Bytes("abc")}, {"y.wav", Bytes("d")}});
  ASSERT_EQ(b.size(), 5u + 2 * 28 + 4);
  // The explicit length keeps the final zero, the high byte of the count, which would otherwise
  // end the literal.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 5), std::string("RES\x02\x00", 5));
  // Positions count from 1: the first data byte is at offset 61.
  EXPECT_EQ(b[RecordAt(0)], 62);
  EXPECT_EQ(b[RecordAt(0) + 4], 3);
  EXPECT_EQ(std::string(b.begin() + RecordAt(0) + 8, b.begin() + RecordAt(0) + 28),
            "x.bmp               ");
  // 62 plus the 3 bytes of the first entry.
  EXPECT_EQ(b[RecordAt(1)], 65);
  // The index starts again at 0 for each entry: "d" is XORed with 0 and stays as it is, where a
  // running index would have changed it.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 61, b.end()),
            (std::vector<uint8_t>{0x61, 0x63, 0x61, 'd'}));
}

}  // namespace
}  // namespace tavlo::test
