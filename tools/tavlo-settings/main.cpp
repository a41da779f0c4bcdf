// tavlo-settings: create, inspect and change the game's TAVLO.opt and
// GameTable.dat. Uses the game's own encoder, so what it writes is what the
// game reads.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/default_files.h"
#include "data/file_codec.h"
#include "data/playable.h"
#include "data/settings_fields.h"
#include "files/folder_lock.h"
#include "platform/posix_services.h"
#include "platform/safe_file.h"
#include "platform/text_checks.h"

namespace fs = std::filesystem;
using namespace tavlo;

namespace {

// The POSIX services, with the code page chosen on the command line.
class ToolServices : public PosixServices {
 public:
  // Fallback only: main sets this from the locale before it reads the arguments, and a --code-page
  // option then overrides it.
  int codePage = 1252;
  // The commands ask for the page through this call, so one choice governs decoding, the message
  // check, the defaults that init writes and the encoding.
  int AnsiCodePage() override { return codePage; }
};

// Usage() appends the generated field list straight after this text, so its last line has to stay
// the heading of that list.
const char* kUsageHead = R"(Usage:
  tavlo-settings init DIR [--force]
      Write a working TAVLO.opt and GameTable.dat into DIR (created if
      missing). An existing file is left alone unless --force is given, and
      --force replaces only a file of the right size (528 or 17 bytes); the
      other file is still written if it is missing.
  tavlo-settings show FILE [--json]
      Print every field of TAVLO.opt or GameTable.dat with its name. The file
      is recognised by its name, otherwise by its size (528 or 17 bytes).
  tavlo-settings set FILE NAME=VALUE ... [--force]
      Change fields of a TAVLO.opt (exactly 528 bytes) and save it
      atomically. Nothing is written unless every assignment is valid, a
      round can still be played and the payout controller has targets to
      reach; --force writes such settings anyway.

For show and set, a FILE that is a folder means the TAVLO.opt in it.

init and set take the game's lock in the file's folder first and refuse to
write while the game runs there. A link is followed and the file it names is
replaced; anything but a regular file, and a read-only file, is refused.

Options:
  --code-page N   Windows ANSI code page of the file's text (874, 932, 936,
                  949, 950, 1250 to 1258; default: the one the game uses for
                  the current locale)
  -h, --help      Show this help

Field names for set (as show prints them):
)";

const char* kUsageTail =
    R"(Exit status: 0 on success; 1 when a file or the settings were refused, a file
could not be read or written, or the game is running; 2 on a usage error (an
unknown command or option, a bad NAME=VALUE, an unknown code page).
)";

// The name of entry k as show prints it and set takes it: "lastOdds[3]".
std::string EntryName(const SettingsField& f, size_t k) {
  // k counts from 1. A field with a single entry gets no index, so it is shown and accepted under
  // its bare name and not as "name[1]".
  std::string name(f.name);
  if (f.count > 1) name.append("[").append(std::to_string(k)).append("]");
  return name;
}

