// TAVLO.opt and GameTable.dat to and from bytes, field by field, and the
// default settings.
#include "data/file_codec.h"

#include <algorithm>

#include "content/bytes.h"
#include "data/settings_fields.h"

namespace tavlo {

namespace {

// True only for a non-empty string made wholly of characters from the list. An empty string counts
// as unsafe because, left unquoted on a command line, it would vanish as an argument.
bool ShellSafe(const std::string& s) {
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':';
    if (!ok) return false;
  }
  return !s.empty();
}

}  // namespace

void DecodeSettingsFile(const SettingsBytes& bytes, int codePage, Settings& s, RoundRecord& r,
                        Controller& c) {
  // Filled over a copy, so that what the file doesn't hold stays as it was.
  SettingsImage o{s, r, c};
  // The same kSettingsFields table drives EncodeSettingsFile, so a field's offset, count and kind
  // hold for both directions.
  for (const SettingsField& f : kSettingsFields) {
    const uint8_t* at = bytes.data() + f.offset;
    if (f.kind == FieldKind::Message) {
      // The raw bytes are kept beside the decoded text because EncodeSettingsFile later compares
      // the two to see whether the message was edited.
      std::copy(at, at + kMessageBytes, o.settings.marqueeRaw.begin());
      o.settings.marqueeMessage =
          AnsiToUtf8(codePage, o.settings.marqueeRaw.data(), o.settings.marqueeRaw.size());
      continue;
    }
    // k starts at 1 to match the arrays, whose entries are used from [1]; at moves on by one
    // entry's size each time.
    for (size_t k = 1; k <= f.count; ++k, at += FieldSize(f.kind)) {
      f.set(o, k, f.kind == FieldKind::Int16 ? LoadI16LE(at) : LoadI32LE(at));
      // An odds entry holds its value in bytes 0 to 3 and two spare bytes after it, carried along
      // so that they are written back as read.
      if (f.kind == FieldKind::Odds) o.settings.oddsSet[k].spare = {at[4], at[5]};
    }
  }
  s = std::move(o.settings);
  r = o.record;
  c = o.controller;
}

SettingsBytes EncodeSettingsFile(int codePage, const Settings& s, const RoundRecord& r,
                                 const Controller& c) {
  const SettingsImage o{s, r, c};
  // Starts zeroed, so a byte that no field covers is written as 0.
  SettingsBytes bytes{};
  for (const SettingsField& f : kSettingsFields) {
    uint8_t* at = bytes.data() + f.offset;
    if (f.kind == FieldKind::Message) {
      // The message counts as unchanged when the raw bytes still decode to it under this code
      // page. Then those bytes go out as they are; an edited message is encoded, cut and padded
      // afresh.
      const bool unchanged =
          s.marqueeMessage == AnsiToUtf8(codePage, s.marqueeRaw.data(), s.marqueeRaw.size());
      const MessageBytes message =
          unchanged ? s.marqueeRaw : FitMessage(codePage, s.marqueeMessage).bytes;
      std::copy(message.begin(), message.end(), at);
      continue;
    }
    for (size_t k = 1; k <= f.count; ++k, at += FieldSize(f.kind)) {
      const int64_t v = f.get(o, k);
      if (f.kind == FieldKind::Int16)
        StoreI16LE(at, static_cast<int16_t>(v));
      else
        StoreI32LE(at, static_cast<int32_t>(v));
      if (f.kind == FieldKind::Odds) {
        at[4] = s.oddsSet[k].spare[0];
        at[5] = s.oddsSet[k].spare[1];
      }
    }
  }
  return bytes;
}

// Takes input of any length: missing bytes at the end read as zero and extra ones are ignored.
GameTableRecord DecodeGameTable(const uint8_t* bytes, size_t count) {
  GameTableBytes full{};
  std::copy(bytes, bytes + std::min(count, full.size()), full.begin());
  using namespace table_offset;
  GameTableRecord t;
  std::copy(full.begin() + kTableHead, full.begin() + kTableHead + 4, t.tableHead.begin());
  std::copy(full.begin() + kTableText, full.begin() + kTableText + 5, t.tableText.begin());
  t.savedCredits = LoadI32LE(full.data() + kSavedCredits);
  std::copy(full.begin() + kTableTail, full.begin() + kTableTail + 4, t.tableTail.begin());
  return t;
}

