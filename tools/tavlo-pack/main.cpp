// tavlo-pack: builds, lists and unpacks the game's resource pack with the
// same reader and writer the game uses.
//
//   tavlo-pack create OUT FILE...           entry names are the file names
//   tavlo-pack list PACK                    name, position and size per entry
//   tavlo-pack extract PACK NAME... [-o DIR]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/open_pack.h"
#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "platform/posix_services.h"

namespace {

using namespace tavlo;

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

void Usage() {
  std::fprintf(stderr,
               "usage: tavlo-pack create OUT FILE...\n"
               "       tavlo-pack list PACK\n"
               "       tavlo-pack extract PACK NAME... [-o DIR]\n");
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tavlo-pack: %s\n", message.c_str());
  return kFailed;
}

bool ReadInputFile(FileService& p, const std::string& path, std::vector<uint8_t>& out,
                   std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": not a readable file";
    return false;
  }
  int h = p.OpenForRead(path);
  if (h < 0) {
    error = path + ": cannot open";
    return false;
  }
  int64_t size = p.FileSize(h);
  bool ok = size >= 0 && size <= INT32_MAX;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = p.ReadAt(h, 0, out.data(), size) == size;
  }
  p.CloseFile(h);
  if (!ok) error = path + (size > INT32_MAX ? ": larger than 2 GiB" : ": cannot read");
  return ok;
}

int Create(FileService& p, const std::string& outPath, const std::vector<std::string>& files) {
  std::vector<PackInput> entries;
  for (const std::string& file : files) {
    PackInput in;
    in.name = std::filesystem::path(file).filename().string();
    std::string error;
    if (!ReadInputFile(p, file, in.data, error)) return Fail(error);
    entries.push_back(std::move(in));
  }
  if (std::string why = CheckPackEntries(entries); !why.empty()) return Fail(why);
  std::vector<uint8_t> bytes = EncodePack(entries);
  if (!p.SaveFileAtomic(outPath, bytes.data(), bytes.size()))
    return Fail(outPath + ": cannot write the pack");
  return 0;
}

int List(FileService& p, const std::string& packPath) {
  OpenPack pack(p, packPath);
  if (!pack.open()) return Fail(packPath + ": cannot open");
  std::vector<PackRecord> records;
  if (PackError e = ReadPackDirectory(pack.source(), records); e != PackError::None)
    return Fail(packPath + ": " + PackErrorText(e));
  int rc = 0;
  for (const PackRecord& rec : records) {
    std::printf("%s\t%d\t%d\n", TrimmedPackName(rec.name).c_str(), rec.position, rec.size);
    if (PackError e = CheckPackRecord(pack.source(), rec); e != PackError::None)
      rc = Fail(packPath + ": entry \"" + TrimmedPackName(rec.name) + "\": " + PackErrorText(e));
  }
  return rc;
}

// An entry name becomes a file name in DIR only if it can't point anywhere
// else: no separators, no "." or "..", no hidden files, no control bytes.
std::string CheckOutputName(const std::string& name) {
  if (std::string why = CheckPackEntryName(name); !why.empty()) return why;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return "the name \"" + name + "\" contains a path separator";
  if (name.front() == '.') return "the name \"" + name + "\" starts with a dot";
  return "";
}

int Extract(FileService& p, const std::string& packPath, const std::vector<std::string>& names,
            const std::string& dir) {
  OpenPack pack(p, packPath);
  if (!pack.open()) return Fail(packPath + ": cannot open");
  std::vector<PackRecord> records;
  if (PackError e = ReadPackDirectory(pack.source(), records); e != PackError::None)
    return Fail(packPath + ": " + PackErrorText(e));

  // Everything is checked before the first file is written.
  std::vector<const PackRecord*> wanted;
  for (const std::string& name : names) {
    const PackRecord* rec = FindPackRecord(records, name);
    if (!rec) return Fail(packPath + ": no entry named \"" + name + "\"");
    const std::string stored = TrimmedPackName(rec->name);
    if (std::string why = CheckOutputName(stored); !why.empty())
      return Fail(packPath + ": refusing to extract: " + why);
    if (PackError e = CheckPackRecord(pack.source(), *rec); e != PackError::None)
      return Fail(packPath + ": entry \"" + stored + "\": " + PackErrorText(e));
    wanted.push_back(rec);
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return Fail(dir + ": not a folder");
  for (const PackRecord* rec : wanted) {
    std::vector<uint8_t> data;
    const std::string stored = TrimmedPackName(rec->name);
    if (PackError e = ReadPackData(pack.source(), *rec, data); e != PackError::None)
      return Fail(packPath + ": entry \"" + stored + "\": " + PackErrorText(e));
    // Written beside and renamed into place, so an existing link there is
    // replaced rather than followed.
    const std::string out = (std::filesystem::path(dir) / stored).string();
    if (!p.SaveFileAtomic(out, data.data(), data.size())) return Fail(out + ": cannot write");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    Usage();
    return kUsageError;
  }
  PosixServices platform;
  const std::string& command = args[0];
  if (command == "create" && args.size() >= 3)
    return Create(platform, args[1], {args.begin() + 2, args.end()});
  if (command == "list" && args.size() == 2) return List(platform, args[1]);
  if (command == "extract" && args.size() >= 3) {
    std::string dir = ".";
    std::vector<std::string> names;
    bool options = true;
    for (size_t i = 2; i < args.size(); ++i) {
      if (options && args[i] == "--") {
        options = false;
      } else if (options && args[i] == "-o") {
        if (i + 1 >= args.size()) {
          Usage();
          return kUsageError;
        }
        dir = args[++i];
      } else {
        names.push_back(args[i]);
      }
    }
    if (!names.empty()) return Extract(platform, args[1], names, dir);
  }
  Usage();
  return kUsageError;
}