// The field names by group, wrapped to 80 columns, then what the values
// may be.
std::string Usage() {
  // The list is built from kSettingsFields, the same table that show and set walk, so a field
  // added there appears in the help without an edit here.
  std::string out = kUsageHead;
  // Both titles are padded to 13 characters, so with the two leading spaces the names of either
  // group start in the same column.
  for (auto [group, title] : {std::pair{FieldGroup::Settings, "settings     "},
                              std::pair{FieldGroup::RoundState, "round state  "}}) {
    std::string line = "  ";
    line += title;
    // Continuation lines are indented by the width of the title, which puts their words under the
    // first word of the group.
    const size_t indent = line.size();
    bool first = true;
    for (const SettingsField& f : kSettingsFields) {
      if (f.group != group) continue;
      std::string word(f.name);
      // An array field is listed once with its index range and not once per entry.
      if (f.count > 1) word.append("[1..").append(std::to_string(f.count)).append("]");
      if (!f.note.empty()) word.append(" ").append(f.note);
      // The 1 is the space before the word, so a line of exactly 80 columns is kept and one of 81
      // wraps. Testing first keeps a word too long for any line from leaving an empty line before
      // it.
      if (!first && line.size() + 1 + word.size() > 80) {
        out.append(line).append("\n");
        line.assign(indent, ' ');
        // The indent already separates the next word from the margin, so marking it as the first
        // on its line stops a further space from being added.
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
    }
    out.append(line).append("\n");
  }
  // Collects the fields that are not 32 bits wide, so the sentence about number ranges follows the
  // table. The bracketed part is left out when there are none.
  std::string narrow;
  for (const SettingsField& f : kSettingsFields) {
    if (FieldBits(f.kind) == 32) continue;
    if (!narrow.empty()) narrow += ", ";
    narrow += f.name;
  }
  out += "  Numbers are 32-bit signed";
  if (!narrow.empty()) out.append(" (").append(narrow).append(" 16-bit)");
  out += R"(, in decimal with at most one
  sign. "oddsSet.3" is accepted for "oddsSet[3]". marqueeMessage is padded
  with spaces to 200 bytes and may take at most 200 bytes in the code page.

)";
  return out + kUsageTail;
}

// A number field entry named by set.
struct FieldEntry {
  // Null means that no entry has the name; k has a meaning only when this is set.
  const SettingsField* field = nullptr;
  size_t k = 0;
};

// Builds the printed name of each entry and compares it whole, so set accepts exactly what show
// prints. Case matters, and "oddsSet[0]" or "oddsSet[03]" finds nothing because indexes run from 1
// and have no leading zeros.
FieldEntry FindEntry(const std::string& name) {
  for (const SettingsField& f : kSettingsFields) {
    // The message is not a number and has no entry to return; Assign deals with it before it calls
    // this.
    if (f.kind == FieldKind::Message) continue;
    for (size_t k = 1; k <= f.count; ++k)
      if (EntryName(f, k) == name) return {&f, k};
  }
  return {};
}

enum class FileKind { Settings, Table, Unknown };

// Returns the exit status 1, so a command can print its reason and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "tavlo-settings: " << message << "\n";
  return 1;
}

// Like Fail, but with status 2, which the help reserves for a command line that is wrong in
// itself.
int UsageError(const std::string& message) {
  std::cerr << "tavlo-settings: " << message << "\nRun tavlo-settings --help for usage.\n";
  return 2;
}