GameTableBytes EncodeGameTable(const GameTableRecord& t) {
  using namespace table_offset;
  GameTableBytes b{};
  std::copy(t.tableHead.begin(), t.tableHead.end(), b.begin() + kTableHead);
  std::copy(t.tableText.begin(), t.tableText.end(), b.begin() + kTableText);
  StoreI32LE(b.data() + kSavedCredits, t.savedCredits);
  std::copy(t.tableTail.begin(), t.tableTail.end(), b.begin() + kTableTail);
  return b;
}

// needed is the full encoded length before the cut, so a value above kMessageBytes means that the
// text was shortened; exact tells whether a character had to be replaced.
FittedMessage FitMessage(int codePage, const std::string& utf8) {
  FittedMessage m;
  AnsiChars chars = EncodeAnsiChars(codePage, utf8);
  m.needed = chars.bytes.size();
  m.exact = chars.exact;
  // Cut after the last character that fits whole: a double-byte character
  // is never split.
  size_t keep = 0;
  // With character ends at 199 and 201, the loop stops at 201 and keeps 199 bytes, leaving the
  // 200th as a space.
  for (size_t end : chars.ends) {
    if (end > kMessageBytes) break;
    keep = end;
  }
  m.bytes.fill(' ');
  std::copy(chars.bytes.begin(), chars.bytes.begin() + static_cast<std::ptrdiff_t>(keep),
            m.bytes.begin());
  return m;
}

// Keeps the file's own number while it agrees with the phase: stored 1 while giving stays 1. When
// they disagree, giving is written as -1 and taking as 0.
int16_t StoredGivingPhase(const Controller& c) {
  if ((c.storedPhase != 0) == c.givingPhase) return c.storedPhase;
  return c.givingPhase ? int16_t{-1} : int16_t{0};
}

// An empty folder gives the bare file name, which is relative to the current directory.
std::string DataFilePath(const std::string& programFolder, const char* fileName) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + fileName;
}

Settings DefaultSettings(int codePage) {
  // Every odds value that can win, a few doubled for more easy wins, and two
  // long shots that never do.
  static constexpr int32_t kOdds[15] = {3, 4, 5, 5, 8, 10, 10, 20, 30, 60, 80, 100, 125, 250, 500};
  static constexpr const char* kMessage =
      "Welcome to TAVLO! Left-click a pair to stake on it, right-click to take the stake back. "
      "Press Enter or Space to start the race. A pair wins when its horses come first and "
      "second. Esc quits.";
  Settings s;
  s.creditCeiling = 1000000;
  s.roundBetLimit = 2000;
  s.minRoundBet = 10;
  s.giveMargin = 300;
  s.pairBetLimit = 500;
  s.betUnit = 10;
  for (size_t k = 1; k <= 15; ++k) s.oddsSet[k].oddsValue = kOdds[k - 1];
  // With the next line this makes a giving target of 1600 (80% of 2000), and the positive
  // giveMargin passes ControllerSettingsProblems.
  s.payoutPercent = 80;
  s.takeTarget = 2000;
  const FittedMessage m = FitMessage(codePage, kMessage);
  s.marqueeRaw = m.bytes;
  // Decoded back from the fitted bytes, padding included, so that EncodeSettingsFile finds text
  // and raw bytes in agreement.
  s.marqueeMessage = AnsiToUtf8(codePage, m.bytes.data(), m.bytes.size());
  return s;
}

std::string InitHint(const std::string& programFolder, const std::string& inTheWay) {
  auto quoted = [](std::string text) {
    if (ShellSafe(text)) return text;
    std::string q = "'";
    // A single quote can't stand inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  const std::string folder = quoted(programFolder.empty() ? "." : programFolder);
  // init never replaces what is not a file of its kind, so that goes first.
  if (!inTheWay.empty())
    return "Move " + quoted(inTheWay) + " aside, then run: tavlo-settings init " + folder;
  return "To create working files, run: tavlo-settings init " + folder;
}

}  // namespace tavlo
