#include "data/file_codec.h"

#include <algorithm>

namespace tavlo {

namespace {

int32_t GetI32(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

int16_t GetI16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

void PutI32(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutI16(uint8_t* p, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

template <size_t N>
void GetList(const uint8_t* p, std::array<int32_t, N>& list) {
  for (size_t k = 1; k < N; ++k) list[k] = GetI32(p + 4 * (k - 1));
}

template <size_t N>
void PutList(uint8_t* p, const std::array<int32_t, N>& list) {
  for (size_t k = 1; k < N; ++k) PutI32(p + 4 * (k - 1), list[k]);
}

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
  using namespace opt_offset;
  const uint8_t* b = bytes.data();
  s.creditCeiling = GetI32(b + kCreditCeiling);
  s.roundBetLimit = GetI32(b + kRoundBetLimit);
  s.minRoundBet = GetI32(b + kMinRoundBet);
  s.giveMargin = GetI32(b + kGiveMargin);
  s.pairBetLimit = GetI32(b + kPairBetLimit);
  s.betUnit = GetI32(b + kBetUnit);
  for (size_t k = 1; k <= 15; ++k) {
    const uint8_t* e = b + kOddsSet + kOddsEntrySize * (k - 1);
    s.oddsSet[k].oddsValue = GetI32(e);
    s.oddsSet[k].spare = {e[4], e[5]};
  }
  c.takenSoFar = GetI32(b + kTakenSoFar);
  c.givenSoFar = GetI32(b + kGivenSoFar);
  c.storedPhase = GetI16(b + kGivingPhase);
  c.givingPhase = c.storedPhase != 0;  // any non-zero reads as give
  s.payoutPercent = GetI32(b + kPayoutPercent);
  s.takeTarget = GetI32(b + kTakeTarget);
  std::copy(b + kMarqueeMessage, b + kMarqueeMessage + kMessageBytes, s.marqueeRaw.begin());
  s.marqueeMessage = AnsiToUtf8(codePage, s.marqueeRaw.data(), s.marqueeRaw.size());
  GetList(b + kLastOdds, r.lastOdds);
  GetList(b + kLastBets, r.lastBets);
  GetList(b + kLastForecast, r.lastForecast);
  r.lastWinningPair = GetI32(b + kLastWinningPair);
  GetList(b + kResultHistory, r.resultHistory);
}

SettingsBytes EncodeSettingsFile(int codePage, const Settings& s, const RoundRecord& r,
                                 const Controller& c) {
  using namespace opt_offset;
  SettingsBytes bytes{};
  uint8_t* b = bytes.data();
  PutI32(b + kCreditCeiling, s.creditCeiling);
  PutI32(b + kRoundBetLimit, s.roundBetLimit);
  PutI32(b + kMinRoundBet, s.minRoundBet);
  PutI32(b + kGiveMargin, s.giveMargin);
  PutI32(b + kPairBetLimit, s.pairBetLimit);
  PutI32(b + kBetUnit, s.betUnit);
  for (size_t k = 1; k <= 15; ++k) {
    uint8_t* e = b + kOddsSet + kOddsEntrySize * (k - 1);
    PutI32(e, s.oddsSet[k].oddsValue);
    e[4] = s.oddsSet[k].spare[0];
    e[5] = s.oddsSet[k].spare[1];
  }
  PutI32(b + kTakenSoFar, c.takenSoFar);
  PutI32(b + kGivenSoFar, c.givenSoFar);
  PutI16(b + kGivingPhase, StoredGivingPhase(c));
  PutI32(b + kPayoutPercent, s.payoutPercent);
  PutI32(b + kTakeTarget, s.takeTarget);
  bool unchanged =
      s.marqueeMessage == AnsiToUtf8(codePage, s.marqueeRaw.data(), s.marqueeRaw.size());
  MessageBytes message = unchanged ? s.marqueeRaw : FitMessage(codePage, s.marqueeMessage).bytes;
  std::copy(message.begin(), message.end(), b + kMarqueeMessage);
  PutList(b + kLastOdds, r.lastOdds);
  PutList(b + kLastBets, r.lastBets);
  PutList(b + kLastForecast, r.lastForecast);
  PutI32(b + kLastWinningPair, r.lastWinningPair);
  PutList(b + kResultHistory, r.resultHistory);
  return bytes;
}

GameTableRecord DecodeGameTable(const uint8_t* bytes, size_t count) {
  GameTableBytes full{};
  std::copy(bytes, bytes + std::min(count, full.size()), full.begin());
  using namespace table_offset;
  GameTableRecord t;
  std::copy(full.begin() + kTableHead, full.begin() + kTableHead + 4, t.tableHead.begin());
  std::copy(full.begin() + kTableText, full.begin() + kTableText + 5, t.tableText.begin());
  t.savedCredits = GetI32(full.data() + kSavedCredits);
  std::copy(full.begin() + kTableTail, full.begin() + kTableTail + 4, t.tableTail.begin());
  return t;
}

GameTableBytes EncodeGameTable(const GameTableRecord& t) {
  using namespace table_offset;
  GameTableBytes b{};
  std::copy(t.tableHead.begin(), t.tableHead.end(), b.begin() + kTableHead);
  std::copy(t.tableText.begin(), t.tableText.end(), b.begin() + kTableText);
  PutI32(b.data() + kSavedCredits, t.savedCredits);
  std::copy(t.tableTail.begin(), t.tableTail.end(), b.begin() + kTableTail);
  return b;
}

FittedMessage FitMessage(int codePage, const std::string& utf8) {
  FittedMessage m;
  AnsiChars chars = EncodeAnsiChars(codePage, utf8);
  m.needed = chars.bytes.size();
  m.exact = chars.exact;
  // Cut after the last character that fits whole: a double-byte character
  // is never split.
  size_t keep = 0;
  for (size_t end : chars.ends) {
    if (end > kMessageBytes) break;
    keep = end;
  }
  m.bytes.fill(' ');
  std::copy(chars.bytes.begin(), chars.bytes.begin() + static_cast<std::ptrdiff_t>(keep),
            m.bytes.begin());
  return m;
}

int16_t StoredGivingPhase(const Controller& c) {
  if ((c.storedPhase != 0) == c.givingPhase) return c.storedPhase;
  return c.givingPhase ? int16_t{-1} : int16_t{0};
}

std::string TrimSpaces(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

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
  s.payoutPercent = 80;
  s.takeTarget = 2000;
  const FittedMessage m = FitMessage(codePage, kMessage);
  s.marqueeRaw = m.bytes;
  s.marqueeMessage = AnsiToUtf8(codePage, m.bytes.data(), m.bytes.size());
  return s;
}

std::string InitHint(const std::string& programFolder, const std::string& inTheWay) {
  auto quoted = [](std::string text) {
    if (ShellSafe(text)) return text;
    std::string q = "'";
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