// Two digits a byte with single spaces between, as in "0A FF"; a count of zero gives an empty
// string.
std::string Hex(const uint8_t* bytes, size_t count) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// Quoted for reading: control characters and bytes kept from the file (the
// private-use range U+F0000..U+F00FF) as \xNN.
std::string Quote(const std::string& text, bool json) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // U+F0000 to U+F00FF are the UTF-8 sequences F3 B0 80 80 to F3 B0 83 BF. The mask FC lets the
    // third byte be 80 to 83 only, and the length test keeps the look ahead inside the text.
    if (!json && c == 0xF3 && i + 3 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0xB0 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFC) == 0x80) {
      // The third byte holds the top two bits of the kept byte and the fourth the low six. F3 B0
      // 83 A9 gives (3 << 6) | 29 hex, which prints as \xE9.
      unsigned byte = ((static_cast<unsigned char>(text[i + 2]) & 0x03) << 6) |
                      (static_cast<unsigned char>(text[i + 3]) & 0x3F);
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", byte);
      out += buf;
      // Skips the three continuation bytes; the loop's own step passes the lead byte.
      i += 3;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, json ? "\\u%04X" : "\\x%02X", c);
      out += buf;
    } else {
      // Bytes from 80 hex up are copied one by one, which leaves other UTF-8 sequences whole.
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The name decides before the size. A file named TAVLO.opt of 17 bytes is therefore a settings
// file, which CheckSettingsSize then refuses, and not a table record. The size counts only for a
// file with some other name.
FileKind KindOf(const std::string& path, uint64_t size) {
  std::string name = fs::path(path).filename().string();
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII names.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (lower(name) == lower(kSettingsFileName)) return FileKind::Settings;
  if (lower(name) == lower(kGameTableFileName)) return FileKind::Table;
  if (size == kGameTableFileSize) return FileKind::Table;
  if (size == kSettingsFileSize) return FileKind::Settings;
  return FileKind::Unknown;
}

std::string Bytes(uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Reads a data file: only a regular file, and never more than a settings
// file's worth, however large it is.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t& size,
                  std::string& error) {
  // The limit is one byte over a settings file. Callers must judge the length by size, since the
  // contents are cut at the limit.
  return ReadRegularFile(path, bytes, kSettingsFileSize + 1, &error, &size);
}

// A settings file is exactly 528 bytes: a shorter one has no settings to
// keep, a longer one is something else that a save would cut.
std::string CheckSettingsSize(const std::string& path, uint64_t size) {
  // An empty string means the size is right; callers print whatever else comes back.
  if (size == kSettingsFileSize) return "";
  return path + " is " + Bytes(size) + " long; a settings file is exactly " +
         Bytes(kSettingsFileSize);
}

// The bytes must hold at least kSettingsFileSize entries, because copy_n does no check of its own.
// Both callers run CheckSettingsSize first.
void DecodeOpt(int codePage, const std::vector<uint8_t>& bytes, SettingsImage& image) {
  SettingsBytes full{};
  std::copy_n(bytes.begin(), kSettingsFileSize, full.begin());
  DecodeSettingsFile(full, codePage, image.settings, image.record, image.controller);
}

// Collects the output in a string and prints it once at the end. In JSON the opening leaves the
// codePage line without a comma, so each later member begins with its own ",\n" and none is left
// over before the closing brace.
void ShowOpt(const SettingsImage& o, int codePage, bool json) {
  const Settings& s = o.settings;
  std::ostringstream out;
  if (json) {
    out << "{\n  \"file\": \"TAVLO.opt\",\n  \"codePage\": " << codePage;
  } else {
    out << "TAVLO.opt (code page " << codePage << ")\n";
  }
  for (const SettingsField& f : kSettingsFields) {
    if (f.kind == FieldKind::Message) {
      if (json) {
        // The spare bytes of the odds entries go together, before the message.
        out << ",\n  \"oddsSpare\": [";
        for (size_t k = 1; k <= 15; ++k)
          out << (k > 1 ? ", " : "") << "\"" << Hex(s.oddsSet[k].spare.data(), 2) << "\"";
        out << "]";
        out << ",\n  \"marqueeMessage\": " << Quote(s.marqueeMessage, true);
        // The raw bytes are given in JSON only, beside the decoded text.
        out << ",\n  \"marqueeBytes\": \"" << Hex(s.marqueeRaw.data(), s.marqueeRaw.size()) << "\"";
      } else {
        out << "marqueeMessage = " << Quote(s.marqueeMessage, false) << "\n";
      }
      continue;
    }
    // Entries are numbered from 1, as in the printed names. JSON keeps them as flat members with
    // keys such as "oddsSet[3]" and not as nested arrays.
    for (size_t k = 1; k <= f.count; ++k) {
      const std::string name = EntryName(f, k);
      if (json) {
        out << ",\n  \"" << name << "\": " << f.get(o, k);
        continue;
      }
      out << name << " = " << f.get(o, k) << "\n";
      // In the text form the spare bytes follow their odds entry. Set refuses these names, so the
      // lines are for reading only.
      if (f.kind == FieldKind::Odds)
        out << name << ".spare = " << Hex(s.oddsSet[k].spare.data(), 2) << "\n";
    }
  }
  if (json) out << "\n}\n";
  std::cout << out.str();
}

// The text is shown both decoded and as its raw bytes, so the exact contents can be seen whatever
// the code page makes of them.
void ShowTable(const GameTableRecord& t, int codePage, bool json) {
  std::string text = AnsiToUtf8(codePage, t.tableText.data(), t.tableText.size());
  if (json) {
    std::cout << "{\n  \"file\": \"GameTable.dat\",\n  \"codePage\": " << codePage
              << ",\n  \"tableHead\": \"" << Hex(t.tableHead.data(), 4)
              << "\",\n  \"tableText\": " << Quote(text, true) << ",\n  \"tableTextBytes\": \""
              << Hex(t.tableText.data(), 5) << "\",\n  \"savedCredits\": " << t.savedCredits
              << ",\n  \"tableTail\": \"" << Hex(t.tableTail.data(), 4) << "\"\n}\n";
  } else {
    std::cout << "GameTable.dat (code page " << codePage << ")\n"
              << "tableHead = " << Hex(t.tableHead.data(), 4) << "\n"
              << "tableText = " << Quote(text, false) << " (" << Hex(t.tableText.data(), 5) << ")\n"
              << "savedCredits = " << t.savedCredits << "\n"
              << "tableTail = " << Hex(t.tableTail.data(), 4) << "\n";
  }
}

// A player who names the game's folder means the settings file in it. A
// folder without one stays as named, and is refused as a folder.
std::string SettingsPathFor(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return path;
  // The slash is added only if the argument lacks one, so "game" and "game/" lead to the same
  // path.
  const std::string inside = path + (path.back() == '/' ? "" : "/") + kSettingsFileName;
  // symlink_status looks at the link itself. A TAVLO.opt that is a link to nothing still counts as
  // present, and the error that follows names it instead of the folder.
  return fs::exists(fs::symlink_status(inside, ec)) ? inside : path;
}

// The reason a read failed, saying so when a folder had no settings file.
std::string ReadProblem(const std::string& path, const std::string& error) {
  std::error_code ec;
  // SettingsPathFor has already turned a folder with a settings file into that file's path, so a
  // path that is still a folder here had none.
  if (!fs::is_directory(path, ec)) return error;
  return error + ", and holds no " + kSettingsFileName;
}

// --json may stand before or after the FILE. An empty path stands for "not given yet", so an empty
// argument counts as no FILE.
int CmdShow(ToolServices& p, const std::vector<std::string>& args) {
  std::string path;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (path.empty()) {
      path = SettingsPathFor(a);
    } else {
      return UsageError("show takes one FILE");
    }
  }
  if (path.empty()) return UsageError("show needs a FILE");
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  std::string error;
  if (!ReadDataFile(path, bytes, size, error)) return Fail(ReadProblem(path, error));
  // Uses the reported size and not the length of the bytes, which stop at the read limit. A
  // TAVLO.opt of 600 bytes is recognised by name and then refused with its real length.
  switch (KindOf(path, size)) {
    case FileKind::Settings: {
      if (std::string why = CheckSettingsSize(path, size); !why.empty()) return Fail(why);
      SettingsImage o;
      DecodeOpt(p.AnsiCodePage(), bytes, o);
      ShowOpt(o, p.AnsiCodePage(), json);
      return 0;
    }
    case FileKind::Table:
      // A short record reads with zeros past its end, as the game reads it.
      if (size > kGameTableFileSize)
        return Fail(path + " is " + Bytes(size) + " long; a GameTable.dat record is " +
                    Bytes(kGameTableFileSize));
      ShowTable(DecodeGameTable(bytes.data(), bytes.size()), p.AnsiCodePage(), json);
      return 0;
    case FileKind::Unknown:
      break;
  }
  return Fail("cannot tell what " + path + " is: it is neither named " + kSettingsFileName +
              " or " + kGameTableFileName + " nor 528 or 17 bytes long");
}

