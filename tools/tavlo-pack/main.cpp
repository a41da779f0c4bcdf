// tavlo-pack: builds, lists and unpacks the game's resource pack with the
// same reader and writer the game uses.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "platform/safe_file.h"
#include "platform/text_checks.h"

namespace {

using namespace tavlo;

constexpr int kUsageError = 2;
constexpr int kFailed = 1;

constexpr const char* kUsage =
    "usage: tavlo-pack create OUT FILE...           entry names are the file names\n"
    "       tavlo-pack list PACK                    name, position and size per entry\n"
    "       tavlo-pack extract PACK NAME... [-o DIR]\n"
    "\n"
    "A file that is written replaces the old one only once it is complete. A link\n"
    "is followed and the file it names is replaced; anything but a regular file,\n"
    "a read-only file and the game's own TAVLO.opt and GameTable.dat are refused.\n"
    "Names from a pack are printed with control bytes escaped (\\xNN).\n"
    "\n"
    "Exit status: 0 on success, 1 when a file was refused or could not be read or\n"
    "written, 2 on a usage error.\n";

// Returns the exit status after printing, so a caller can end with "return Usage()". This text
// goes to stderr, while the help that was asked for goes to stdout with status 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return kUsageError;
}

// Prints the message as it is given. Callers pass names from a pack or the command line through
// Shown first.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tavlo-pack: %s\n", message.c_str());
  return kFailed;
}

// A name from a pack or the command line, safe to print.
std::string Shown(const std::string& name) { return EscapeControlBytes(name); }