// "oddsSet.3" reads as "oddsSet[3]".
std::string CanonicalName(const std::string& name) {
  // Only the first dot is rewritten. "oddsSet.3.spare" becomes "oddsSet[3.spare]", which matches
  // no entry, and Assign then explains it from the text as typed.
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  return name.substr(0, dot) + "[" + name.substr(dot + 1) + "]";
}

// Applies one NAME=VALUE; "" or why it can't be.
std::string Assign(SettingsImage& o, int codePage, const std::string& a) {
  // Only the first "=" separates, so a message may contain more of them: "marqueeMessage=A=B" sets
  // "A=B".
  const size_t eq = a.find('=');
  if (eq == std::string::npos || eq == 0)
    return "expected NAME=VALUE, got \"" + EscapeControlBytes(a) + "\"";
  const std::string name = CanonicalName(a.substr(0, eq));
  const std::string value = a.substr(eq + 1);
  if (name == "marqueeMessage") {
    // Unencodable characters are reported before the length is looked at, and the image is changed
    // only when both tests pass.
    FittedMessage m = FitMessage(codePage, value);
    if (!m.exact)
      return "marqueeMessage has characters that code page " + std::to_string(codePage) +
             " cannot hold";
    if (m.needed > kMessageBytes)
      return "marqueeMessage takes " + std::to_string(m.needed) + " bytes in code page " +
             std::to_string(codePage) + "; at most " + std::to_string(kMessageBytes) + " fit";
    // The raw bytes and the text are two views of one message and have to change together. The
    // text is decoded from the fitted bytes and not copied from the argument, so it matches what
    // was fitted.
    o.settings.marqueeRaw = m.bytes;
    o.settings.marqueeMessage = AnsiToUtf8(codePage, m.bytes.data(), m.bytes.size());
    return "";
  }
  const FieldEntry e = FindEntry(name);
  if (!e.field) {
    // The hint looks at the name as typed, since the canonical form may have moved a dot. Spare
    // bytes get their own answer because show prints them but no field stands for them.
    std::string hint = a.substr(0, eq).find("spare") != std::string::npos
                           ? " (the spare bytes are kept as read)"
                           : " (run tavlo-settings --help for the names)";
    return "unknown field \"" + EscapeControlBytes(a.substr(0, eq)) + "\"" + hint;
  }
  const std::string entry = EntryName(*e.field, e.k);
  const int bits = FieldBits(e.field->kind);
  // The limits follow the width of the field: -32768 to 32767 for 16 bits, the int32_t range
  // otherwise. The parser checks against them, so the setter gets only values that fit.
  const int64_t lo =
      bits == 16 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  const int64_t hi =
      bits == 16 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  int64_t v = 0;
  switch (ParseWholeNumber(value, lo, hi, v)) {
    case NumberParse::Ok:
      e.field->set(o, e.k, v);
      return "";
    case NumberParse::OutOfRange:
      return entry + " = " + EscapeControlBytes(value) + " is outside its " + std::to_string(bits) +
             "-bit range " + std::to_string(lo) + " to " + std::to_string(hi);
    case NumberParse::NotANumber:
      // Leaves the switch for the message below it; the other two cases have returned by then.
      break;
  }
  return entry + " needs a whole number, got \"" + EscapeControlBytes(value) + "\"";
}