// A pack opened as a regular file, as a source for the reader.
class PackFile {
 public:
  // error_ has to be constructed before fd_, because this initialiser hands its address to
  // OpenRegularFile. Members are built in declaration order, so error_ must stay declared above
  // fd_.
  explicit PackFile(const std::string& path) : fd_(OpenRegularFile(path, &error_)) {
    // The size stays -1 when the open failed, and lseek gives -1 as well when it fails.
    src_.size = -1;
    if (fd_ >= 0) src_.size = lseek(fd_, 0, SEEK_END);
    // pread takes its own offset, so the seek to the end above does not disturb later reads. One
    // call may deliver less than was asked for, hence the loop. The result falls short of count
    // only at the end of the file, and an error gives -1 even after some bytes have arrived.
    src_.read = [this](int64_t offset, void* buffer, int64_t count) -> int64_t {
      int64_t done = 0;
      auto* p = static_cast<uint8_t*>(buffer);
      while (done < count) {
        const ssize_t n = pread(fd_, p + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
      }
      return done;
    };
  }
  ~PackFile() {
    if (fd_ >= 0) close(fd_);
  }
  // The read function holds this object's address and the destructor closes the descriptor. A copy
  // would read through the original and close the same descriptor a second time.
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;
  bool open() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  const PackSource& source() const { return src_; }

 private:
  std::string error_;
  int fd_;
  PackSource src_;
};

// Output never goes over the game's own data files: they are not packs or
// entries, and the running game would write them back anyway.
std::string CheckOutputPath(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (IsDataFileName(name))
    return Shown(path) + " is one of the game's data files; tavlo-pack does not write it";
  return "";
}

// The whole pack is built in memory before OUT is touched, so an input that can't be read or an
// entry that is refused leaves an existing OUT as it was.
int Create(const std::string& outPath, const std::vector<std::string>& files) {
  if (std::string why = CheckOutputPath(outPath); !why.empty()) return Fail(why);
  std::vector<PackInput> entries;
  for (const std::string& file : files) {
    PackInput in;
    // The folder is dropped: a/x.bmp and b/x.bmp both arrive at CheckPackEntries as x.bmp.
    in.name = std::filesystem::path(file).filename().string();
    std::string error;
    uint64_t size = 0;
    if (!ReadRegularFile(file, in.data, size_t{INT32_MAX} + 1, &error, &size)) return Fail(error);
    // A file of 2147483647 bytes still passes; one byte more is refused.
    if (size > INT32_MAX) return Fail(Shown(file) + ": larger than 2 GiB");
    entries.push_back(std::move(in));
  }
  if (std::string why = CheckPackEntries(entries); !why.empty()) return Fail(Shown(why));
  std::vector<uint8_t> bytes = EncodePack(entries);
  std::string error;
  if (!SafeReplaceFile(outPath, bytes.data(), bytes.size(), error))
    return Fail(error + "; nothing written");
  return 0;
}

// A damaged entry doesn't end the listing. Its line is printed, the complaint goes to stderr, and
// the remaining entries follow.
int List(const std::string& packPath) {
  PackFile pack(packPath);
  if (!pack.open()) return Fail(pack.error());
  std::vector<PackRecord> records;
  if (PackError e = ReadPackDirectory(pack.source(), records); e != PackError::None)
    return Fail(Shown(packPath) + ": " + PackErrorText(e));
  // Set to 1 by the first bad entry and not reset by later good ones.
  int rc = 0;
  for (const PackRecord& rec : records) {
    const std::string name = Shown(TrimSpaces(rec.name));
    std::printf("%s\t%d\t%d\n", name.c_str(), rec.position, rec.size);
    if (PackError e = CheckPackRecord(pack.source(), rec); e != PackError::None)
      rc = Fail(Shown(packPath) + ": entry \"" + name + "\": " + PackErrorText(e));
  }
  return rc;
}

// An entry name becomes a file name in DIR only if it can't point anywhere
// else: no separators, no "." or "..", no hidden files, no control bytes.
std::string CheckOutputName(const std::string& name) {
  if (std::string why = CheckPackEntryName(name); !why.empty()) return Shown(why);
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return "the name \"" + Shown(name) + "\" contains a path separator";
  // This one test covers ".", ".." and hidden names such as ".profile".
  if (name.front() == '.') return "the name \"" + Shown(name) + "\" starts with a dot";
  return CheckOutputPath(name);
}

// Works in two passes: the first finds and checks each requested entry, the second reads and
// writes them. A failure in the second pass stops there, and files already written stay in DIR.
int Extract(const std::string& packPath, const std::vector<std::string>& names,
            const std::string& dir) {
  PackFile pack(packPath);
  if (!pack.open()) return Fail(pack.error());
  std::vector<PackRecord> records;
  if (PackError e = ReadPackDirectory(pack.source(), records); e != PackError::None)
    return Fail(Shown(packPath) + ": " + PackErrorText(e));

  // Everything is checked before the first file is written.
  std::vector<const PackRecord*> wanted;
  for (const std::string& name : names) {
    const PackRecord* rec = FindPackRecord(records, name);
    if (!rec) return Fail(Shown(packPath) + ": no entry named \"" + Shown(name) + "\"");
    // The name stored in the pack is checked, not the one typed, because the stored one becomes
    // the file name.
    const std::string stored = TrimSpaces(rec->name);
    if (std::string why = CheckOutputName(stored); !why.empty())
      return Fail(Shown(packPath) + ": refusing to extract: " + why);
    if (PackError e = CheckPackRecord(pack.source(), *rec); e != PackError::None)
      return Fail(Shown(packPath) + ": entry \"" + Shown(stored) + "\": " + PackErrorText(e));
    // Points into records, which must not grow or be reordered until the writing is done.
    wanted.push_back(rec);
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The outcome is judged here rather than by the error of create_directories: a folder that
  // already exists is fine, a file of that name is not.
  if (!std::filesystem::is_directory(dir, ec)) return Fail(Shown(dir) + ": not a folder");
  for (const PackRecord* rec : wanted) {
    std::vector<uint8_t> data;
    const std::string stored = TrimSpaces(rec->name);
    if (PackError e = ReadPackData(pack.source(), *rec, data); e != PackError::None)
      return Fail(Shown(packPath) + ": entry \"" + Shown(stored) + "\": " + PackErrorText(e));
    const std::string out = (std::filesystem::path(dir) / stored).string();
    std::string error;
    if (!SafeReplaceFile(out, data.data(), data.size(), error))
      return Fail(error + "; nothing written");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "-h" || args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string& command = args[0];
  if (command == "create" && args.size() >= 3)
    return Create(args[1], {args.begin() + 2, args.end()});
  if (command == "list" && args.size() == 2) return List(args[1]);
  if (command == "extract" && args.size() >= 3) {
    std::string dir = ".";
    std::vector<std::string> names;
    // Cleared by the first "--", after which each argument is a name: "extract P -- -o" asks for
    // the entry "-o".
    bool options = true;
    for (size_t i = 2; i < args.size(); ++i) {
      if (options && args[i] == "--") {
        options = false;
      } else if (options && args[i] == "-o") {
        if (i + 1 >= args.size()) return Usage();
        dir = args[++i];
      } else {
        names.push_back(args[i]);
      }
    }
    // "extract P -o d" has enough arguments but no names, so it falls through to the usage text.
    if (!names.empty()) return Extract(args[1], names, dir);
  }
  return Usage();
}