// Takes the game's lock in the folder the path names and, for a link into
// another folder, in that one too. "" or why the file may not be written.
std::string LockFor(const std::string& path, FileLock& first, FileLock& second) {
  // The caller owns both lock objects, since the locks have to last beyond this function, through
  // the read and the save.
  if (std::string why = LockFolderForTool(first, FolderOfPath(path)); !why.empty()) return why;
  SaveTarget target;
  std::string error;
  if (!CheckSaveTarget(path, target, error) || target.path == path) return "";
  std::error_code ec;
  const std::string other = FolderOfPath(target.path);
  // Compares the folders themselves and not their spelling, so a link within the same folder, or
  // one written with another path, does not ask for a second lock.
  if (fs::equivalent(other, FolderOfPath(path), ec)) return "";
  return LockFolderForTool(second, other);
}

// The order matters: check the assignments, take the lock, read, apply, judge the result, save.
// The file is written in the last step alone, so a refusal on the way leaves it as it was.
int CmdSet(ToolServices& p, const std::vector<std::string>& all) {
  std::vector<std::string> args;
  bool force = false;
  // --force is taken out wherever it stands, so what remains is the FILE followed by assignments.
  for (const std::string& a : all) {
    if (a == "--force")
      force = true;
    else
      args.push_back(a);
  }
  if (args.empty()) return UsageError("set needs a FILE and at least one NAME=VALUE");
  const std::string path = SettingsPathFor(args[0]);
  if (args.size() < 2) return UsageError("set needs at least one NAME=VALUE after " + args[0]);
  // One page serves for checking, decoding and encoding. A message checked under one page and
  // written under another might not fit or might read differently.
  const int codePage = p.AnsiCodePage();
  // Every assignment is checked before the file is even opened.
  {
    // A scratch image with default values is enough, because whether Assign succeeds depends on
    // the argument and the code page and not on what the image holds.
    SettingsImage dry;
    for (size_t i = 1; i < args.size(); ++i)
      if (std::string why = Assign(dry, codePage, args[i]); !why.empty())
        return UsageError(why + "; nothing changed");
  }

  // Declared at function scope so that the locks cover both the read and the replacement. The read
  // comes after locking, so the image is built from the file as it stands once the lock is held.
  FileLock lock, linkLock;
  if (std::string why = LockFor(path, lock, linkLock); !why.empty())
    return Fail(why + "; nothing changed");
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  std::string error;
  if (!ReadDataFile(path, bytes, size, error))
    return Fail(ReadProblem(path, error) + "; nothing changed");
  // Catches a file named GameTable.dat of any size, and a 17-byte file with an unrecognised name,
  // before the size check could describe it as a bad settings file.
  if (KindOf(path, size) == FileKind::Table)
    return Fail(path + " is a GameTable.dat record; set changes TAVLO.opt only");
  if (std::string why = CheckSettingsSize(path, size); !why.empty())
    return Fail(why + "; nothing changed");
  SettingsImage o;
  DecodeOpt(codePage, bytes, o);
  // The results are not looked at because the dry run has accepted the same arguments. They apply
  // in order, so the last one wins if a field is named twice.
  for (size_t i = 1; i < args.size(); ++i) Assign(o, codePage, args[i]);

  // Judges the finished settings and not each assignment, so one command can make several changes
  // that are playable only together. It also covers values that were in the file already.
  if (const std::vector<std::string> why = UnplayableSettings(o.settings); !why.empty()) {
    if (!force) {
      std::cerr << "tavlo-settings: these settings leave the game unplayable:\n";
      for (const std::string& w : why) std::cerr << "  " << w << "\n";
      std::cerr << "tavlo-settings: nothing changed (--force writes them anyway)\n";
      return 1;
    }
    // With --force the same reasons are still printed, as warnings, and the save goes on with exit
    // status 0 if it succeeds.
    for (const std::string& w : why) std::cerr << "tavlo-settings: warning: " << w << "\n";
  }
  // Encodes the whole image, so fields that were not named go back with the values decoded from
  // the file.
  SettingsBytes out = EncodeSettingsFile(codePage, o.settings, o.record, o.controller);
  if (!SafeReplaceFile(path, out.data(), out.size(), error))
    return Fail(error + "; nothing changed");
  return 0;
}

int CmdInit(ToolServices& p, const std::vector<std::string>& args) {
  std::string dir;
  bool force = false;
  for (const std::string& a : args) {
    if (a == "--force") {
      force = true;
    } else if (dir.empty()) {
      dir = a;
    } else {
      return UsageError("init takes one DIR");
    }
  }
  if (dir.empty()) return UsageError("init needs a DIR");
  std::error_code ec;
  // The error code is only there to keep the call from throwing. Whether a folder exists
  // afterwards is what counts, so one that was there already is fine.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) return Fail("cannot create the folder " + dir);
  FileLock lock;
  if (std::string why = LockFolderForTool(lock, dir); !why.empty())
    return Fail(why + "; nothing changed");
  // Both target paths are made by plain concatenation and need the slash.
  if (dir.back() != '/') dir += '/';

  // These two arrays must outlive the target list, which holds plain pointers into them.
  const SettingsBytes opt = DefaultSettingsFileBytes(p.AnsiCodePage());
  const GameTableBytes table = DefaultGameTableBytes();

  struct Target {
    std::string path;
    const uint8_t* data;
    size_t size;
    const char* kind;
  } targets[] = {{dir + kSettingsFileName, opt.data(), opt.size(), "settings file"},
                 {dir + kGameTableFileName, table.data(), table.size(), "GameTable.dat record"}};
  // One refused file makes the exit status 1 but does not stop the loop, so the other file can
  // still be written.
  int status = 0;
  for (const Target& target : targets) {
    auto refuse = [&](const std::string& why) {
      std::cerr << "tavlo-settings: " << why << "; left unchanged\n";
      status = 1;
    };
    // Looks at the link and not at what it names, so a link to nothing counts as existing and is
    // not written through without --force.
    const bool exists = fs::symlink_status(target.path, ec).type() != fs::file_type::not_found;
    if (exists && !force) {
      refuse(target.path + " already exists (use --force to replace it)");
      continue;
    }
    std::string error;
    if (exists) {
      // --force replaces a file of this kind, not whatever has the name.
      SaveTarget where;
      // The read has a limit of 0 bytes because only the checks and the reported size are wanted.
      std::vector<uint8_t> none;
      uint64_t size = 0;
      if (!CheckSaveTarget(target.path, where, error) ||
          !ReadRegularFile(target.path, none, 0, &error, &size)) {
        refuse(error);
        continue;
      }
      // With --force a 20-byte file named TAVLO.opt is still kept, since it is not a settings file
      // that could be replaced.
      if (size != target.size) {
        refuse(target.path + " is " + Bytes(size) + " long, not a " + target.kind + " of " +
               Bytes(target.size) + "; move it aside to make a new one");
        continue;
      }
    }
    if (!SafeReplaceFile(target.path, target.data, target.size, error)) {
      refuse(error);
      continue;
    }
    std::cout << "wrote " << target.path << "\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  ToolServices platform;
  // Set before the arguments are read so that --code-page can override it.
  platform.codePage = CodePageForLocale(CurrentLocaleName());
  // Help and --code-page are taken from any position, even after the command. Everything else,
  // --force and --json included, is passed on in order for the command to judge.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::cout << Usage();
      return 0;
    }
    if (a == "--code-page") {
      if (i + 1 >= argc)
        return UsageError("--code-page needs a code page number such as 1252 or 949");
      int64_t cp = 0;
      // The range test keeps the number small enough for the cast to int below; IsAnsiCodePage
      // then picks out the accepted ones.
      if (ParseWholeNumber(argv[i + 1], 0, 65535, cp) != NumberParse::Ok || !IsAnsiCodePage(cp))
        return UsageError("--code-page " + EscapeControlBytes(argv[i + 1]) +
                          " is not a Windows ANSI code page (874, 932, 936, 949, 950, 1250 to "
                          "1258)");
      platform.codePage = static_cast<int>(cp);
      // Steps over the option's value, which would otherwise be taken as a command or a file.
      ++i;
      continue;
    }
    args.push_back(a);
  }
  if (args.empty()) return UsageError("no command given");
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "init") return CmdInit(platform, args);
  if (command == "show") return CmdShow(platform, args);
  if (command == "set") return CmdSet(platform, args);
  return UsageError("unknown command \"" + EscapeControlBytes(command) + "\"");
}
